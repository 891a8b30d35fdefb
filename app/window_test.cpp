// The main window: its controls, the command line, the enabling and caption
// rules and the three pickers.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "app/ftest_quorvex.h"
#include "app/quorvex_environment.h"
#include "app/test_window.h"
#include "temp_dir.h"

using namespace quorvex;

using quorvex_test::TempDir;
using quorvex_test::WriteFile;

namespace {

using Window = TestWindow;

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Qt Test runs the private slots one after another in the order of their declaration. A slot whose
// name ends in _data fills the table for the slot of the same name without the ending, which then
// runs once for each row, so the two must be renamed together. The class has no fields: what a
// test needs, such as its window and its folder, it makes itself.
class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void mainShowsTheWindowAndTheProgramEndsWithIt();
  void controlsAsTheFormGivesThem_data();
  void controlsAsTheFormGivesThem();
  void windowSettings();
  void escapeDoesNotClose();

  void commandLine_data();
  void commandLine();
  void commandLineRelativePathsBecomeFull();

  void createNeedsEveryFieldAndAGroup();
  void createNeedsThePathsToExist();
  void captionShowsTheProjectFileTitle();
  void runningDisablesTheInputs();
  void statusBoxesAreNotInTheTabOrder();

  void projectPicker();
  void templatePicker();
  void outputFolderPicker();
  void cancelledPickersChangeNothing();
};

// Goes through Main() instead of a TestWindow, so the window has the real dialogs and nobody here
// owns it. It is found among the top-level widgets, since Main() returns nothing, and it has to be
// closed for Qt to delete it.
void WindowTest::mainShowsTheWindowAndTheProgramEndsWithIt() {
  QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
  MQuorvexEnvironment::Main();
  FTestQuorvex* shown = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<FTestQuorvex*>(w)) shown = f;
  QVERIFY(shown != nullptr);
  QVERIFY(shown->isVisible());
  QVERIFY(!shown->isModal());
  QVERIFY(shown->parentWidget() == nullptr);
  QCOMPARE(shown->windowTitle(), QString("Documentation"));  // the test program has no command line

  // The program's event loop ends once the window is closed.
  QPointer<FTestQuorvex> window(shown);
  bool refused = false;
  // The zero timer fires in the first pass of the event loop. Closing before exec() would send
  // lastWindowClosed while no loop runs, and exec() would then wait for the guard. close() returns
  // false when the window turns the request down.
  QTimer::singleShot(0, [&] { refused = !window->close(); });
  QTimer guard;  // against a hang; stops with the test
  guard.setSingleShot(true);
  // Should the loop still run after 10 seconds, exit(1) ends it and the comparison of exec() with
  // 0 fails. An end that comes from closing the last window gives 0.
  connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  guard.start(10000);
  QCOMPARE(QApplication::exec(), 0);
  QVERIFY(!refused);
  QCOMPARE(lastClosed.count(), 1);
  // Deletion on close goes through deleteLater(), so the object may outlive close() for a while.
  // QTRY_VERIFY handles events until the QPointer has become null or its time is up.
  QTRY_VERIFY(window.isNull());
}

// Places at 96 DPI, where 15 twips make a pixel; positions of controls in a
// frame are relative to the frame.
void WindowTest::controlsAsTheFormGivesThem_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("parent");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QRect>("place");

  // The control's name is also the name of the row, so a failure report says which control it is
  // about.
  auto row = [](const char* name, const char* kind, const char* parent, const char* caption, QRect place) {
    QTest::newRow(name) << QString(name) << QString(kind) << QString(parent) << QString(caption) << place;
  };
  // For example, txtProjectFile at (8, 20) inside this frame at (4, 10) lies at (12, 30) in the
  // window, and the frame's width of 557 pixels is 8355 twips.
  row("frmProject", "QGroupBox", "FTestQuorvex", "Project:", QRect(4, 10, 557, 53));
  row("txtProjectFile", "QLineEdit", "frmProject", "", QRect(8, 20, 467, 19));
  row("cmdPickProjectFile", "QPushButton", "frmProject", "Browse ...", QRect(482, 18, 67, 23));
  row("frmInclude", "QGroupBox", "FTestQuorvex", "Include:", QRect(4, 86, 557, 47));
  row("chkIncludeClasses", "QCheckBox", "frmInclude", "Classes", QRect(12, 20, 89, 19));
  row("chkIncludeStructures", "QCheckBox", "frmInclude", "Structures", QRect(124, 20, 103, 19));
  row("chkIncludeEnums", "QCheckBox", "frmInclude", "Enumerations", QRect(248, 20, 89, 19));
  row("frmTemplate", "QGroupBox", "FTestQuorvex", "Template:", QRect(4, 154, 557, 53));
  row("txtTemplate", "QLineEdit", "frmTemplate", "", QRect(8, 20, 467, 19));
  row("cmdPickTemplate", "QPushButton", "frmTemplate", "Browse ...", QRect(482, 18, 67, 23));
  row("frmOutFolder", "QGroupBox", "FTestQuorvex", "Output folder:", QRect(4, 232, 557, 53));
  row("txtOutFolder", "QLineEdit", "frmOutFolder", "", QRect(8, 20, 467, 19));
  row("cmdPickOutFolder", "QPushButton", "frmOutFolder", "Browse ...", QRect(482, 18, 67, 23));
  row("Label1", "QLabel", "FTestQuorvex", "File extension:", QRect(16, 318, 75, 15));
  row("cboFileExt", "QComboBox", "FTestQuorvex", ".htm", QRect(102, 314, 63, 21));
  row("cmdCreate", "QPushButton", "FTestQuorvex", "Create", QRect(442, 314, 123, 23));
  // The four boxes fill the bottom edge with gaps of 3 pixels: 0 + 167 + 3 = 170, 170 + 167 + 3 =
  // 340, 340 + 167 + 3 = 510. The last one ends at 510 + 57 = 567 and all end at 358 + 19 = 377,
  // which is the window's size in windowSettings().
  row("txtStatus", "QLineEdit", "FTestQuorvex", "", QRect(0, 358, 167, 19));
  row("txtStatus2", "QLineEdit", "FTestQuorvex", "", QRect(170, 358, 167, 19));
  row("txtStatus3", "QLineEdit", "FTestQuorvex", "", QRect(340, 358, 167, 19));
  row("txtPercent", "QLineEdit", "FTestQuorvex", "", QRect(510, 358, 57, 19));
}

// Runs once for each row with a fresh window, so no row sees what another one did. At another DPI
// the row is skipped as a whole, its class, parent and caption included.
void WindowTest::controlsAsTheFormGivesThem() {
  QFETCH(QString, name);
  QFETCH(QString, kind);
  QFETCH(QString, parent);
  QFETCH(QString, caption);
  QFETCH(QRect, place);
  Window w;
  if (w.form->logicalDpiX() != 96 || w.form->logicalDpiY() != 96) QSKIP("the places are given for 96 DPI");

  // The byte array from toUtf8() lives until the end of this statement, long enough for the
  // lookup. A missing control ends the program inside get(), so the pointer is not null below.
  QWidget* control = w.get(name.toUtf8().constData());
  // Compares the exact class name, so a control of a derived class with its own Q_OBJECT would not
  // pass.
  QCOMPARE(control->metaObject()->className(), kind);
  QCOMPARE(control->parentWidget()->objectName(), parent);
  QCOMPARE(control->geometry(), place);
  QString shown;
  // The five classes do not derive from each other, so at most one cast succeeds and sets the
  // text. Check boxes and push buttons both come in through QAbstractButton. For a line edit and a
  // combo box the caption is the current content.
  if (auto* box = qobject_cast<QGroupBox*>(control)) shown = box->title();
  if (auto* button = qobject_cast<QAbstractButton*>(control)) shown = button->text();
  if (auto* label = qobject_cast<QLabel*>(control)) shown = label->text();
  if (auto* edit = qobject_cast<QLineEdit*>(control)) shown = edit->text();
  if (auto* combo = qobject_cast<QComboBox*>(control)) shown = combo->currentText();
  QCOMPARE(shown, caption);
}

void WindowTest::windowSettings() {
  Window w;
  FTestQuorvex& f = *w.form;
  // 567 by 377 pixels at 96 DPI are 8505 by 5655 twips. At another DPI the size is left unchecked
  // and the other settings still are.
  if (f.logicalDpiX() == 96 && f.logicalDpiY() == 96) QCOMPARE(f.size(), QSize(567, 377));
  QCOMPARE(f.minimumSize(), f.maximumSize());  // fixed border
  QVERIFY(!(f.windowFlags() & Qt::WindowMaximizeButtonHint));
  QVERIFY(f.windowFlags() & Qt::WindowMinimizeButtonHint);
  QVERIFY(f.windowFlags() & Qt::WindowCloseButtonHint);
  QVERIFY(!f.windowIcon().isNull());
  QVERIFY(!f.windowIcon().pixmap(32, 32).toImage().isNull());
  QCOMPARE(f.windowTitle(), QString("Documentation"));
  // Both centres are rounded the same way by QRect: for a size of 567 by 377 the centre is 283 and
  // 188 pixels from the top left corner. geometry() leaves out the title bar and border, so the
  // inner area is what has to be centred.
  QCOMPARE(f.geometry().center(), f.screen()->geometry().center());

  for (const char* name : {"txtProjectFile", "txtTemplate", "txtOutFolder"}) {
    auto* box = w.get<QLineEdit>(name);
    QVERIFY(box->isReadOnly());
    QCOMPARE(box->palette().color(QPalette::Base), QColor(192, 192, 192));
    // The disabled colours are a group of their own in the palette. While a run goes on the frames
    // are disabled and their boxes with them, and without this entry the boxes could change colour
    // then.
    QCOMPARE(box->palette().color(QPalette::Disabled, QPalette::Base), QColor(192, 192, 192));
  }
  for (const char* name : {"txtStatus", "txtStatus2", "txtStatus3", "txtPercent"}) {
    auto* box = w.get<QLineEdit>(name);
    QVERIFY(box->isReadOnly());
    QCOMPARE(box->palette().color(QPalette::Base), f.palette().color(QPalette::Button));
  }
  auto* ext = w.get<QComboBox>("cboFileExt");
  QVERIFY(ext->isEditable());
  QStringList items;
  for (int i = 0; i < ext->count(); ++i) items << ext->itemText(i);
  // The order counts: the first item is the text the window starts with, and
  // createNeedsEveryFieldAndAGroup() picks ".xml" by its index 2.
  QCOMPARE(items, QStringList({".htm", ".html", ".xml", ".txt", ".dat"}));
  QCOMPARE(ext->palette().color(QPalette::Base), QColor(Qt::white));

  auto* create = w.get<QPushButton>("cmdCreate");
  // As the default button it would answer the Enter key, but with no paths given it starts
  // disabled. Classes alone is ticked, so at the start only the paths are lacking.
  QVERIFY(create->isDefault());
  QVERIFY(!create->isEnabled());
  QVERIFY(w.get<QCheckBox>("chkIncludeClasses")->isChecked());
  QVERIFY(!w.get<QCheckBox>("chkIncludeStructures")->isChecked());
  QVERIFY(!w.get<QCheckBox>("chkIncludeEnums")->isChecked());
}

// A QDialog closes on Escape unless told otherwise, and this window must not. It has to be on the
// screen first, or the check for visibility would say nothing about the key. keyClick() delivers
// the key before it returns, so the check can follow at once.
void WindowTest::escapeDoesNotClose() {
  Window w;
  w.form->show();
  QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
  QTest::keyClick(w.form.get(), Qt::Key_Escape);
  QVERIFY(w.form->isVisible());
}

// Command lines over a folder that holds lib.vbp, "my lib.vbp", html.qvt and
// the folder out; "@" stands for that folder, "|" separates arguments.
// Expected: the three boxes, whether Create is enabled, and what is reported
// (each line a part of one report, "|" between them).
void WindowTest::commandLine_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<QString>("project");
  QTest::addColumn<QString>("templ");
  QTest::addColumn<QString>("out");
  QTest::addColumn<bool>("create");
  QTest::addColumn<QString>("errors");

  QTest::newRow("none") << "" << "" << "" << "" << false << "";
  QTest::newRow("three arguments") << "@/lib.vbp|@/html.qvt|@/out" << "@/lib.vbp" << "@/html.qvt" << "@/out" << true
                                   << "";
  // Blanks do not separate paths: with no comma present, each argument is one path, blanks
  // included.
  QTest::newRow("a blank inside an argument") << "@/my lib.vbp|@/html.qvt|@/out" << "@/my lib.vbp" << "@/html.qvt"
                                              << "@/out" << true << "";
  QTest::newRow("commas in one argument") << "@/lib.vbp,@/html.qvt,@/out" << "@/lib.vbp" << "@/html.qvt" << "@/out"
                                          << true << "";
  // The four arguments are "@/my", "lib.vbp ,", "@/html.qvt," and "@/out". Joined by blanks, cut
  // at the commas and trimmed, they give the three paths, and the blank within "my lib.vbp" comes
  // back.
  QTest::newRow("commas, split by the shell") << "@/my|lib.vbp ,|@/html.qvt,|@/out" << "@/my lib.vbp"
                                              << "@/html.qvt" << "@/out" << true << "";
  QTest::newRow("blanks around the commas") << "  @/lib.vbp ,\t@/html.qvt  ,  @/out  " << "@/lib.vbp" << "@/html.qvt"
                                            << "@/out" << true << "";
  QTest::newRow("project and template only") << "@/lib.vbp|@/html.qvt" << "@/lib.vbp" << "@/html.qvt" << "" << false
                                             << "";
  // Each path is judged by itself: a bad one leaves its box empty and is reported, and the ones
  // after it keep their places.
  QTest::newRow("missing project, the rest still tried")
      << "@/none.vbp, @/html.qvt, @/out" << "" << "@/html.qvt" << "@/out" << false
      << "project file \"@/none.vbp\" names nothing";
  QTest::newRow("a folder is no project file") << "@/out|@/html.qvt|@/out" << "" << "@/html.qvt" << "@/out" << false
                                               << "project file \"@/out\" is not a file";
  QTest::newRow("a file is no output folder") << "@/lib.vbp|@/html.qvt|@/lib.vbp" << "@/lib.vbp" << "@/html.qvt"
                                              << "" << false << "output folder \"@/lib.vbp\" is not a folder";
  QTest::newRow("missing output folder") << "@/lib.vbp|@/html.qvt|@/gone" << "@/lib.vbp" << "@/html.qvt" << ""
                                         << false << "output folder \"@/gone\" names nothing";
  // An empty piece holds its place, so the third piece is still the output folder. It is not
  // reported, but the empty template box keeps Create disabled.
  QTest::newRow("empty second piece") << "@/lib.vbp,,@/out" << "@/lib.vbp" << "" << "@/out" << false << "";
  // A path too many is reported and otherwise ignored, so Create stays enabled.
  QTest::newRow("a fourth path") << "@/lib.vbp|@/html.qvt|@/out|@/lib.vbp" << "@/lib.vbp" << "@/html.qvt" << "@/out"
                                 << true << "ignored argument \"@/lib.vbp\"";
  // The quotation marks count as part of the file name, so nothing is found. The report puts its
  // own marks around the name, hence two at the end. Only the end of the report is compared.
  QTest::newRow("quotation marks are kept") << "\"@/lib.vbp\", @/html.qvt" << "" << "@/html.qvt" << "" << false
                                            << "/lib.vbp\"\" names nothing";
}

void WindowTest::commandLine() {
  QFETCH(QString, line);
  QFETCH(QString, project);
  QFETCH(QString, templ);
  QFETCH(QString, out);
  QFETCH(bool, create);
  QFETCH(QString, errors);
  TempDir dir;
  WriteFile(dir / "lib.vbp", "Type=OleDll\r\n");
  WriteFile(dir / "my lib.vbp", "Type=OleDll\r\n");
  WriteFile(dir / "html.qvt", "#StartProject\r\n");
  QDir().mkpath(Q(dir / "out"));
  // Takes its text by value, because replace() changes it. The command line and the expected
  // values go through it alike, so both name the same folder.
  auto at = [&](QString s) { return s.replace("@", Q(dir.str())); };
  std::vector<std::string> arguments;
  // Skipping empty parts turns the empty line into no arguments at all instead of one empty
  // argument.
  for (const QString& argument : at(line).split('|', Qt::SkipEmptyParts)) arguments.push_back(argument.toStdString());

  Window w(arguments);
  QCOMPARE(w.text("txtProjectFile"), at(project));
  QCOMPARE(w.text("txtTemplate"), at(templ));
  QCOMPARE(w.text("txtOutFolder"), at(out));
  QCOMPARE(w.createEnabled(), create);
  const QStringList expected = at(errors).split('|', Qt::SkipEmptyParts);
  // Compared before the loop, because a failing QCOMPARE leaves the test: the loop then has an
  // error for each index. An empty expectation splits into no parts and so demands that nothing
  // was reported.
  QCOMPARE(w.errors.size(), size_t(expected.size()));
  for (int i = 0; i < expected.size(); ++i)
    QVERIFY2(Q(w.errors[size_t(i)]).contains(expected[i]), w.errors[size_t(i)].c_str());
}

void WindowTest::commandLineRelativePathsBecomeFull() {
  TempDir dir;
  WriteFile(dir / "lib.vbp", "Type=OleDll\r\n");
  WriteFile(dir / "tpl/html.qvt", "#StartProject\r\n");
  QDir().mkpath(Q(dir / "out"));
  const QString before = QDir::currentPath();
  // Relative paths are taken from the folder tpl, so "../lib.vbp" means lib.vbp one level up and
  // "html.qvt" the file in tpl itself.
  QVERIFY(QDir::setCurrent(Q(dir / "tpl")));
  Window commas({"../lib.vbp , html.qvt , ../out/"});
  Window three({"../lib.vbp", "html.qvt", "../out"});
  // The current folder belongs to the whole process. It is set back before the first check on the
  // windows, since a failing check would return and leave the later tests in tpl. By now both
  // windows must have made their paths full.
  QDir::setCurrent(before);
  for (const Window* w : {&commas, &three}) {
    QCOMPARE(w->text("txtProjectFile"), Q(dir / "lib.vbp"));
    QCOMPARE(w->text("txtTemplate"), Q(dir / "tpl/html.qvt"));
    // The first window was given "../out/" and the second "../out"; a closing slash may stay or
    // go.
    QVERIFY(w->text("txtOutFolder") == Q(dir / "out") || w->text("txtOutFolder") == Q(dir / "out/"));
  }
}

// Starts with everything filled in and then takes away one condition at a time. The files are
// empty, so what enables Create is that they exist, not what they contain.
void WindowTest::createNeedsEveryFieldAndAGroup() {
  TempDir dir;
  WriteFile(dir / "lib.vbp", "");
  WriteFile(dir / "html.qvt", "");
  Window w({dir / "lib.vbp", dir / "html.qvt", dir.str()});
  QVERIFY(w.createEnabled());

  auto* classes = w.get<QCheckBox>("chkIncludeClasses");
  auto* structures = w.get<QCheckBox>("chkIncludeStructures");
  auto* enums = w.get<QCheckBox>("chkIncludeEnums");
  classes->click();
  QVERIFY(!w.createEnabled());
  // The click before the loop has left no group ticked. Each pass ticks one box alone and unticks
  // it again, so every pass starts from the same state and shows that any single group is enough.
  for (QCheckBox* only : {classes, structures, enums}) {
    only->click();
    QVERIFY2(w.createEnabled(), qPrintable(only->objectName()));
    only->click();
    QVERIFY(!w.createEnabled());
  }
  // Ticks a group again, so that from here on the extension alone decides.
  classes->click();

  auto* ext = w.get<QComboBox>("cboFileExt");
  ext->setEditText("");
  QVERIFY(!w.createEnabled());
  // Typing and picking from the list reach the box in different ways, and both must update the
  // button. The typed "txt" has no point in front and still counts as an extension.
  QTest::keyClicks(ext, "txt");
  QVERIFY(w.createEnabled());
  ext->setEditText("");
  ext->setCurrentIndex(2);  // picked from the list
  QCOMPARE(ext->currentText(), QString(".xml"));
  QVERIFY(w.createEnabled());
}

// A path that was typed but names nothing, or that went away, keeps Create
// disabled; coming back to the window looks again.
void WindowTest::createNeedsThePathsToExist() {
  TempDir dir;
  WriteFile(dir / "lib.vbp", "");
  WriteFile(dir / "html.qvt", "");
  Window w;
  // At this time only lib.vbp exists. The pickers put the other two paths into their boxes all the
  // same, and Create stays disabled.
  w.dialogs->Answers = {dir / "lib.vbp", dir / "none.qvt", dir / "out"};
  for (const char* picker : {"cmdPickProjectFile", "cmdPickTemplate", "cmdPickOutFolder"})
    w.get<QPushButton>(picker)->click();
  QVERIFY(!w.createEnabled());
  WriteFile(dir / "none.qvt", "");
  QDir().mkpath(Q(dir / "out"));
  // A QLineEdit sends no textChanged when it is given the text it already has. The button must
  // therefore be worked out after each pick, not only when a box changes.
  w.dialogs->Answers = {dir / "none.qvt", dir / "out"};  // the same paths again
  w.get<QPushButton>("cmdPickTemplate")->click();
  w.get<QPushButton>("cmdPickOutFolder")->click();
  QVERIFY(w.createEnabled());

  // A second window is needed to take the activation away, because activating a window that is
  // already active brings no event. Each switch is waited for, as the window system may carry it
  // out later.
  QWidget other;
  other.show();
  w.form->show();
  QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
  QFile::remove(Q(dir / "none.qvt"));
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other));
  w.form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
  QVERIFY(!w.createEnabled());
}

// The caption takes the file's name with its extension and its blanks, but without the folder.
void WindowTest::captionShowsTheProjectFileTitle() {
  TempDir dir;
  WriteFile(dir / "My Lib.vbp", "");
  Window w({dir / "My Lib.vbp"});
  QCOMPARE(w.form->windowTitle(), QString("Documentation - My Lib.vbp"));
}

void WindowTest::runningDisablesTheInputs() {
  TempDir dir;
  WriteFile(dir / "lib.vbp", "");
  WriteFile(dir / "html.qvt", "");
  // All three paths are given, so that Create, which is in the list below, is enabled again once
  // the run is over.
  Window w({dir / "lib.vbp", dir / "html.qvt", dir.str()});
  const char* inputs[] = {"cmdPickProjectFile", "cmdPickTemplate", "cmdPickOutFolder", "chkIncludeClasses",
                          "chkIncludeStructures", "chkIncludeEnums", "frmProject", "frmInclude", "frmTemplate",
                          "frmOutFolder", "cboFileExt", "Label1", "cmdCreate"};
  // The argument says whether a run is going on: true disables the inputs and false gives them
  // back, the opposite of what the method's name suggests.
  w.form->EnableControls(true);
  for (const char* name : inputs) QVERIFY2(!w.get(name)->isEnabled(), name);
  for (const char* name : {"txtStatus", "txtStatus2", "txtStatus3", "txtPercent"}) QVERIFY(w.get(name)->isEnabled());
  // The path boxes keep their own state; they only follow their frames, and
  // their text stays as dark as when enabled.
  for (const char* name : {"txtProjectFile", "txtTemplate", "txtOutFolder"})
    QVERIFY(w.get(name)->isEnabledTo(w.get(name)->parentWidget()));
  // Counts the pixels darker than 80 on a scale to 255 in the left half of the box, where the path
  // begins. The grey background has a lightness of 192 and is not counted, nor is text drawn in a
  // middle grey.
  auto darkPixels = [&] {
    const QImage image = w.get("txtProjectFile")->grab().toImage();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width() / 2; ++x) dark += image.pixelColor(x, y).lightness() < 80;
    return dark;
  };
  const int whileRunning = darkPixels();
  w.form->EnableControls(false);
  // The second count is taken now, with the controls enabled again. The lower limit of 20 keeps a
  // box without text from passing, and half of the enabled count leaves room for small differences
  // in drawing: with 300 dark pixels when enabled, 150 are enough during a run.
  QVERIFY2(whileRunning > 20 && whileRunning >= darkPixels() / 2, qPrintable(QString::number(whileRunning)));
  // Enters the running state once more to show that the caption keeps the project's name in it.
  w.form->EnableControls(true);
  QCOMPARE(w.form->windowTitle(), QString("Documentation - lib.vbp"));

  w.form->EnableControls(false);
  for (const char* name : inputs) QVERIFY2(w.get(name)->isEnabled(), name);
}

// Tab goes round the controls that take input and passes the status boxes by.
void WindowTest::statusBoxesAreNotInTheTabOrder() {
  TempDir dir;
  WriteFile(dir / "lib.vbp", "");
  WriteFile(dir / "html.qvt", "");
  Window w({dir / "lib.vbp", dir / "html.qvt", dir.str()});
  w.form->show();
  // Only an active window has a focus widget. Without this wait focusWidget() could be null in the
  // loop below.
  QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
  QStringList visited;
  // The form has 20 controls in the table above, so 40 steps lead round the whole tab order at
  // least once, wherever the focus starts.
  for (int i = 0; i < 40; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << QApplication::focusWidget()->objectName();
  }
  // Shows that the walk really got round, without which the next check would pass on an empty
  // list. Tab skips disabled controls, so Create is reached only because the paths are filled in.
  QVERIFY2(visited.contains("cmdCreate") && visited.contains("cmdPickProjectFile"), qPrintable(visited.join(' ')));
  for (const char* name : {"txtStatus", "txtStatus2", "txtStatus3", "txtPercent"})
    QVERIFY2(!visited.contains(name), qPrintable(visited.join(' ')));
}

void WindowTest::projectPicker() {
  TempDir dir;
  WriteFile(dir / "a/first.vbp", "");
  WriteFile(dir / "b/second.vbp", "");
  Window w;
  // One answer for each click, in this order. The two files lie in different folders, so the start
  // folder of the second dialog shows where it came from.
  w.dialogs->Answers = {dir / "a/first.vbp", dir / "b/second.vbp"};
  w.get<QPushButton>("cmdPickProjectFile")->click();
  w.get<QPushButton>("cmdPickProjectFile")->click();

  QCOMPARE(w.dialogs->Shown.size(), size_t(2));
  const ShownDialog& first = w.dialogs->Shown[0];
  QCOMPARE(first.Kind, std::string("OpenFile"));
  QCOMPARE(first.Title, std::string("Select project"));
  // With the box still empty the dialog starts in the program's folder, here the default of
  // TestWindow. The second dialog starts in the folder of the file picked first.
  QCOMPARE(first.StartFolder, std::string("/opt/quorvex/bin"));
  QCOMPARE(first.Filters.size(), size_t(1));
  QCOMPARE(first.Filters[0].Description, std::string("Visual Basic Projects (*.vbp)"));
  QCOMPARE(first.Filters[0].Pattern, std::string("*.vbp"));
  QCOMPARE(first.Filters[0].Flags, 0);
  QVERIFY(first.Filters[0].Default == CFileFilter::DefaultExtension(std::string(".vbp")));
  QCOMPARE(w.dialogs->Shown[1].StartFolder, dir / "a");
  QCOMPARE(w.text("txtProjectFile"), Q(dir / "b/second.vbp"));
  QCOMPARE(w.form->windowTitle(), QString("Documentation - second.vbp"));
}

// Neither file exists, nor do their folders: the start folder of the second dialog is cut from the
// path in the box without a look at the disk. A template leaves the caption as it is.
void WindowTest::templatePicker() {
  TempDir dir;
  Window w;
  w.dialogs->Answers = {dir / "t/html.qvt", dir / "u/xml.qvt"};
  w.get<QPushButton>("cmdPickTemplate")->click();
  w.get<QPushButton>("cmdPickTemplate")->click();

  const ShownDialog& first = w.dialogs->Shown.at(0);
  QCOMPARE(first.Title, std::string("Select template"));
  QCOMPARE(first.StartFolder, std::string("/opt/quorvex/bin"));
  QCOMPARE(first.Filters.size(), size_t(1));
  QCOMPARE(first.Filters[0].Description, std::string("Documentation templates (*.qvt)"));
  QCOMPARE(first.Filters[0].Pattern, std::string("*.qvt"));
  QVERIFY(first.Filters[0].Default == CFileFilter::DefaultExtension(1));
  QCOMPARE(w.dialogs->Shown.at(1).StartFolder, dir / "t");
  QCOMPARE(w.text("txtTemplate"), Q(dir / "u/xml.qvt"));
  QCOMPARE(w.form->windowTitle(), QString("Documentation"));
}

// Unlike the file pickers, which start in the folder around the last file, this one starts in the
// last picked folder itself. Neither folder has to exist for that.
void WindowTest::outputFolderPicker() {
  TempDir dir;
  Window w;
  w.dialogs->Answers = {dir / "out", dir / "other"};
  w.get<QPushButton>("cmdPickOutFolder")->click();
  w.get<QPushButton>("cmdPickOutFolder")->click();

  QCOMPARE(w.dialogs->Shown.at(0).Kind, std::string("PickFolder"));
  QCOMPARE(w.dialogs->Shown.at(0).Title, std::string("Select output folder"));
  QCOMPARE(w.dialogs->Shown.at(0).StartFolder, std::string("/opt/quorvex/bin"));
  QCOMPARE(w.dialogs->Shown.at(1).StartFolder, dir / "out");  // the folder itself
  QCOMPARE(w.text("txtOutFolder"), Q(dir / "other"));
}

void WindowTest::cancelledPickersChangeNothing() {
  TempDir dir;
  WriteFile(dir / "lib.vbp", "");
  WriteFile(dir / "html.qvt", "");
  Window w({dir / "lib.vbp", dir / "html.qvt", dir.str()});
  // Made after the constructor has filled the boxes, so it counts only what the clicks do. A box
  // that was emptied and filled again would end with the right text but give a count of 2.
  QSignalSpy changes(w.get<QLineEdit>("txtProjectFile"), &QLineEdit::textChanged);
  for (const char* picker : {"cmdPickProjectFile", "cmdPickTemplate", "cmdPickOutFolder"})
    w.get<QPushButton>(picker)->click();  // no answers: every dialog is cancelled
  // Shows that the three dialogs did open; otherwise the unchanged boxes would prove nothing.
  QCOMPARE(w.dialogs->Shown.size(), size_t(3));
  QCOMPARE(w.text("txtProjectFile"), Q(dir / "lib.vbp"));
  QCOMPARE(w.text("txtTemplate"), Q(dir / "html.qvt"));
  QCOMPARE(w.text("txtOutFolder"), Q(dir.str()));
  QCOMPARE(changes.count(), 0);
  QVERIFY(w.createEnabled());
}

// Makes the QApplication that the widgets and the qApp of the first test need, then runs the
// slots.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
