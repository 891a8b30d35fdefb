// The window as it is drawn: grabbed to a PNG, whose size and the colours at
// the places of a few controls are checked. With QUORVEX_SCREENSHOT set, the
// picture is saved there (the README's screenshot, filled with the example).

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QtTest>
#include <filesystem>

#include "app/test_window.h"

using namespace quorvex;

namespace fs = std::filesystem;

class WindowGrabTest : public QObject {
  Q_OBJECT

 private slots:
  void grabToPng();
};

void WindowGrabTest::grabToPng() {
  // The output folder is the source's out/, as in the README's example of
  // starting the window; it is made when missing (version control ignores it).
  const fs::path source = qEnvironmentVariable("QUORVEX_SOURCE_DIR").toStdString();
  fs::create_directories(source / "out");
  TestWindow w({(source / "examples/shapes/Shapes.vbp").string(), (source / "templates/html.qvt").string(),
                (source / "out").string()},
               "/");
  FTestQuorvex& form = *w.form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  if (form.logicalDpiX() != 96 || form.logicalDpiY() != 96) QSKIP("the places are given for 96 DPI");
  QCOMPARE(w.text("txtOutFolder"), QString::fromStdString((source / "out").string()));

  QString path = qEnvironmentVariable("QUORVEX_SCREENSHOT");
  if (path.isEmpty()) path = QDir::current().filePath("window.png");
  // A scaled screen grabs more pixels than the window has logical ones; the
  // PNG keeps the pixels only, so the ratio comes from the grab.
  const QPixmap grabbed = form.grab();
  const qreal scale = grabbed.devicePixelRatio();
  QVERIFY(grabbed.save(path, "PNG"));
  const QImage png(path);
  QVERIFY(!png.isNull());
  QCOMPARE(png.size(), (QSizeF(567, 377) * scale).toSize());
  auto at = [&](int x, int y) { return png.pixelColor(qRound(x * scale), qRound(y * scale)); };

  // The path boxes: grey near their right ends, where no text reaches.
  QCOMPARE(at(4 + 8 + 460, 10 + 20 + 10), QColor(192, 192, 192));  // txtProjectFile
  QCOMPARE(at(4 + 8 + 460, 154 + 20 + 10), QColor(192, 192, 192));  // txtTemplate
  QCOMPARE(at(4 + 8 + 460, 232 + 20 + 10), QColor(192, 192, 192));  // txtOutFolder
  // Above and below a path box is the frame, not grey.
  QVERIFY(at(4 + 8 + 460, 10 + 20 - 3) != QColor(192, 192, 192));
  QVERIFY(at(4 + 8 + 460, 10 + 20 + 19 + 3) != QColor(192, 192, 192));
  // The status boxes along the bottom, empty, in the button colour.
  const QColor buttonFace = form.palette().color(QPalette::Button);
  for (int x : {80, 250, 420, 538}) QCOMPARE(at(x, 358 + 10), buttonFace);
  // The extension box: white behind its text.
  QCOMPARE(at(102 + 40, 314 + 4), QColor(Qt::white));
  // The Create button is drawn from x 442 to 565: its face differs from the
  // window's background just inside its left edge, not just outside.
  const QColor window = form.palette().color(QPalette::Window);
  QCOMPARE(at(438, 300), window);
  QVERIFY(at(444, 325) != window || at(446, 325) != window);
}

QTEST_MAIN(WindowGrabTest)
#include "window_grab_test.moc"
