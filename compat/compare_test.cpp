// Two versions of small projects, written by the tests, compared as a VB6
// maintainer asks before a release: which change breaks compiled clients?

#include "compat/compare.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "compat/binary_interface.h"
#include "compat/compat_report.h"
#include "compat/revision_source.h"
#include "temp_dir.h"
#include "vb_fixtures.h"

using namespace quorvex;

namespace fs = std::filesystem;
using quorvex_test::ClassText;
using quorvex_test::CrLf;
using quorvex_test::ReadFile;
using quorvex_test::TempDir;
using quorvex_test::WriteFile;
using quorvex_test::WriteProject;

namespace {

// "impact item: change" for each difference, in order.
std::vector<std::string> Lines(const std::vector<Difference>& differences) {
  // Values, files and lines are left out, so the expectations do not depend on the temporary
  // folder.
  std::vector<std::string> out;
  for (const Difference& d : differences) out.push_back(std::string(ImpactName(d.impact)) + " " + d.item + ": " + d.change);
  return out;
}

// A project "P" of the one class module `classText`, in the subfolder `name`.
std::string Version(const TempDir& dir, const std::string& name, const std::string& classText) {
  // Both versions call their module C.cls and differ only in the subfolder, so modules pair up by
  // file name. The project text is fixed, which leaves the class text as the only thing that can
  // differ.
  fs::create_directories(dir.path() / name);
  WriteFile(dir.path() / name / "C.cls", classText);
  std::string vbp = "Type=OleDll\r\nClass=C; C.cls\r\nTitle=\"P\"\r\n";
  WriteFile(dir.path() / name / "P.vbp", vbp);
  return (dir.path() / name / "P.vbp").string();
}

// The result is plain text copied out of the report, so nothing refers to the folder once this
// returns.
std::vector<std::string> Compare(const std::string& before, const std::string& after) {
  TempDir dir;
  return Lines(CompareProjects(Version(dir, "old", before), Version(dir, "new", after)).differences);
}

std::string Class(const std::string& body) { return ClassText("C", body); }

// Writes the module header by hand, because the instancing cases vary just these three settings.
// VB_Exposed stays True, so the class is public in each variant and a change shows as instancing
// and not as a removed class.
std::string Header(const char* multiUse, const char* creatable, const char* global) {
  return CrLf({"VERSION 1.0 CLASS", "BEGIN", std::string("  MultiUse = ") + multiUse, "END",
               "Attribute VB_Name = \"C\"", std::string("Attribute VB_GlobalNameSpace = ") + global,
               std::string("Attribute VB_Creatable = ") + creatable, "Attribute VB_Exposed = True"}) +
         "Public Sub M()\r\nEnd Sub\r\n";
}

// Both texts are whole modules, not bodies, so a case may also replace the header.
struct Case {
  const char* what;
  std::string before, after;
  std::vector<std::string> expected;
};

// Whole vectors are compared, so a case fails on a missing finding, on an extra one and on a
// different order.
TEST(Compat, EachRuleOnAPairOfVersions) {
  const std::string sub = "Public Sub M(ByVal a As Long, Optional ByVal b As String = \"x\")\r\nEnd Sub\r\n";
  // Appends "End Sub" itself and so fits only a single Sub; functions, properties and blocks are
  // passed to Class complete.
  auto with = [&](const std::string& declaration) { return Class(declaration + "\r\nEnd Sub\r\n"); };
  // Some expectations need working out. Inserting X between A and B shifts the implicit value of B
  // from 1 to 2, so one added line gives an addition and a break. In structure T, Y goes from
  // position 2 to 1 and X from 1 to 2 with a new type, so X has two findings, type before place. A
  // class made private leaves the public interface and so counts as removed. Fields follow the new
  // order, with removed ones after them.
  const std::vector<Case> cases = {
      {"nothing changed", Class(sub), Class(sub), {}},
      {"member removed", Class(sub), Class(""), {"break C.M: member removed"}},
      {"member added", Class(""), Class(sub), {"compatible C.M: member added"}},
      {"parameter added, also optional", with("Public Sub M(ByVal a As Long)"),
       with("Public Sub M(ByVal a As Long, Optional ByVal c As Long)"), {"break C.M(c): parameter added"}},
      {"parameter removed", Class(sub), with("Public Sub M(ByVal a As Long)"), {"break C.M(b): parameter removed"}},
      {"parameters reordered", with("Public Sub M(ByVal a As Long, ByVal b As Long)"),
       with("Public Sub M(ByVal b As Long, ByVal a As Long)"), {"break C.M: parameters reordered"}},
      {"type, passing, optional, param array",
       with("Public Sub M(ByVal a As Long, b As Long, ByVal c As Long, d() As Variant)"),
       with("Public Sub M(ByVal a As Integer, ByVal b As Long, Optional ByVal c As Long, ParamArray d() As Variant)"),
       {"break C.M(a): parameter type changed", "break C.M(b): passing changed", "break C.M(c): Optional changed",
        "break C.M(d): ParamArray changed"}},
      {"parameter renamed and default changed", Class(sub),
       with("Public Sub M(ByVal n As Long, Optional ByVal b As String = \"y\")"),
       {"source C.M(n): parameter renamed", "source C.M(b): default value changed"}},
      {"letter case of a member", Class(sub),
       Class("Public Sub m(ByVal a As Long, Optional ByVal b As String = \"x\")\r\nEnd Sub\r\n"),
       {"source C.m: letter case of the name changed"}},
      {"sub made a function", with("Public Sub M()"),
       Class("Public Function M() As Long\r\nEnd Function\r\n"),
       {"break C.M: kind changed", "break C.M: return type changed"}},
      {"return type changed", Class("Public Function F() As Long\r\nEnd Function\r\n"),
       Class("Public Function F() As String\r\nEnd Function\r\n"), {"break C.F: return type changed"}},
      {"property made read-only", Class(CrLf({"Public Property Get P() As Long", "End Property",
                                              "Public Property Let P(ByVal v As Long)", "End Property"})),
       Class(CrLf({"Public Property Get P() As Long", "End Property"})), {"break C.P: kind changed"}},
      {"property made read-write", Class(CrLf({"Public Property Get P() As Long", "End Property"})),
       Class(CrLf({"Public Property Get P() As Long", "End Property", "Public Property Let P(ByVal v As Long)",
                   "End Property"})),
       {"compatible C.P: kind changed"}},
      {"event's parameters changed", Class("Public Event Changed(ByVal what As String)\r\n"),
       Class("Public Event Changed(ByVal what As Long)\r\n"), {"break C.Changed(what): parameter type changed"}},
      {"default member moved",
       Class(CrLf({"Public Function A() As Long", "Attribute A.VB_UserMemId = 0", "End Function",
                   "Public Function B() As Long", "End Function"})),
       Class(CrLf({"Public Function A() As Long", "End Function", "Public Function B() As Long",
                   "Attribute B.VB_UserMemId = 0", "End Function"})),
       {"break C: default member moved"}},
      {"description changed", Class(CrLf({"Public Sub M()", "Attribute M.VB_Description = \"old\"", "End Sub"})),
       Class(CrLf({"Public Sub M()", "Attribute M.VB_Description = \"new\"", "End Sub"})),
       {"compatible C.M: description changed"}},
      {"creatable class made not creatable", Header("-1", "True", "False"), Header("-1", "False", "False"),
       {"break C: instancing changed"}},
      {"global name space given up", Header("-1", "True", "True"), Header("-1", "True", "False"),
       {"break C: instancing changed"}},
      {"single use made multi-use", Header("0", "True", "False"), Header("-1", "True", "False"),
       {"source C: instancing changed"}},
      {"class made private", Header("-1", "True", "False"),
       CrLf({"VERSION 1.0 CLASS", "BEGIN", "  MultiUse = -1", "END", "Attribute VB_Name = \"C\"",
             "Attribute VB_Exposed = False"}),
       {"break C: public class removed"}},
      {"constant value changed and added",
       Class(CrLf({"Public Enum E", "  A", "  B", "End Enum"})),
       Class(CrLf({"Public Enum E", "  A", "  X", "  B", "End Enum"})),
       {"compatible E.X: constant added", "break E.B: value changed"}},
      {"enumeration and constant removed",
       Class(CrLf({"Public Enum E", "  A", "  B", "End Enum", "Public Enum F", "  Z", "End Enum"})),
       Class(CrLf({"Public Enum E", "  A", "End Enum"})),
       {"break E.B: constant removed", "break F: enumeration removed"}},
      {"structure's elements changed",
       Class(CrLf({"Public Type T", "  X As Long", "  Y As Long", "End Type"})),
       Class(CrLf({"Public Type T", "  Y As Long", "  X As Double", "  Z As Long", "End Type"})),
       {"break T.Y: element moved", "break T.X: element type changed", "break T.X: element moved",
        "break T.Z: element added"}},
      {"structure added", Class(""), Class(CrLf({"Public Type T", "  X As Long", "End Type"})),
       {"compatible T: structure added"}},
  };
  for (const Case& c : cases) {
    // Puts the case's description into any failure message; EXPECT_EQ then lets the remaining
    // cases run.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Compare(c.before, c.after), c.expected);
  }
}

TEST(Compat, AModuleMissingOnOneSideIsAWarningNotARemoval) {
  TempDir dir;
  const std::string before = Version(dir, "old", Class(CrLf({"Public Sub M()", "End Sub", "Public Enum E", "  A",
                                                             "End Enum"})));
  // Version always writes the module, so it is deleted again on the next line. The project file
  // still lists C.cls, which makes the module unreadable and not merely dropped from the project.
  const std::string after = Version(dir, "new", "");
  fs::remove(dir.path() / "new" / "C.cls");
  CompatReport report = CompareProjects(before, after);
  // Class C and enumeration E both come from the missing module, so neither may be reported as
  // removed.
  EXPECT_EQ(Lines(report.differences), std::vector<std::string>{});
  // Must stop the test on failure, because the next line indexes the first warning.
  ASSERT_EQ(report.warnings.size(), 1u);
  EXPECT_NE(report.warnings[0].text.find("no such file"), std::string::npos);
}

TEST(Compat, RevisionSpecsAndDrives) {
  // The colon after a drive letter must not be taken for the one that separates revision and path,
  // and a path without a colon is no revision either.
  EXPECT_FALSE(ParseRevisionSpec("C:\\Lib\\Lib.vbp"));
  EXPECT_FALSE(ParseRevisionSpec("Lib.vbp"));
  std::optional<RevisionSpec> spec = ParseRevisionSpec("HEAD~1:src/Lib.vbp");
  ASSERT_TRUE(spec);
  EXPECT_EQ(spec->revision, "HEAD~1");
  EXPECT_EQ(spec->path, "src/Lib.vbp");
  TempDir dir;
  std::string error;
  // A revision starting with dashes would read as an option on git's command line. It must be
  // refused with an empty result and a message, and the folder here is not even a repository.
  EXPECT_EQ(ExtractRevision(RevisionSpec{"--output=/tmp/x", "a"}, dir / "P.vbp", dir.str(), error), "");
  EXPECT_NE(error.find("not a revision"), std::string::npos);
}

// Runs the command through the system's shell, which the redirections and "&&" in the callers
// need; 0 is taken as success.
int Shell(const std::string& command) { return std::system(command.c_str()); }

// Commits one version, edits the file without committing, and compares HEAD with the work tree.
TEST(Compat, AnOldRevisionIsReadFromGitWithoutTouchingTheWorkTree) {
  if (Shell("git --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "git is not installed";
  TempDir repo;
  const std::string v1 = Class("Public Sub M(ByVal a As Long)\r\nEnd Sub\r\n");
  const std::string v2 = Class("Public Sub M(ByVal a As String)\r\nEnd Sub\r\n");
  WriteFile(repo.path() / "src/C.cls", v1);
  WriteFile(repo.path() / "src/P.vbp", "Type=OleDll\r\nClass=C; C.cls\r\n");
  // The identity is given on the command line, so the commit works on a machine where git has no
  // user configured. The quotes keep a path with spaces in one piece.
  const std::string git = "git -C '" + repo.str() + "' -c user.name=t -c user.email=t@t ";
  ASSERT_EQ(Shell(git + "init -q && " + git + "add -A && " + git + "commit -qm one"), 0);
  // Left uncommitted on purpose: HEAD now has "a As Long" while the work tree has "a As String",
  // so the two sources cannot be confused.
  WriteFile(repo.path() / "src/C.cls", v2);

  TempDir scratch;
  std::string error;
  // Extracts into a separate folder, so the old files cannot land among the repository's own.
  const std::string old = ExtractRevision(RevisionSpec{"HEAD", "src/P.vbp"}, repo / "src/P.vbp", scratch.str(), error);
  ASSERT_FALSE(old.empty()) << error;
  // Also shows that the class module was extracted with the project: with C.cls absent on the old
  // side, the comparison would stay silent and the list would be empty.
  EXPECT_EQ(Lines(CompareProjects(old, repo / "src/P.vbp").differences),
            std::vector<std::string>{"break C.M(a): parameter type changed"});
  // A checkout of HEAD would have put the first version back here.
  EXPECT_EQ(ReadFile(repo.path() / "src/C.cls"), v2);
  const std::string extracted = (fs::path(old).parent_path() / "C.cls").string();
  // An extracted file is shown to the user by revision and repository path, not by its place in
  // the scratch folder.
  EXPECT_EQ(RevisionName(RevisionSpec{"HEAD", "src/P.vbp"}, scratch.str(), extracted), "HEAD:src/C.cls");
  // A path that the revision does not contain gives an empty result and a message, as a bad
  // revision does.
  EXPECT_EQ(ExtractRevision(RevisionSpec{"HEAD", "src/None.vbp"}, repo / "src/P.vbp", scratch.str(), error), "");
  EXPECT_NE(error.find("has no file"), std::string::npos);
}

// The corpus's real library, and a copy of it edited as a release might edit it.
TEST(Compat, ARealComponentAndAnEditedCopy) {
  const char* source = std::getenv("QUORVEX_SOURCE_DIR");
  // Without the environment variable the path is taken from the current directory; if the library
  // is not found there, the test is skipped and does not fail.
  const fs::path corpus = fs::path(source ? source : ".") / "../shared/corpus/VbFcgi/src/VbFcgiLibDll";
  if (!fs::exists(corpus / "VbFcgiLib.vbp")) GTEST_SKIP() << "no corpus beside the project";
  TempDir dir;
  // The edits go to this copy, and the corpus itself serves unchanged as the old version.
  fs::copy(corpus, dir.path() / "new", fs::copy_options::recursive);
  // Replaces the first occurrence only. ASSERT_NE returns from the lambda, not from the test, so
  // after a text that is not found the file stays unedited and the test goes on to fail at the
  // comparison as well.
  auto edit = [&](const std::string& file, const std::string& from, const std::string& to) {
    std::string text = ReadFile(dir.path() / "new" / file);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    WriteFile(dir.path() / "new" / file, text);
  };
  // Four edits, one finding each: a new parameter, a changed type on a public variable, a new
  // constant at the end of its enumeration, and a public method made private. The constant goes
  // last so that it does not renumber the ones before it.
  edit("CHttpCookie.cls", "Public Sub ExpireCookie()", "Public Sub ExpireCookie(ByVal When As Date)");
  edit("CHttpCookie.cls", "Public HttpOnly As Boolean", "Public HttpOnly As Long");
  edit("CBuilderHtml.cls", "   htmldoctype_Html5\r\n", "   htmldoctype_Html5\r\n   htmldoctype_Xhtml\r\n");
  edit("CFcgiResponse.cls", "Public Sub Finished()", "Private Sub Finished()");
  CompatReport report = CompareProjects((corpus / "VbFcgiLib.vbp").string(), dir / "new/VbFcgiLib.vbp");
  // The order is that of the new project and not of the edits, with the enumeration after the
  // classes because Run compares it last.
  EXPECT_EQ(Lines(report.differences),
            (std::vector<std::string>{"break CFcgiResponse.Finished: member removed",
                                      "break CHttpCookie.HttpOnly: return type changed",
                                      "break CHttpCookie.ExpireCookie(When): parameter added",
                                      "compatible e_HtmlDocType.htmldoctype_Xhtml: constant added"}));
  EXPECT_TRUE(report.Holds(Impact::Break));
  const std::string markdown = FormatMarkdown(report);
  // Three of the four findings are breaks; the added constant must not be counted.
  EXPECT_NE(markdown.find("**3 breaking changes**"), std::string::npos) << markdown;
  // The line number is optional in the pattern, so the check holds whether or not the report gives
  // one.
  EXPECT_TRUE(std::regex_search(FormatText(report), std::regex("CHttpCookie\\.cls(:[0-9]+)?: break: CHttpCookie\\.HttpOnly")));
}

}  // namespace

namespace {

// The corpus library is built with binary compatibility against the DLL
// shipped beside it: read from the binary, its interface is the source's.
TEST(Compat, TheShippedBinaryMatchesItsSource) {
  const char* source = std::getenv("QUORVEX_SOURCE_DIR");
  const fs::path project =
      fs::path(source ? source : ".") / "../shared/corpus/VbFcgi/src/VbFcgiLibDll/VbFcgiLib.vbp";
  if (!fs::exists(project)) GTEST_SKIP() << "no corpus beside the project";
  // An empty result, when the project names no binary, fails the next line, since an empty path
  // does not exist.
  const std::string binary = CompatibleBinaryOf(project.string());
  ASSERT_TRUE(fs::exists(binary)) << binary;
  // The binary takes the place of the old version, so a member that only the source has would show
  // as added, and one that only the binary has as removed.
  CompatReport report = CompareProjects(binary, project.string());
  // Types that the binary cannot name match anything, so an empty list does not prove that those
  // types agree.
  EXPECT_EQ(Lines(report.differences), std::vector<std::string>{});
  EXPECT_TRUE(report.warnings.empty());
  // Two empty interfaces would also compare as equal; the counts show that the binary's classes
  // and enumerations were really read.
  const ApiProject api = ReadBinaryInterface(binary);
  EXPECT_EQ(api.classes.size(), 26u);
  EXPECT_EQ(api.enums.size(), 10u);
}

}  // namespace
