#include "app/app_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The resource sits in a static library: it is registered before use, from
// outside any namespace, as the resource macro requires.
static void InitResources() { Q_INIT_RESOURCE(quorvex); }

namespace quorvex {

QIcon AppIcon() {
  InitResources();
  QSvgRenderer renderer(QStringLiteral(":/quorvex.svg"));
  QIcon icon;
  if (!renderer.isValid()) return icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace quorvex
