// The Create command: confirmation, emptying the output folder, loading the
// template, the run through the writer and the clean-up that always runs.

#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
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

// The window started with the three paths on its command line.
struct Window : TestWindow {
  Window(const std::string& project, const std::string& templ, const std::string& out)
      : TestWindow(project + "," + templ + "," + out, "/") {}
};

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
  void cancelLeavesEverythingAsItWas();
  void okEmptiesTheFolderAndRuns();
  void enterPressesCreate();
  void includeFlagsReachTheWalk_data();
  void includeFlagsReachTheWalk();
  void unusableTemplate_data();
  void unusableTemplate();
  void refusesAFolderHoldingTheInputs_data();
  void refusesAFolderHoldingTheInputs();
  void runShowsProgressWithTheInputsDisabled();
  void createEnabledAgainAfterARunThatFailedHalfWay();
  void outputFolderGoneBeforeCreateEndsTheCommand();
  void closingDuringARunLetsItFinish();
  void writesTheSameFilesAsTheCommandLine();
};

void CreateCommandTest::cancelLeavesEverythingAsItWas() {
  TempDir dir;
  const std::string project = WriteProject(dir.path() / "src", 1);
  WriteFile(dir / "html.qvt", kGroupTemplate);
  WriteFile(dir / "out/old.htm", "old");
  Window w(project, dir / "html.qvt", dir / "out");
  w.messages->Answers = {MsgBoxResult::Cancel};
  w.create();

  QCOMPARE(w.messages->Shown.size(), size_t(1));
  const ShownMessage& asked = w.messages->Shown[0];
  QCOMPARE(asked.Text, "All output in folder \r\n\r\n" + (dir / "out") + "\r\n\r\nwill be deleted.");
  QCOMPARE(asked.Title, std::string("Continue?"));
  QVERIFY(asked.Buttons == MsgBoxButtons::OKCancel);
  QVERIFY(asked.Icon == MsgBoxIcon::Exclamation);
  QCOMPARE(Entries(dir.path() / "out"), QStringList({"old.htm"}));
  QVERIFY(w.createEnabled());
  QVERIFY(w.get("cmdPickProjectFile")->isEnabled());
  QCOMPARE(w.text("txtStatus"), QString());
}

// Files and links directly in the folder go; a link's target and the
// content of a subfolder stay.
void CreateCommandTest::okEmptiesTheFolderAndRuns() {
  TempDir dir;
  const std::string project = WriteProject(dir.path() / "src", 2);
  WriteFile(dir / "html.qvt", kGroupTemplate);
  WriteFile(dir / "keep/target.txt", "target");
  WriteFile(dir / "out/old.htm", "old");
  WriteFile(dir / "out/.hidden", "old");
  WriteFile(dir / "out/sub/inner.htm", "inner");
  fs::create_symlink(dir.path() / "keep/target.txt", dir.path() / "out/link.txt");
  Window w(project, dir / "html.qvt", dir / "out");
  w.create();

  QCOMPARE(w.messages->Shown.size(), size_t(1));  // the confirmation only
  QCOMPARE(Entries(dir.path() / "out"), QStringList({"C1.htm", "C2.htm", "Lib.htm", "sub"}));
  QCOMPARE(ReadFile(dir.path() / "keep/target.txt"), std::string("target"));
  QCOMPARE(ReadFile(dir.path() / "out/sub/inner.htm"), std::string("inner"));
  QCOMPARE(ReadFile(dir.path() / "out/Lib.htm"), CrLf({"project Lib", "classes"}));
  QCOMPARE(ReadFile(dir.path() / "out/C1.htm"), CrLf({"class C1", "  member AreaC1"}));
  QVERIFY(w.createEnabled());
  QCOMPARE(w.text("txtStatus"), QString("Finished project: Lib"));
  QCOMPARE(w.text("txtStatus2"), QString());
  QCOMPARE(w.text("txtPercent"), QString());
  QCOMPARE(OpenFilesIn(dir.path() / "out"), 0);

  // A second run replaces the files of the first.
  fs::remove_all(dir.path() / "out/sub");
  w.create();
  QCOMPARE(Entries(dir.path() / "out"), QStringList({"C1.htm", "C2.htm", "Lib.htm"}));
  QCOMPARE(ReadFile(dir.path() / "out/Lib.htm"), CrLf({"project Lib", "classes"}));
}

void CreateCommandTest::enterPressesCreate() {
  TempDir dir;
  const std::string project = WriteProject(dir.path() / "src", 1);
  WriteFile(dir / "html.qvt", kGroupTemplate);
  fs::create_directory(dir.path() / "out");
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

// The folder is emptied first, then the template cannot be loaded: the
// message names the path and no run starts.
void CreateCommandTest::unusableTemplate_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("empty file") << "empty";
  QTest::newRow("missing file") << "missing";
  QTest::newRow("a folder") << "folder";
}

void CreateCommandTest::unusableTemplate() {
  QFETCH(QString, kind);
  TempDir dir;
  const std::string project = WriteProject(dir.path() / "src", 1);
  WriteFile(dir / "out/old.htm", "old");
  const std::string templ = dir / "tpl/t.qvt";
  if (kind == "empty") WriteFile(templ, "");
  if (kind == "folder") fs::create_directories(templ);
  Window w(project, dir / "none.qvt", dir / "out");
  w.dialogs->Answers = {templ};  // the picker takes a path without checking it
  w.get<QPushButton>("cmdPickTemplate")->click();
  QCOMPARE(w.text("txtTemplate"), Q(templ));

  bool runningWhenShown = false;
  w.messages->OnShow = [&] { runningWhenShown = !w.createEnabled() && !w.get("cmdPickTemplate")->isEnabled(); };
  w.create();

  QCOMPARE(w.messages->Shown.size(), size_t(2));
  const ShownMessage& error = w.messages->Shown[1];
  QCOMPARE(error.Text, "Error loading template: " + templ);
  QVERIFY(error.Buttons == MsgBoxButtons::OK);
  QVERIFY(error.Icon == MsgBoxIcon::None);
  QCOMPARE(error.Title, std::string());
  QVERIFY(runningWhenShown);
  QCOMPARE(Entries(dir.path() / "out"), QStringList());
  QVERIFY(w.createEnabled());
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
  QVERIFY2(refusal.Text.find(out.string()) != std::string::npos, refusal.Text.c_str());
  QVERIFY2(refusal.Text.find("holds " + what.toStdString()) != std::string::npos, refusal.Text.c_str());
  QVERIFY2(refusal.Text.find("not emptied") != std::string::npos, refusal.Text.c_str());
  QVERIFY(refusal.Buttons == MsgBoxButtons::OK);
  QCOMPARE(Entries(out), before);
  QCOMPARE(ReadFile(out / "old.htm"), std::string("old"));
  QVERIFY(w.createEnabled());
}

// While the run lasts the status boxes follow it and nothing can start a
// second run or change the inputs.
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
  QTimer watch;
  watch.setInterval(0);
  connect(&watch, &QTimer::timeout, [&] {
    seen << w.text("txtStatus") + "|" + w.text("txtStatus2") + "|" + w.text("txtStatus3");
    for (const char* name : {"cmdCreate", "cmdPickProjectFile", "chkIncludeClasses", "cboFileExt", "frmInclude"})
      inputsEnabled = inputsEnabled || w.get(name)->isEnabled();
  });
  w.messages->OnShow = [&] { watch.start(); };
  w.create();
  watch.stop();

  QVERIFY(seen.contains("Documenting: Lib||"));
  QVERIFY(seen.contains("Documenting classes ... |C3|AreaC3"));
  QVERIFY(seen.contains("Documenting classes ... |C5|"));
  QVERIFY(!inputsEnabled);
  QVERIFY(w.createEnabled());
  QCOMPARE(w.text("txtStatus"), QString("Finished project: Lib"));
}

// The output folder vanishes while the run writes into it: the run loses
// the rest of its output, and afterwards the window is ready again with no
// output file left open.
void CreateCommandTest::createEnabledAgainAfterARunThatFailedHalfWay() {
  TempDir dir;
  const std::string project = WriteProject(dir.path() / "src", 10);
  WriteFile(dir / "t.qvt", kGroupTemplate);
  const fs::path out = dir.path() / "out";
  fs::create_directory(out);
  Window w(project, dir / "t.qvt", out.string());
  w.form->SetEventInterval(0);

  bool removedMidRun = false;
  QTimer watch;
  watch.setInterval(0);
  connect(&watch, &QTimer::timeout, [&] {
    if (!removedMidRun && fs::exists(out / "C3.htm")) {
      fs::remove_all(out);
      removedMidRun = true;
    }
  });
  w.messages->OnShow = [&] { watch.start(); };
  w.create();
  watch.stop();

  QVERIFY(removedMidRun);
  QVERIFY(!fs::exists(out));
  QVERIFY(w.createEnabled());
  QVERIFY(w.get("cmdPickOutFolder")->isEnabled());
  QCOMPARE(OpenFilesIn(out), 0);
  QCOMPARE(w.text("txtStatus"), QString("Finished project: Lib"));

  // The next run, into the folder made again, writes everything.
  fs::create_directory(out);
  w.create();
  QCOMPARE(Entries(out).size(), 11);
}

// The output folder was there when it was picked and is gone when Create is
// pressed: the folder cannot be listed, so the command ends before the run.
void CreateCommandTest::outputFolderGoneBeforeCreateEndsTheCommand() {
  TempDir dir;
  const std::string project = WriteProject(dir.path() / "src", 1);
  WriteFile(dir / "t.qvt", kGroupTemplate);
  const fs::path out = dir.path() / "out";
  fs::create_directory(out);
  Window w(project, dir / "t.qvt", out.string());
  fs::remove(out);
  w.create();

  QCOMPARE(w.messages->Shown.size(), size_t(1));  // the confirmation only
  QCOMPARE(w.text("txtStatus"), QString());       // no run began
  QVERIFY(w.createEnabled());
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
      {std::make_shared<FakeFileDialogs>(), messages, project + "," + (dir / "t.qvt") + "," + out.string(), "/"});
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->SetEventInterval(0);
  form->show();

  bool closedMidRun = false;
  QTimer watch;
  watch.setInterval(0);
  connect(&watch, &QTimer::timeout, [&] {
    if (!closedMidRun && fs::exists(out / "C2.htm")) closedMidRun = form->close();
  });
  messages->OnShow = [&] { watch.start(); };
  form->findChild<QPushButton*>("cmdCreate")->click();
  watch.stop();

  QVERIFY(closedMidRun);
  QVERIFY(!form.isNull());  // still there when the run returned
  QCOMPARE(Entries(out).size(), 11);
  QCOMPARE(ReadFile(out / "C10.htm"), CrLf({"class C10", "  member AreaC10"}));
  QTRY_VERIFY(form.isNull());
}

// The window and quorvex-cli are two clients of one writer: for the example
// project with the bundled HTML template they write the same files.
void CreateCommandTest::writesTheSameFilesAsTheCommandLine() {
  const fs::path source = qEnvironmentVariable("QUORVEX_SOURCE_DIR").toStdString();
  const fs::path project = source / "examples/shapes/Shapes.vbp";
  const fs::path templ = source / "templates/html.qvt";
  QVERIFY(fs::exists(project));
  QVERIFY(fs::exists(templ));
  TempDir dir;
  const fs::path byCli = dir.path() / "cli";
  const fs::path byWindow = dir.path() / "window";
  fs::create_directory(byWindow);

  QProcess cli;
  cli.start(QUORVEX_CLI, {"--yes", "--quiet", Q(project.string()), Q(templ.string()), Q(byCli.string())});
  QVERIFY(cli.waitForFinished(60000));
  QCOMPARE(cli.exitCode(), 0);

  Window w(project.string(), templ.string(), byWindow.string());
  w.tick(true, true, true);
  w.create();

  QStringList cliFiles = Entries(byCli);
  cliFiles.removeAll(".quorvex");  // the command line's marker of its runs
  QCOMPARE(Entries(byWindow), cliFiles);
  QVERIFY(cliFiles.size() > 3);
  for (const QString& name : cliFiles) {
    const std::string file = name.toStdString();
    QVERIFY2(ReadFile(byWindow / file) == ReadFile(byCli / file), qPrintable(name));
  }
}

QTEST_MAIN(CreateCommandTest)
#include "create_command_test.moc"
