// The documentation run and its report: every check before anything is
// deleted, every warning with its file and line, and the same report from
// the library, the run and the command line.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fake_progress.h"
#include "msft_builder.h"
#include "run_cli.h"
#include "temp_dir.h"
#include "vb_fixtures.h"
#include "walker/lib_user.h"
#include "walker/lib_walker.h"
#include "writer/documentation_run.h"

using namespace quorvex;

namespace fs = std::filesystem;
using quorvex_test::ClassText;
using quorvex_test::CliResult;
using quorvex_test::CrLf;
using quorvex_test::FakeProgress;
using quorvex_test::ReadFile;
using quorvex_test::Subs;
using quorvex_test::TempDir;
using quorvex_test::WriteFile;
using quorvex_test::WriteProject;

namespace {

// Drives whole documentation runs over small projects built in a temporary folder, then compares
// the returned RunReport, the files on disk and, in some tests, the output of the command-line
// program with exact expectations. The table-driven tests lay out a project, let a case alter it,
// run it and look for one message. Others follow several runs into one folder, or the same project
// through different callers. Every test, and every case of a table, creates its own TempDir, so
// nothing carries over between them. Within one test the order of runs matters, because a run
// leaves its output folder changed for the next.
constexpr const char* kPages = "#StartProject\nproject $Name%\n#StartClass\nclass $Name%\n@StartMember\nmember $Name%\n";

// Writes the template as t.qvt and runs into out, both under dir, so a second call with the same
// dir overwrites the template and meets the output of the first. Tests that count on t.qvt or out
// afterwards rely on these fixed names. Where policy is left out, the run is either the first into
// out or one that is refused for its project.
RunReport Document(const TempDir& dir, const std::string& project, const std::string& templateText,
              FolderPolicy policy = {}) {
  WriteFile(dir / "t.qvt", templateText);
  RunRequest request;
  request.projectFile = project;
  request.templateFile = dir / "t.qvt";
  request.output.outputFolder = dir / "out";
  request.folder = std::move(policy);
  FakeProgress progress;
  return DocumentProject(request, progress);
}

// Keeps the order of the warnings, so comparing two results compares their sequence as well as
// their text.
std::vector<std::string> Formatted(const std::vector<Diagnostic>& warnings) {
  std::vector<std::string> lines;
  for (const Diagnostic& d : warnings) lines.push_back(d.Format());
  return lines;
}

// Ends every line with a newline, the last one too, which lets the result be compared directly
// with what the command line writes to its error stream.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// --- Warnings ------------------------------------------------------------------

struct WarningCase {
  const char* what;
  std::vector<std::string> classLines;
  // Called after the project file is written and before the run. It may be null when a case needs
  // no further files.
  std::function<void(const TempDir&)> setUp;
  std::string templateText;
  // Searched for as a part of the joined warnings, so a case may give further warnings, or a
  // longer line, and still pass.
  std::string expected;  // "@" stands for the test's folder
};

TEST(RunWarnings, EachNamesItsFileAndLine) {
  // Shared by the cases that need one ordinary class: a class A with a single member M.
  const std::string ok = ClassText("A", Subs({"M"}));
  const std::vector<WarningCase> cases = {
      {"missing class file", {"Class=A; A.cls", "Class=Gone; Gone.cls"},
       [&](const TempDir& d) { WriteFile(d / "A.cls", ok); }, kPages,
       "@/P.vbp:3: warning: class file \"@/Gone.cls\" no such file; class \"Gone\" is not documented"},
      {"class file is a folder", {"Class=Dir; Dir.cls"}, [](const TempDir& d) { fs::create_directory(d / "Dir.cls"); },
       kPages, "@/P.vbp:2: warning: class file \"@/Dir.cls\" is a folder, not a file"},
      {"class file is a FIFO", {"Class=Pipe; Pipe.cls"},
       [](const TempDir& d) { ASSERT_EQ(::mkfifo((d / "Pipe.cls").c_str(), 0600), 0); }, kPages,
       "@/P.vbp:2: warning: class file \"@/Pipe.cls\" is not a regular file"},
      {"class file holds no module", {"Class=Text; Text.cls"},
       [](const TempDir& d) { WriteFile(d / "Text.cls", "just some text\r\n"); }, kPages,
       "@/Text.cls: warning: holds no class module"},
      {"class file named twice", {"Class=A; A.cls", "Class=B; A.cls"},
       [&](const TempDir& d) { WriteFile(d / "A.cls", ok); }, kPages,
       "@/P.vbp:3: warning: class file \"A.cls\" is named again (first on line 2)"},
      {"no class at all", {}, nullptr, kPages, "@/P.vbp: warning: the project names no class module"},
      {"enumeration value from elsewhere", {"Class=A; A.cls"},
       [](const TempDir& d) {
         WriteFile(d / "A.cls", ClassText("A", CrLf({"Public Enum E", "  X = Other.Thing", "End Enum"})));
       },
       "#StartEnums\n$Name%\n",
       "@/A.cls:10: warning: the value of \"X\" in enumeration \"E\" cannot be worked out from \"Other.Thing\""},
      {"unknown property", {"Class=A; A.cls"}, [&](const TempDir& d) { WriteFile(d / "A.cls", ok); },
       "#StartClass\n$Name% $Nope%\n",
       "@/t.qvt:2: warning: line written empty in section StartClass: no property \"Nope\" to read"},
      {"unbalanced marks", {"Class=A; A.cls"}, [&](const TempDir& d) { WriteFile(d / "A.cls", ok); },
       "#StartClass\nfirst\n100% of $Name%\n",
       "@/t.qvt:3: warning: line written empty in section StartClass: the numbers of \"$\" and \"%\" differ"},
      {"near-miss head", {"Class=A; A.cls"}, [&](const TempDir& d) { WriteFile(d / "A.cls", ok); },
       "#StartProject\np\n#StartClas\nc\n",
       "@/t.qvt:3: warning: section \"StartClas\" is no walk step and is never written; did you mean StartClass?"},
      {"class named like the project", {"Class=P; A.cls"},
       [](const TempDir& d) { WriteFile(d / "A.cls", ClassText("P", "")); }, kPages,
       "@/out/P.htm: warning: project \"P\" and class \"P\" would write the same file; class \"P\" is written to "
       "\"P-2.htm\""},
      {"names made equal by the file system", {"Class=a/b; A.cls", "Class=a\\b; B.cls"},
       [](const TempDir& d) {
         // The names differ only in the kind of slash. Both slashes become "_" in a file name, so
         // the two classes meet in a_b.htm although their names are not equal.
         WriteFile(d / "A.cls", ClassText("a/b", ""));
         WriteFile(d / "B.cls", ClassText("a\\b", ""));
       },
       kPages, "@/out/a_b.htm: warning: class \"a/b\" and class \"a\\b\" are written to the same file"},
      // Who holds a file is named from what the claim kept: a name made
      // safe, a list, a file-named section, an item of a deeper level.
      {"project title made safe",
       {"Title=\"a/b\"", "Class=a_b; A.cls"},
       [](const TempDir& d) { WriteFile(d / "A.cls", ClassText("a_b", "")); },
       kPages,
       "@/out/a_b.htm: warning: project \"a/b\" and class \"a_b\" would write the same file; class \"a_b\" is "
       "written to \"a_b-2.htm\""},
      {"class named like the list",
       {"Class=PClasses; A.cls"},
       [](const TempDir& d) { WriteFile(d / "A.cls", ClassText("PClasses", "")); },
       "#StartClasses\nlist\n#StartClass\nclass $Name%\n",
       "@/out/PClasses.htm: warning: the list of classes and class \"PClasses\" would write the same file"},
      {"class named like a file-named section",
       {"Class=A; A.cls"},
       [&](const TempDir& d) { WriteFile(d / "A.cls", ok); },
       "#StartClass\nclass $Name%\n#StartProject > A.htm\nx\n",
       "@/out/A.htm: warning: a file-named section of the template and class \"A\" would write the same file; "
       "class \"A\" is written to \"A-2.htm\""},
      {"two classes of one name",
       {"Class=A; A.cls", "Class=A; B.cls"},
       [&](const TempDir& d) {
         // Both files hold the same text, so the classes agree in name while coming from different
         // files. That keeps this case apart from the one where a single file is named twice.
         WriteFile(d / "A.cls", ok);
         WriteFile(d / "B.cls", ok);
       },
       kPages,
       "@/out/A.htm: warning: class \"A\" and class \"A\" are written to the same file"},
      {"members of two classes",
       {"Class=A; A.cls", "Class=B; B.cls"},
       [&](const TempDir& d) {
         // Class A brings a member M through the shared text and B declares its own. The template
         // opens a file for each member, so both go to M.htm, and the warning has to name the
         // class of each to tell them apart.
         WriteFile(d / "A.cls", ok);
         WriteFile(d / "B.cls", ClassText("B", Subs({"M"})));
       },
       "#StartMember\nmember $Name%\n",
       "@/out/M.htm: warning: member \"M\" of class \"A\" and member \"M\" of class \"B\" are written to the same "
       "file, one after the other"},
  };
  for (const WarningCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string project = WriteProject(dir, "P", c.classLines);
    // Calling an empty std::function throws, and the case without any class has none.
    if (c.setUp) c.setUp(dir);
    RunReport report = Document(dir, project, c.templateText);
    // A fatal assertion leaves the whole test, so the cases after a run that did not start are not
    // tried. The trace set above tells which case it was.
    ASSERT_TRUE(report.Started()) << report.message;
    std::string expected = c.expected;
    // The search resumes behind the inserted path, not at its start, so an "@" within the folder's
    // own name is not replaced again. In the first case this fills in two places: the path of
    // P.vbp and the path of Gone.cls.
    for (size_t at = expected.find('@'); at != std::string::npos; at = expected.find('@', at + dir.str().size()))
      expected.replace(at, 1, dir.str());
    const std::string shown = Joined(Formatted(report.warnings));
    EXPECT_NE(shown.find(expected), std::string::npos) << shown;
  }
}

TEST(RunWarnings, ATemplateLineIsWarnedAboutOnceAndTheRestIsWritten) {
  TempDir dir;
  WriteFile(dir / "A.cls", ClassText("A", Subs({"M", "N"})));
  WriteFile(dir / "B.cls", ClassText("B", Subs({"O"})));
  const std::string project = WriteProject(dir, "P", {"Class=A; A.cls", "Class=B; B.cls"});
  // The unknown property sits in a line that is reached three times, for M, N and O, in two
  // different files.
  RunReport report = Document(dir, project, "#StartClass\nclass $Name%\n@StartMember\n$Bogus% member\n");
  ASSERT_TRUE(report.Complete());
  // One warning for the template line, not one for each of the three members that reach it.
  EXPECT_EQ(report.warnings.size(), 1u) << Joined(Formatted(report.warnings));
  // The faulty line still yields an empty line each time: "class A", then one blank line for M and
  // one for N.
  EXPECT_EQ(ReadFile(dir / "out/A.htm"), "class A\r\n\r\n\r\n");
}

TEST(RunWarnings, QuotedInputIsCutShortAndShownPrintable) {
  TempDir dir;
  // Combines great length with a terminal escape sequence at the very end, and the same string
  // serves as class name and file name. Cutting alone could hide the escape character, so the loop
  // below checks both properties on every warning.
  const std::string hostile = std::string(100000, 'x') + "\x1B[2J";
  const std::string project = WriteProject(dir, "P", {"Class=" + hostile + "; " + hostile + ".cls"});
  RunReport report = Document(dir, project, kPages);
  // Without this the loop would pass on a report that has no warnings at all.
  ASSERT_FALSE(report.warnings.empty());
  for (const Diagnostic& d : report.warnings) {
    EXPECT_LT(d.text.size(), 1000u);
    EXPECT_EQ(d.text.find('\x1B'), std::string::npos);
  }
}

// --- Checks before anything is deleted -----------------------------------------

struct CheckCase {
  const char* what;
  // Applied last to a request that would otherwise go through. It can change the request, the
  // files on disk or both.
  std::function<void(const TempDir&, RunRequest&)> spoil;
  RunRefusal refusal;
  // Only a part of the refusal's message, since the full text may contain paths of the temporary
  // folder.
  std::string message;
};

TEST(RunChecks, NothingIsDeletedWhenAnInputCannotBeUsed) {
  const std::vector<CheckCase> cases = {
      {"project missing", [](const TempDir& d, RunRequest& r) { r.projectFile = d / "none.vbp"; },
       RunRefusal::Project, "cannot read project file"},
      {"project is a folder", [](const TempDir& d, RunRequest& r) { r.projectFile = d.str(); }, RunRefusal::Project,
       "is a folder"},
      {"template missing", [](const TempDir& d, RunRequest& r) { r.templateFile = d / "none.qvt"; },
       RunRefusal::Template, "cannot read template"},
      {"template empty", [](const TempDir& d, RunRequest&) { WriteFile(d / "t.qvt", ""); }, RunRefusal::Template,
       "Error loading template"},
      {"template without a walk step", [](const TempDir& d, RunRequest&) { WriteFile(d / "t.qvt", "#Notes\nx\n"); },
       RunRefusal::Template, "holds no section of a walk step"},
      {"output folder is a file", [](const TempDir& d, RunRequest& r) { r.output.outputFolder = d / "t.qvt"; },
       RunRefusal::Folder, "is not a folder"},
      {"output folder holds the template",
       [](const TempDir& d, RunRequest& r) {
         // Emptying the output folder would delete the template the run is reading from, so such a
         // request has to be refused even though the folder is marked and the user agrees.
         WriteFile(d / "out/t.qvt", kPages);
         r.templateFile = d / "out/t.qvt";
       },
       RunRefusal::Folder, "it holds the template"},
      {"nobody to ask", [](const TempDir&, RunRequest& r) { r.folder.confirm = nullptr; }, RunRefusal::Unconfirmed,
       "without confirmation"},
      {"the user says no",
       [](const TempDir&, RunRequest& r) { r.folder.confirm = [](const EmptyingQuestion&) { return false; }; },
       RunRefusal::Cancelled, "nothing in"},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile(dir / "A.cls", ClassText("A", Subs({"M"})));
    WriteFile(dir / "t.qvt", kPages);
    // The marker makes the folder count as the program's own. Without it a run that is not forced
    // is refused as Unmarked, which would mask the refusal that the folder and confirmation cases
    // expect.
    WriteFile(dir / "out/.quorvex", "");
    WriteFile(dir / "out/old.htm", "old");
    RunRequest request;
    request.projectFile = WriteProject(dir, "P", {"Class=A; A.cls"});
    request.templateFile = dir / "t.qvt";
    request.output.outputFolder = dir / "out";
    // Agrees by default, so that whatever stops the run comes from the case itself. Two cases
    // replace this answer, one with no callback and one with a "no".
    request.folder.confirm = [](const EmptyingQuestion&) { return true; };
    c.spoil(dir, request);
    FakeProgress progress;
    RunReport report = DocumentProject(request, progress);
    EXPECT_EQ(report.refusal, c.refusal) << report.message;
    EXPECT_NE(report.message.find(c.message), std::string::npos) << report.message;
    // The real point of each case: the old page must survive with its content, whichever check
    // refused the run.
    EXPECT_EQ(ReadFile(dir / "out/old.htm"), "old");
  }
}

TEST(RunChecks, AFolderOfAnotherProgramNeedsForceAndTheQuestionSaysSo) {
  TempDir dir;
  WriteFile(dir / "A.cls", ClassText("A", Subs({"M"})));
  const std::string project = WriteProject(dir, "P", {"Class=A; A.cls"});
  WriteFile(dir / "out/theirs.txt", "keep");
  std::vector<EmptyingQuestion> asked;
  FolderPolicy policy;
  // Every call to Document gets a copy of the policy, but the callback refers to the one vector
  // here, so the questions of all three runs add up in it.
  policy.confirm = [&](const EmptyingQuestion& q) {
    asked.push_back(q);
    return true;
  };
  RunReport refused = Document(dir, project, kPages, policy);
  EXPECT_EQ(refused.refusal, RunRefusal::Unmarked);
  // An unmarked folder is refused before the user is asked, so a "yes" cannot stand in for force.
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(fs::exists(dir / "out/theirs.txt"));

  // Force lifts the refusal but does not replace the question: the forced run below still asks
  // once.
  policy.force = true;
  RunReport forced = Document(dir, project, kPages, policy);
  ASSERT_TRUE(forced.Complete()) << forced.message;
  ASSERT_EQ(asked.size(), 1u);
  // Counts theirs.txt, the one file in the folder at that moment, which shows that the refused run
  // added nothing of its own.
  EXPECT_EQ(asked[0].files, 1);
  EXPECT_FALSE(asked[0].marked);
  EXPECT_FALSE(fs::exists(dir / "out/theirs.txt"));
  // The marker is written by the forced run, and the next run's question depends on it.
  EXPECT_TRUE(fs::is_regular_file(dir / "out/.quorvex"));

  // Marked now: the next run asks again, and says the folder is its own.
  RunReport again = Document(dir, project, kPages, policy);
  ASSERT_TRUE(again.Complete());
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_TRUE(asked[1].marked);
}

TEST(RunInputs, ACompiledComponentIsDocumentedLikeItsProject) {
  quorvex_test::MsftBuilder b("Lib");
  const int iface = b.AddType(quorvex_test::MsftBuilder::kDispatch, "_Counter", 0x11D0);
  const int cls = b.AddType(quorvex_test::MsftBuilder::kCoClass, "Counter", 0x2);
  // The member Add belongs to the interface, not to the class. This link is what makes it appear
  // on the page of Counter.
  b.Implement(cls, iface, 1);
  b.AddFunc(iface, {"Add", 0x60030000, 1, quorvex_test::MsftBuilder::Base(25),
                    {{"n", quorvex_test::MsftBuilder::Base(3)}}});
  TempDir dir;
  WriteFile(dir / "Lib.dll", quorvex_test::MsftBuilder::Program(b.Bytes()));
  RunReport report = Document(dir, dir / "Lib.dll", kPages);
  ASSERT_TRUE(report.Complete()) << report.message;
  EXPECT_TRUE(report.warnings.empty()) << Joined(Formatted(report.warnings));
  // The interface _Counter is not counted as a class of its own.
  EXPECT_EQ(report.written.classes, 1);
  EXPECT_EQ(ReadFile(dir / "out/Counter.htm"), "class Counter\r\nmember Add\r\n");
  EXPECT_EQ(ReadFile(dir / "out/Lib.htm"), "project Lib\r\n");

  // Begins like a program but has nothing usable after that. The out folder is still filled from
  // the run above, yet the refusal is about the project, so the input is judged before the folder.
  WriteFile(dir / "Broken.dll", "MZ not a program");
  RunReport broken = Document(dir, dir / "Broken.dll", kPages);
  EXPECT_EQ(broken.refusal, RunRefusal::Project);
  EXPECT_NE(broken.message.find("cannot read component"), std::string::npos) << broken.message;
}

// --- One report for every caller ------------------------------------------------

TEST(RunReports, TheLibraryTheRunAndTheCommandLineSeeTheSameWarnings) {
  TempDir dir;
  WriteFile(dir / "A.cls", ClassText("A", CrLf({"Public Enum E", "  X = Nowhere", "End Enum"})));
  const std::string project = WriteProject(dir, "P", {"Class=A; A.cls", "Class=Gone; Gone.cls"});
  // Includes a section for enumerations, so the run reaches the value of X and can give the same
  // warning as the library.
  const std::string templateText = "#StartProject\n$Name%\n#StartClass\n$Name%\n#StartEnum\n$Name%\n";

  CLibUser user;
  CLibWalker walker;
  // Walks the project directly, with no template and no output folder. Its warnings are the
  // reference for the run and for the command line below.
  walker.Create(user, project, true, true, true);
  const std::vector<std::string> library = Formatted(walker.Warnings());

  RunReport report = Document(dir, project, templateText);
  ASSERT_TRUE(report.Complete());
  EXPECT_EQ(Formatted(report.warnings), library);
  EXPECT_EQ(library.size(), 2u) << Joined(library);

  // Reuses the t.qvt and the out folder that Document left behind. As out is no longer empty,
  // --yes has to answer the question about emptying it.
  CliResult cli = quorvex_test::RunProgram(
      QUORVEX_CLI, {"--yes", "--report", dir / "report.json", project, dir / "t.qvt", dir / "out"});
  EXPECT_EQ(cli.status, 0) << cli.err;
  // An exact match: the error stream carries the warnings and nothing else, and they do not change
  // the exit status of 0.
  EXPECT_EQ(cli.err, Joined(library));
  EXPECT_NE(cli.out.find("; 2 warnings"), std::string::npos) << cli.out;

  nlohmann::json json = nlohmann::json::parse(ReadFile(dir / "report.json"));
  EXPECT_EQ(json["exitStatus"], 0);
  EXPECT_EQ(json["inputs"]["project"], project);
  // The project names two classes, but Gone has no file, so just A is counted.
  EXPECT_EQ(json["counts"]["classes"], 1);
  ASSERT_EQ(json["warnings"].size(), 2u);
  EXPECT_EQ(json["warnings"][0]["message"], library[0]);
  EXPECT_EQ(json["warnings"][0]["line"], 3);
  EXPECT_EQ(json["files"].size(), report.written.files.size());
}

// A listing of classes has the class files it reads read ahead on threads,
// in its own order (by name, not the project's): every file it writes and
// every warning, in its order, are a serial run's.
TEST(RunReports, AClassListingReadAheadWritesAndWarnsAsASerialRun) {
  TempDir dir;
  std::vector<std::string> classLines;
  for (int i = 0; i < 12; ++i) {
    // Counts down from LPart to APart, so the project's order is the exact reverse of the order by
    // name. A mix-up of the two orders would show in the index or in the warnings.
    const std::string name = std::string(1, static_cast<char>('L' - i)) + "Part";
    std::string text =
        CrLf({"VERSION 1.0 CLASS", "Attribute VB_Name = \"" + name + "\"", "Attribute VB_Exposed = True"});
    // The different remainders mix the features across the classes: JPart (i = 2) gets a
    // description, LPart (i = 0) an implemented interface, KPart (i = 1) a faulty condition, and
    // APart (i = 11) both a description and a faulty condition.
    if (i % 3 == 2) text += "Attribute VB_Description = \"Described " + name + ".\"\r\n";
    text += "' About " + name + ". And more.\r\n";
    if (i % 4 == 0) text += "Implements IThing\r\n";
    // The condition has an open parenthesis that is never closed, which gives a warning while the
    // class file is being read, the very work that is moved onto threads.
    if (i % 5 == 1) text += CrLf({"#If Unknown And Wrong( Then", "Public Sub OnlyIf()", "End Sub", "#End If"});
    text += Subs({"M" + std::to_string(i)});
    // Leaves out EPart ('L' minus 7) but still lists it in the project, so a missing file turns up
    // in the middle of the listing.
    if (i != 7) WriteFile(dir / (name + ".cls"), text);
    classLines.push_back("Class=" + name + "; " + name + ".cls");
  }
  const std::string project = WriteProject(dir, "P", classLines);
  WriteFile(dir / "t.qvt",
            "#StartProject\n$Name%\n@IndexClass\n$Name% [$Summary%] [$Implements%]\n"
            "#StartClass\n$Name% $Comment%\n");
  // Each job count gets a folder of its own, which keeps the serial output in place for comparison
  // and means no run has to empty an earlier one.
  auto run = [&](int jobs, const std::string& folder) {
    RunRequest request;
    request.projectFile = project;
    request.templateFile = dir / "t.qvt";
    request.output.outputFolder = dir / folder;
    request.output.jobs = jobs;
    FakeProgress progress;
    return DocumentProject(request, progress);
  };
  const RunReport serial = run(1, "serial");
  ASSERT_TRUE(serial.Complete()) << serial.message;
  // These assertions make sure the baseline contains the hard cases. Otherwise the comparison
  // further down could succeed on pages and warnings that lack them.
  const std::string index = ReadFile(dir / "serial/P.htm");
  // Without a description the summary is the first sentence of the comment, so "And more." is
  // dropped.
  ASSERT_NE(index.find("LPart [About LPart.] [IThing]"), std::string::npos) << index;
  // JPart has both a comment and a description, and the description wins.
  ASSERT_NE(index.find("JPart [Described JPart.] []"), std::string::npos) << index;
  const std::string warnings = Joined(Formatted(serial.warnings));
  ASSERT_NE(warnings.find("cannot be worked out"), std::string::npos) << warnings;
  ASSERT_NE(warnings.find("EPart.cls"), std::string::npos) << warnings;
  for (int jobs : {2, 4}) {
    const RunReport ahead = run(jobs, "jobs" + std::to_string(jobs));
    // Compared as one text, so a warning that arrives out of order fails just like one that is
    // absent.
    EXPECT_EQ(Joined(Formatted(ahead.warnings)), warnings) << jobs << " jobs";
    for (const auto& file : fs::directory_iterator(dir / "serial"))
      EXPECT_EQ(ReadFile(dir / ("jobs" + std::to_string(jobs)) / file.path().filename()), ReadFile(file.path()))
          << file.path().filename() << ", " << jobs << " jobs";
  }
}

TEST(RunReports, CommandLineExitStatuses) {
  TempDir dir;
  WriteFile(dir / "A.cls", ClassText("A", Subs({"M"})));
  const std::string project = WriteProject(dir, "P", {"Class=A; A.cls", "Class=Gone; Gone.cls"});
  WriteFile(dir / "t.qvt", kPages);
  // Has a section, but none that belongs to a walk step, so the run is refused instead of
  // producing an empty result.
  WriteFile(dir / "none.qvt", "#Comment\nonly\n");
  WriteFile(dir / "out/.quorvex", "");
  WriteFile(dir / "out/old.htm", "old");

  CliResult noSection = quorvex_test::RunProgram(QUORVEX_CLI, {"--yes", project, dir / "none.qvt", dir / "out"});
  EXPECT_EQ(noSection.status, 2);
  EXPECT_NE(noSection.err.find("holds no section of a walk step"), std::string::npos) << noSection.err;
  // Must be checked before the next command, which succeeds in emptying the folder.
  EXPECT_EQ(ReadFile(dir / "out/old.htm"), "old");

  // The missing Gone.cls supplies the warning. The pages are still written, and the option turns
  // the result into status 3.
  CliResult strict = quorvex_test::RunProgram(
      QUORVEX_CLI, {"--yes", "--fail-on-warnings", "--report", dir / "r.json", project, dir / "t.qvt", dir / "out"});
  EXPECT_EQ(strict.status, 3) << strict.err;
  EXPECT_EQ(nlohmann::json::parse(ReadFile(dir / "r.json"))["exitStatus"], 3);

  // Needs no --yes, because the missing project is refused before any question about the folder.
  // The report is written for a refused run too and replaces the one from the strict run.
  CliResult refused = quorvex_test::RunProgram(
      QUORVEX_CLI, {"--report", dir / "r.json", dir / "none.vbp", dir / "t.qvt", dir / "out"});
  EXPECT_EQ(refused.status, 2);
  nlohmann::json json = nlohmann::json::parse(ReadFile(dir / "r.json"));
  EXPECT_EQ(json["started"], false);
  EXPECT_EQ(json["refusal"]["reason"], "project");
}

TEST(RunReports, AHugeTitleGivesBoundedMessages) {
  TempDir dir;
  // Ten mebibytes, far beyond any usual limit for a file name. The title reaches the names of both
  // the project page and the list of classes.
  const std::string title(10 * 1024 * 1024, 'T');
  WriteFile(dir / "A.cls", ClassText("A", Subs({"M"})));
  const std::string project = WriteProject(dir, title, {"Class=A; A.cls"});
  WriteFile(dir / "t.qvt", "#StartProject\n$Name%\n#StartClasses\nx\n@EndProject\ne\n");
  CliResult r = quorvex_test::RunProgram(QUORVEX_CLI, {"--yes", project, dir / "t.qvt", dir / "out"});
  EXPECT_EQ(r.status, 1);  // a name the file system refuses costs its file
  // The bound is 65,536 bytes against a title of 10,485,760, so quoting the title in full even
  // once would break it. On failure just the first 300 characters are printed, to keep the test
  // log readable.
  EXPECT_LT(r.err.size(), 64u * 1024) << r.err.substr(0, 300);
}

}  // namespace
