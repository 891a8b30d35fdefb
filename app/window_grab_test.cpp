// The window as it is drawn: grabbed to a PNG, whose size and the colours at
// the places of a few controls are checked. With QUORVEX_SCREENSHOT set, the
// picture is saved there (the README's screenshot, filled with the example).

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "app/fake_dialogs.h"
#include "app/ftest_quorvex.h"

namespace fs = std::filesystem;

class WindowGrabTest : public QObject {
  Q_OBJECT

 private slots:
  void grabToPng();
};

void WindowGrabTest::grabToPng() {
  const fs::path source = qEnvironmentVariable("QUORVEX_SOURCE_DIR").toStdString();
  const std::string commandLine = (source / "examples/shapes/Shapes.vbp").string() + ", " +
                                  (source / "templates/html.qvt").string() + ", " + QDir::tempPath().toStdString();
  FTestQuorvex form({std::make_shared<FakeFileDialogs>(), std::make_shared<FakeMessageBoxes>(), commandLine, "/"});
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  if (form.logicalDpiX() != 96 || form.logicalDpiY() != 96) QSKIP("the places are given for 96 DPI");

  QString path = qEnvironmentVariable("QUORVEX_SCREENSHOT");
  if (path.isEmpty()) path = QDir::current().filePath("window.png");
  QVERIFY(form.grab().save(path, "PNG"));
  const QImage png(path);
  QVERIFY(!png.isNull());
  QCOMPARE(png.size() / png.devicePixelRatio(), QSize(567, 377));
  const qreal scale = png.devicePixelRatio();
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
