// The Create command: every input checked before anything is deleted, the
// confirmation, emptying the output folder, the run through the writer, the
// report it shows and the clean-up that always runs.

#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <map>
#include <memory>

#include "app/test_window.h"
#include "temp_dir.h"

using namespace quorvex;

using quorvex_test::CrLf;
using quorvex_test::ReadFile;
using quorvex_test::TempDir;
using quorvex_test::WriteFile;
namespace fs = std::filesystem;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A public class module with one member, one user-defined type and one
// enumeration.
std::string ClassModule(const std::string& name) {
  return CrLf({"VERSION 1.0 CLASS", "BEGIN", "  MultiUse = -1  'True", "END",
               "Attribute VB_Name = \"" + name + "\"", "Attribute VB_Creatable = True",
               "Attribute VB_Exposed = True", "Public Type T" + name, "  X As Long", "End Type",
               "Public Enum E" + name, "  e" + name + "One = 1", "End Enum",
               "Public Function Area" + name + "(ByVal Scale As Double) As Double", "End Function"});
}

// The project "Lib" in `folder` with the classes C1..Cn in `classFolder`
// (relative to the project's folder).
std::string WriteProject(const fs::path& folder, int classes, const std::string& classFolder = ".") {
  std::string vbp = "Type=OleDll\r\n";
  for (int i = 1; i <= classes; ++i) {
    const std::string name = "C" + std::to_string(i);
    vbp += "Class=" + name + "; " + classFolder + "\\" + name + ".cls\r\n";
    WriteFile(folder / classFolder / (name + ".cls"), ClassModule(name));
  }
  vbp += "Title=\"Lib\"\r\n";
  WriteFile(folder / "Lib.vbp", vbp);
  return (folder / "Lib.vbp").string();
}

// Which group callbacks the walk made, one file per class.
const char* kGroupTemplate =
    "#StartProject\r\nproject $Name%\r\n@StartClasses\r\nclasses\r\n@StartStructures\r\nstructures\r\n"
    "@StartEnums\r\nenums\r\n#StartClass\r\nclass $Name%\r\n@StartMember\r\n  member $Name%\r\n";

// The window started with the three paths as its arguments.
struct Window : TestWindow {
  Window(const std::string& project, const std::string& templ, const std::string& out)
      : TestWindow({project, templ, out}, "/") {}
  // The four status boxes, joined by "|".
  QString status() const {
    return text("txtStatus") + "|" + text("txtStatus2") + "|" + text("txtStatus3") + "|" + text("txtPercent");
  }
};

// The time a run took, as the fourth status box shows it.
const QRegularExpression kSeconds("^\\d+\\.\\d\\d s$");

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Names of the entries directly in `folder`.
QStringList Entries(const fs::path& folder) {
  QStringList names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) names << Q(entry.path().filename().string());
  names.sort();
  return names;
}

// Open file descriptors of this process that lead into `folder`.
int OpenFilesIn(const fs::path& folder) {
  int count = 0;
  std::error_code ec;
  for (const auto& fd : fs::directory_iterator("/proc/self/fd", ec)) {
    const fs::path target = fs::read_symlink(fd.path(), ec);
    if (!ec && target.string().rfind(folder.string(), 0) == 0) ++count;
  }
  return count;
}

}  // namespace

class CreateCommandTest : public QObject {
  Q_OBJECT

 private slots:
  void confirmationNamesTheFolderAndItsFiles_data();
  void confirmationNamesTheFolderAndItsFiles();
  void okEmptiesTheFolderRunsAndShowsTheSummary();
  void enterPressesCreate();
  void includeFlagsReachTheWalk_data();
  void includeFlagsReachTheWalk();
  void unusableInputsCostNothing_data();
  void unusableInputsCostNothing();
  void refusesAFolderHoldingTheInputs_data();
  void refusesAFolderHoldingTheInputs();
  void runShowsProgressWithTheInputsDisabled();
  void emptyingALargeFolderKeepsTheWindowLive();
  void lossesAndWarningsAreShown();
  void aLongListIsCut();
  void closingDuringARunLetsItFinish();
  void sameReportAsTheCommandLine();
};

// The question names the folder and the number of files; a folder that
// holds no marker is said to lose files of other programs, and Enter keeps
// them. Cancel leaves everything as it was.
void CreateCommandTest::confirmationNamesTheFolderAndItsFiles_data() {
  QTest::addColumn<bool>("marked");
  QTest::newRow("marked by an earlier run") << true;
  QTest::newRow("no marker") << false;
}

void CreateCommandTest::confirmationNamesTheFolderAndItsFiles() {
  QFETCH(bool, marked);
  TempDir dir;
  const std::string project = WriteProject(dir.path() / "src", 1);
  WriteFile(dir / "html.qvt", kGroupTemplate);
  WriteFile(dir / "out/old.htm", "old");
  WriteFile(dir / "out/sub/inner.htm", "inner");
  if (marked) WriteFile(dir / "out/.quorvex", "");
  const QStringList before = Entries(dir.path() / "out");
  Window w(project, dir / "html.qvt", dir / "out");
  w.messages->Answers = {MsgBoxResult::Cancel};
  w.create();

  QCOMPARE(w.messages->Shown.size(), size_t(1));
  const ShownMessage& asked = w.messages->Shown[0];
  std::string expected =
      "All output in folder \r\n\r\n" + (dir / "out") + "\r\n\r\nwill be deleted: 1 file (subfolders stay).";
  if (!marked)
    expected += "\r\n\r\nThis folder holds no marker of an earlier run: files that this program did not write will "
                "be deleted.";
  QCOMPARE(asked.Text, expected);
  QCOMPARE(asked.Title, std::string("Continue?"));
  QVERIFY(asked.Buttons == MsgBoxButtons::OKCancel);
  QVERIFY(asked.Icon == MsgBoxIcon::Exclamation);
  QVERIFY(asked.Default == (marked ? MsgBoxResult::OK : MsgBoxResult::Cancel));
  QCOMPARE(Entries(dir.path() / "out"), before);
  QVERIFY(w.createEnabled());
  QVERIFY(w.get("cmdPickProjectFile")->isEnabled());
  QCOMPARE(w.status(), QString("Cancelled|||"));
}

// Files and links directly in the folder go; a link's target and the
// content of a subfolder stay. The status boxes show the summary, and the
// closing message says where the output is and can open the folder.
void CreateCommandTest::okEmptiesTheFolderRunsAndShowsTheSummary() {
  TempDir dir;
  const std::string project = WriteProject(dir.path() / "src", 2);
  WriteFile(dir / "html.qvt", kGroupTemplate);
  WriteFile(dir / "keep/target.txt", "target");
  WriteFile(dir / "out/old.htm", "old");
  WriteFile(dir / "out/.hidden", "old");
  WriteFile(dir / "out/sub/inner.htm", "inner");
  fs::create_symlink(dir.path() / "keep/target.txt", dir.path() / "out/link.txt");
  Window w(project, dir / "html.qvt", dir / "out");
  w.messages->Answers = {MsgBoxResult::OK, MsgBoxResult::OpenFolder};
  w.create();

  QCOMPARE(Entries(dir.path() / "out"), QStringList({".quorvex", "C1.htm", "C2.htm", "Lib.htm", "sub"}));
  QCOMPARE(ReadFile(dir.path() / "keep/target.txt"), std::string("target"));
  QCOMPARE(ReadFile(dir.path() / "out/sub/inner.htm"), std::string("inner"));
  QCOMPARE(ReadFile(dir.path() / "out/Lib.htm"), CrLf({"project Lib", "classes"}));
  QCOMPARE(ReadFile(dir.path() / "out/C1.htm"), CrLf({"class C1", "  member AreaC1"}));
  QVERIFY(w.createEnabled());
  QCOMPARE(w.text("txtStatus"), QString("Wrote 3 files"));
  QCOMPARE(w.text("txtStatus2"), QString("2 classes, 2 members"));
  QCOMPARE(w.text("txtStatus3"), QString("0 structures, 0 enumerations"));
  QVERIFY2(kSeconds.match(w.text("txtPercent")).hasMatch(), qPrintable(w.text("txtPercent")));
  QCOMPARE(OpenFilesIn(dir.path() / "out"), 0);

  QCOMPARE(w.messages->Shown.size(), size_t(2));
  QCOMPARE(w.messages->Shown[0].Text.find("will be deleted: 3 files") != std::string::npos, true);
  const ShownMessage& done = w.messages->Shown[1];
  QVERIFY2(Contains(done.Text, "Wrote 3 files: 2 classes, 2 members"), done.Text.c_str());
  QVERIFY2(Contains(done.Text, "The documentation is in\r\n" + (dir / "out")), done.Text.c_str());
  QVERIFY(done.Buttons == MsgBoxButtons::OKOpenFolder);
  QVERIFY(done.Icon == MsgBoxIcon::None);
  QCOMPARE(w.messages->Opened, std::vector<std::string>{dir / "out"});

  // A second run replaces the files of the first; the marker it found makes
  // OK the default, and a desktop that cannot open the folder is told.
  fs::remove_all(dir.path() / "out/sub");
  w.messages->Shown.clear();
  w.messages->Answers = {MsgBoxResult::OK, MsgBoxResult::OpenFolder};
  w.messages->OpenWorks = false;
  w.create();
  QCOMPARE(Entries(dir.path() / "out"), QStringList({".quorvex", "C1.htm", "C2.htm", "Lib.htm"}));
  QCOMPARE(w.messages->Shown.size(), size_t(3));
  QVERIFY(w.messages->Shown[0].Default == MsgBoxResult::OK);
  QCOMPARE(w.messages->Shown[2].Text, "The desktop could not open the folder " + (dir / "out") + ".");
}

void CreateCommandTest::enterPressesCreate() {
  TempDir dir;
  const std::string project = WriteProject(dir.path() / "src", 1);
  WriteFile(dir / "html.qvt", kGroupTemplate);
  WriteFile(dir / "out/old.htm", "old");
  Window w(project, dir / "html.qvt", dir / "out");
  w.messages->Answers = {MsgBoxResult::Cancel};
  w.form->show();
  QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
  QTest::keyClick(w.get("chkIncludeClasses"), Qt::Key_Return);
  QCOMPARE(w.messages->Shown.size(), size_t(1));
  QCOMPARE(w.messages->Shown[0].Title, std::string("Continue?"));
}

void CreateCommandTest::includeFlagsReachTheWalk_data() {
  QTest::addColumn<bool>("classes");
  QTest::addColumn<bool>("structures");
  QTest::addColumn<bool>("enums");
  QTest::addColumn<QStringList>("lines");
  QTest::newRow("classes") << true << false << false << QStringList{"project Lib", "classes"};
  QTest::newRow("structures only") << false << true << false << QStringList{"project Lib", "structures"};
  QTest::newRow("enums only") << false << false << true << QStringList{"project Lib", "enums"};
  QTest::newRow("all three") << true << true << true
                             << QStringList{"project Lib", "classes", "structures", "enums"};
}

void CreateCommandTest::includeFlagsReachTheWalk() {
  QFETCH(bool, classes);
  QFETCH(bool, structures);
  QFETCH(bool, enums);
  QFETCH(QStringList, lines);
  TempDir dir;
  const std::string project = WriteProject(dir.path(), 1, "src");
  WriteFile(dir / "t.qvt", kGroupTemplate);
  fs::create_directory(dir.path() / "out");
  Window w(project, dir / "t.qvt", dir / "out");
  w.tick(classes, structures, enums);
  w.create();
  const QString written = Q(ReadFile(dir.path() / "out/Lib.htm"));
  QCOMPARE(written, lines.join("\r\n") + "\r\n");
  QCOMPARE(fs::exists(dir.path() / "out/C1.htm"), classes);
}

// An input that went bad after the window started is found before anything
// is deleted: no question, a message that names it and says why, and the
// folder as it was. Create stays enabled only while the paths exist.
void CreateCommandTest::unusableInputsCostNothing_data() {
  QTest::addColumn<QString>("change");
  QTest::addColumn<QString>("reason");  // "@" stands for the folder of the run
  QTest::addColumn<bool>("createAfter");
  QTest::newRow("template deleted") << "template deleted" << "cannot read template \"@/t.qvt\": no such file"
                                    << false;
  QTest::newRow("template emptied") << "template emptied" << "Error loading template: @/t.qvt (the file holds no line)"
                                    << true;
  QTest::newRow("binary template") << "binary template" << "template \"@/t.qvt\" holds no section of a walk step"
                                   << true;
  QTest::newRow("project deleted") << "project deleted" << "cannot read project file \"@/src/Lib.vbp\": no such file"
                                   << false;
  QTest::newRow("project replaced by a folder")
      << "project folder" << "cannot read project file \"@/src/Lib.vbp\": is a folder, not a file" << false;
  QTest::newRow("output folder deleted") << "out deleted" << "output folder \"@/out\" does not exist" << false;
  QTest::newRow("output folder not writable") << "out read-only" << "output folder \"@/out\" is not writable" << true;
}

void CreateCommandTest::unusableInputsCostNothing() {
  QFETCH(QString, change);
  QFETCH(QString, reason);
  QFETCH(bool, createAfter);
  TempDir dir;
  const std::string project = WriteProject(dir.path() / "src", 1);
  const fs::path templ = dir.path() / "t.qvt";
  const fs::path out = dir.path() / "out";
  WriteFile(templ, kGroupTemplate);
  WriteFile(out / "old.htm", "old");
  Window w(project, templ.string(), out.string());
  QVERIFY(w.createEnabled());

  std::string binary;
  for (int i = 0; i < 5000; ++i) binary += static_cast<char>((i * 7919) % 256);
  if (change == "template deleted") fs::remove(templ);
  if (change == "template emptied") WriteFile(templ, "");
  if (change == "binary template") WriteFile(templ, binary);
  if (change == "project deleted") fs::remove(project);
  if (change == "project folder") {
    fs::remove(project);
    fs::create_directory(project);
  }
  if (change == "out deleted") fs::remove_all(out);
  if (change == "out read-only") {
    fs::permissions(out, fs::perms::owner_read | fs::perms::owner_exec);
    if (::access(out.c_str(), W_OK) == 0) {
      fs::permissions(out, fs::perms::owner_all);
      QSKIP("this user writes into read-only folders");
    }
  }
  const QStringList before = Entries(out);
  bool runningWhenShown = false;
  w.messages->OnShow = [&] { runningWhenShown = !w.createEnabled() && !w.get("cmdPickTemplate")->isEnabled(); };
  w.create();
  std::error_code ignored;  // the folder may be gone
  fs::permissions(out, fs::perms::owner_all, ignored);

  QCOMPARE(w.messages->Shown.size(), size_t(1));  // no question is asked
  const ShownMessage& refusal = w.messages->Shown[0];
  const std::string expected = QString(reason).replace("@", Q(dir.str())).toStdString();
  QVERIFY2(refusal.Text.rfind(expected, 0) == 0, refusal.Text.c_str());
  QVERIFY2(Contains(refusal.Text, "Nothing was deleted."), refusal.Text.c_str());
  QVERIFY(refusal.Buttons == MsgBoxButtons::OK);
  QVERIFY(refusal.Icon == MsgBoxIcon::Exclamation);
  QVERIFY(runningWhenShown);
  QCOMPARE(Entries(out), before);
  QCOMPARE(w.status(), QString("Not started|||"));
  QCOMPARE(w.createEnabled(), createAfter);
  QVERIFY(w.get("cmdPickTemplate")->isEnabled());
}

// An output folder that holds one of the run's inputs is never emptied.
void CreateCommandTest::refusesAFolderHoldingTheInputs_data() {
  QTest::addColumn<QString>("input");
  QTest::addColumn<QString>("what");
  QTest::newRow("the project file") << "project" << "the project file";
  QTest::newRow("the template") << "template" << "the template";
  QTest::newRow("a class module") << "class" << "a class module of the project";
  QTest::newRow("the target of the project link") << "link" << "the project file";
}

void CreateCommandTest::refusesAFolderHoldingTheInputs() {
  QFETCH(QString, input);
  QFETCH(QString, what);
  TempDir dir;
  const fs::path out = dir.path() / "out";
  std::string project;
  if (input == "project") project = WriteProject(out, 1, "../src");
  if (input == "class") project = WriteProject(dir.path() / "prj", 1, "../out");
  if (input == "template") project = WriteProject(dir.path() / "prj", 1);
  if (input == "link") {
    WriteProject(out, 1, "../src");
    fs::create_directory(dir.path() / "prj");
    fs::create_symlink(out / "Lib.vbp", dir.path() / "prj/Lib.vbp");
    project = dir / "prj/Lib.vbp";
  }
  const std::string templ = input == "template" ? (out / "t.qvt").string() : dir / "t.qvt";
  WriteFile(templ, kGroupTemplate);
  WriteFile(out / "old.htm", "old");
  const QStringList before = Entries(out);
  Window w(project, templ, out.string());
  w.create();

  QCOMPARE(w.messages->Shown.size(), size_t(1));  // no confirmation is asked
  const ShownMessage& refusal = w.messages->Shown[0];
  QVERIFY2(Contains(refusal.Text, "refusing to empty output folder \"" + out.string() + "\""), refusal.Text.c_str());
  QVERIFY2(Contains(refusal.Text, "holds " + what.toStdString()), refusal.Text.c_str());
  QVERIFY2(Contains(refusal.Text, "Nothing was deleted."), refusal.Text.c_str());
  QVERIFY(refusal.Buttons == MsgBoxButtons::OK);
  QCOMPARE(Entries(out), before);
  QCOMPARE(ReadFile(out / "old.htm"), std::string("old"));
  QVERIFY(w.createEnabled());
}

// While the run lasts the status boxes follow it, the fourth counting the
// classes, and nothing can start a second run or change the inputs.
void CreateCommandTest::runShowsProgressWithTheInputsDisabled() {
  TempDir dir;
  const std::string project = WriteProject(dir.path() / "src", 5);
  WriteFile(dir / "t.qvt", kGroupTemplate);
  fs::create_directory(dir.path() / "out");
  Window w(project, dir / "t.qvt", dir / "out");
  w.form->SetEventInterval(0);
  w.form->show();

  QStringList seen;
  bool inputsEnabled = false;
  QTimer watch;  // fires only while the run processes events
  watch.setInterval(0);
  connect(&watch, &QTimer::timeout, [&] {
    seen << w.status();
    for (const char* name : {"cmdCreate", "cmdPickProjectFile", "chkIncludeClasses", "cboFileExt", "frmInclude"})
      inputsEnabled = inputsEnabled || w.get(name)->isEnabled();
  });
  watch.start();
  w.create();
  watch.stop();

  QVERIFY(seen.contains("Documenting: Lib|||"));
  QVERIFY2(seen.contains("Documenting classes ... |C3|AreaC3|Class 3 of 5"), qPrintable(seen.join("\n")));
  QVERIFY(seen.contains("Documenting classes ... |C5||Class 5 of 5"));
  QVERIFY(!inputsEnabled);
  QVERIFY(w.createEnabled());
  QCOMPARE(w.text("txtStatus"), QString("Wrote 6 files"));
}

// Emptying a folder of many files lets the window process its events
// between batches, and says what it does.
void CreateCommandTest::emptyingALargeFolderKeepsTheWindowLive() {
  TempDir dir;
  const std::string project = WriteProject(dir.path() / "src", 1);
  WriteFile(dir / "t.qvt", kGroupTemplate);
  const fs::path out = dir.path() / "out";
  constexpr int kFiles = 1500;
  for (int i = 0; i < kFiles; ++i) WriteFile(out / ("old" + std::to_string(i) + ".htm"), "old");
  WriteFile(out / ".quorvex", "");
  Window w(project, dir / "t.qvt", out.string());
  w.form->SetEventInterval(0);
  w.form->show();

  bool seenPartWay = false;
  QString statusPartWay;
  QTimer watch;
  watch.setInterval(0);
  connect(&watch, &QTimer::timeout, [&] {
    const int left = static_cast<int>(Entries(out).filter("old").size());
    if (left > 0 && left < kFiles && !seenPartWay) {
      seenPartWay = true;
      statusPartWay = w.text("txtStatus");
    }
  });
  watch.start();
  w.create();
  watch.stop();

  QVERIFY(seenPartWay);
  QCOMPARE(statusPartWay, QString("Deleting 1500 files ..."));
  QCOMPARE(Entries(out), QStringList({".quorvex", "C1.htm", "Lib.htm"}));
}

// A run that loses output or gives warnings says so in the status boxes and
// lists each loss and warning; it never reads as a run that went fine.
void CreateCommandTest::lossesAndWarningsAreShown() {
  TempDir dir;
  // Few classes: every loss and the warning fit in the list, also when
  // every file is still to be written when the folder goes.
  const std::string project = WriteProject(dir.path() / "src", 6);
  WriteFile(dir / "t.qvt", std::string(kGroupTemplate) + "  $NoSuchProperty%\r\n");
  const fs::path out = dir.path() / "out";
  fs::create_directory(out);
  Window w(project, dir / "t.qvt", out.string());
  w.form->SetEventInterval(0);

  // The output folder vanishes while the run documents its classes (its
  // files may be written behind the walk, so the walk's step says when).
  bool removedMidRun = false;
  QTimer watch;
  watch.setInterval(0);
  connect(&watch, &QTimer::timeout, [&] {
    if (!removedMidRun && w.text("txtStatus2") == "C3") {
      fs::remove_all(out);
      removedMidRun = true;
    }
  });
  watch.start();
  w.create();
  watch.stop();

  QVERIFY(removedMidRun);
  QVERIFY(!fs::exists(out));
  QCOMPARE(OpenFilesIn(out), 0);
  const QRegularExpression lost("^Wrote \\d+ files, 1 warning, \\d+ sections lost$");
  QVERIFY2(lost.match(w.text("txtStatus")).hasMatch(), qPrintable(w.text("txtStatus")));
  QCOMPARE(w.text("txtStatus2"), QString("6 classes, 6 members"));

  QCOMPARE(w.messages->Shown.size(), size_t(1));
  const ShownMessage& report = w.messages->Shown[0];
  QVERIFY(report.Icon == MsgBoxIcon::Exclamation);
  QVERIFY2(Contains(report.Text, "lost section StartClass of \"" + (out / "C5.htm").string() + "\""),
           report.Text.c_str());
  QVERIFY2(Contains(report.Text, (dir / "t.qvt") + ":13: warning: line written empty in section StartMember"),
           report.Text.c_str());
  QVERIFY(!Contains(report.Text, "Finished"));
  QVERIFY(!w.createEnabled());  // the folder is gone

  // Made again and picked again, the folder takes a whole run.
  fs::create_directory(out);
  w.dialogs->Answers = {out.string()};
  w.get<QPushButton>("cmdPickOutFolder")->click();
  w.create();
  QCOMPARE(Entries(out).size(), 8);
}

// Beyond twenty, warnings are counted, not listed; the status box counts
// them all.
void CreateCommandTest::aLongListIsCut() {
  TempDir dir;
  const std::string project = WriteProject(dir.path() / "src", 1);
  std::string templ = "#StartProject\r\n";
  for (int i = 0; i < 25; ++i) templ += "$Missing" + std::to_string(i) + "%\r\n";
  WriteFile(dir / "t.qvt", templ);
  fs::create_directory(dir.path() / "out");
  Window w(project, dir / "t.qvt", dir / "out");
  w.create();

  QCOMPARE(w.text("txtStatus"), QString("Wrote 1 file, 25 warnings"));
  const std::string& text = w.messages->Shown.at(0).Text;
  QVERIFY2(Contains(text, ":21: warning:") && !Contains(text, ":22: warning:"), text.c_str());
  QVERIFY2(Contains(text, "... and 5 more\r\n"), text.c_str());
}

// The program's window deletes itself when closed; closed during a run, it
// waits for the run to end.
void CreateCommandTest::closingDuringARunLetsItFinish() {
  TempDir dir;
  const std::string project = WriteProject(dir.path() / "src", 10);
  WriteFile(dir / "t.qvt", kGroupTemplate);
  const fs::path out = dir.path() / "out";
  fs::create_directory(out);
  auto messages = std::make_shared<FakeMessageBoxes>();
  QPointer<FTestQuorvex> form = new FTestQuorvex(
      {std::make_shared<FakeFileDialogs>(), messages, {project, dir / "t.qvt", out.string()}, "/", {}});
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->SetEventInterval(0);
  form->show();

  bool closedMidRun = false;
  QTimer watch;
  watch.setInterval(0);
  connect(&watch, &QTimer::timeout, [&] {
    if (!closedMidRun && form->findChild<QLineEdit*>("txtStatus2")->text() == "C2") closedMidRun = form->close();
  });
  watch.start();
  form->findChild<QPushButton*>("cmdCreate")->click();
  watch.stop();

  QVERIFY(closedMidRun);
  QVERIFY(!form.isNull());  // still there when the run returned
  QCOMPARE(Entries(out).size(), 12);
  QCOMPARE(ReadFile(out / "C10.htm"), CrLf({"class C10", "  member AreaC10"}));
  QTRY_VERIFY(form.isNull());
}

// The window and quorvex-cli are two clients of one run: on the example
// project and the bundled HTML template with a line that gives a warning,
// they write the same files and report the same counts and warnings. The
// window's marker lets quorvex-cli --yes empty the folder later.
void CreateCommandTest::sameReportAsTheCommandLine() {
  const fs::path source = qEnvironmentVariable("QUORVEX_SOURCE_DIR").toStdString();
  const fs::path project = source / "examples/shapes/Shapes.vbp";
  QVERIFY(fs::exists(project));
  TempDir dir;
  const fs::path templ = dir.path() / "html.qvt";
  WriteFile(templ, ReadFile(source / "templates/html.qvt") + "$NoSuchProperty%\r\n");
  const fs::path out = dir.path() / "out";
  fs::create_directory(out);

  Window w(project.string(), templ.string(), out.string());
  w.tick(true, true, true);
  w.create();
  QCOMPARE(w.messages->Shown.size(), size_t(1));  // the folder was empty: no question
  const std::string shown = w.messages->Shown[0].Text;
  std::map<std::string, std::string> byWindow;
  for (const QString& name : Entries(out)) byWindow[name.toStdString()] = ReadFile(out / name.toStdString());
  QVERIFY(byWindow.size() > 3);

  QProcess cli;
  cli.start(QUORVEX_CLI, {"--yes", "--quiet", "--report", Q(dir / "report.json"), Q(project.string()),
                          Q(templ.string()), Q(out.string())});
  QVERIFY(cli.waitForFinished(60000));
  QCOMPARE(cli.exitCode(), 0);  // no --force needed: the window marked the folder
  const QJsonObject report = QJsonDocument::fromJson(Q(ReadFile(dir / "report.json")).toUtf8()).object();

  QStringList reported;
  for (const QJsonValue& file : report["files"].toArray())
    reported << Q(fs::path(file.toString().toStdString()).filename());
  reported << ".quorvex";
  reported.sort();
  QCOMPARE(Entries(out), reported);
  for (const auto& [name, content] : byWindow) QVERIFY2(ReadFile(out / name) == content, name.c_str());

  const QJsonObject counts = report["counts"].toObject();
  QCOMPARE(w.text("txtStatus2"),
           QString("%1 classes, %2 members").arg(counts["classes"].toInt()).arg(counts["members"].toInt()));
  QCOMPARE(w.text("txtStatus3"),
           QString("%1 structures, %2 enumerations").arg(counts["structures"].toInt()).arg(counts["enums"].toInt()));
  const QJsonArray warnings = report["warnings"].toArray();
  QCOMPARE(warnings.size(), 1);
  QCOMPARE(w.text("txtStatus"), QString("Wrote %1 files, 1 warning").arg(reported.size() - 1));
  for (const QJsonValue& warning : warnings)
    QVERIFY2(Contains(shown, warning["message"].toString().toStdString()), shown.c_str());
}

QTEST_MAIN(CreateCommandTest)
#include "create_command_test.moc"
