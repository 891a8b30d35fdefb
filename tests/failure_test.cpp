// Failure tests: hostile and broken input, and output that cannot be
// written. Each test asserts what survives: the run goes on, what is lost is
// counted and reported, and nothing outside the output folder is touched.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "components/string_list.h"
#include "fake_model_object.h"
#include "fake_progress.h"
#include "model/class_module.h"
#include "model/enumeration.h"
#include "model/member.h"
#include "model/project.h"
#include "model/structure.h"
#include "run_cli.h"
#include "temp_dir.h"
#include "vb_fixtures.h"
#include "writer/placeholder_expansion.h"
#include "writer/template_sections.h"
#include "writer/template_writer.h"

using namespace quorvex;

namespace fs = std::filesystem;
using quorvex_test::ClassText;
using quorvex_test::CrLf;
using quorvex_test::Subs;
using quorvex_test::WriteProject;
using quorvex_test::FakeObject;
using quorvex_test::ReadFile;
using quorvex_test::TempDir;
using quorvex_test::WriteFile;

namespace {

// --- Fixtures ------------------------------------------------------------------

// A template whose every section starts a file of its own item, so that each
// item name becomes a file name.
constexpr const char* kFilePerItem =
    "#StartProject\nproject $Name%\n#StartClasses\nclasses\n#StartClass\nclass $Name%\n"
    "#StartMember\nmember $Name%\n#Parameter\nparameter $Name%\n#EndClass\nend $Name%\n"
    "#StartStructures\nstructures\n#StartStructure\nstructure $Name%\n#Element\nelement $Name%\n"
    "#StartEnums\nenums\n#StartEnum\nenum $Name%\n#Constant\nconstant $Name%\n";

// A template that writes one line per class and member into the class's file.
constexpr const char* kClassPages = "#StartClass\nclass $Name%\n@StartMember\nmember $Name%\n@EndClass\nend $Name%\n";

// The names of the members of every class of the project, by class name.
std::map<std::string, std::vector<std::string>> MembersByClass(const std::string& vbp) {
  auto project = std::make_shared<CProject>();
  project->ConstructObject(vbp);
  std::map<std::string, std::vector<std::string>> found;
  project->Classes()->Refresh();
  for (const auto& clss : *project->Classes()) {
    clss->Refresh();
    auto& names = found[clss->Name()];
    clss->Members()->Refresh();
    for (const auto& member : *clss->Members()) names.push_back(member->Name());
  }
  project->CleanUp();
  return found;
}

// Every path below `root` (links not followed), with the content of files.
std::map<std::string, std::string> Snapshot(const fs::path& root, const fs::path& skip = {}) {
  std::map<std::string, std::string> tree;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    if (!skip.empty() && it->path() == skip) {
      it.disable_recursion_pending();
      continue;
    }
    tree[it->path().string()] = it->is_symlink() ? "link to " + fs::read_symlink(it->path()).string()
                                : it->is_regular_file() ? ReadFile(it->path())
                                                        : "folder";
  }
  return tree;
}

// The contents of the files directly in `folder`, the marker left out.
std::map<std::string, std::string> Files(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (name != ".quorvex" && entry.is_regular_file()) files[name] = ReadFile(entry.path());
  }
  return files;
}

bool AnyFileHolds(const std::map<std::string, std::string>& files, const std::string& line) {
  return std::any_of(files.begin(), files.end(),
                     [&](const auto& file) { return file.second.find(line + "\r\n") != std::string::npos; });
}

// --- Running the command line --------------------------------------------------

using quorvex_test::CliResult;
using quorvex_test::Shown;

CliResult RunCli(const std::vector<std::string>& args, rlim_t fileSizeLimit = RLIM_INFINITY) {
  return quorvex_test::RunProgram(QUORVEX_CLI, args, fileSizeLimit);
}

size_t CountOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// --- A writer run without the command line ---------------------------------

WriterSummary RunWriter(const std::string& outputFolder, const std::string& vbp, const std::string& templateText) {
  quorvex_test::FakeProgress host;
  WriterOptions options;
  options.outputFolder = outputFolder;
  options.extension = ".txt";
  CTemplateWriter writer(host, options);
  auto lines = std::make_shared<CStringList>();
  lines->LoadFromBytes(templateText);
  writer.SetTemplate(lines);
  writer.Run(vbp, RunGroups{});
  return writer.Summary();
}

// === Output that cannot be written ============================================

TEST(OutputLoss, FileNameTheFileSystemRefusesCostsOnlyThatFile) {
  TempDir dir;
  const std::string longName(300, 'L');  // over the 255 bytes a name may have
  WriteFile(dir / "Long.cls", ClassText(longName, Subs({"Lost"})));
  WriteFile(dir / "Next.cls", ClassText("Next", Subs({"Kept"})));
  const std::string vbp = WriteProject(dir, "Names", {"Class=" + longName + "; Long.cls", "Class=Next; Next.cls"});
  WriteFile(dir / "t.qvt", kClassPages);

  CliResult r = RunCli({"--yes", "--ext", "txt", vbp, dir / "t.qvt", dir / "out"});
  EXPECT_EQ(r.status, 1) << Shown(r);
  // Every section of the refused file is listed, and only those.
  EXPECT_EQ(CountOf(r.err, "lost section"), 3u) << r.err;
  EXPECT_EQ(CountOf(r.err, longName), 3u) << r.err;
  EXPECT_EQ(Files(dir / "out"), (std::map<std::string, std::string>{
                                    {"Next.txt", "class Next\r\nmember Kept\r\nend Next\r\n"}}));
}

TEST(OutputLoss, DiskThatFillsLosesTheRestOfAFileAndTheRunGoesOn) {
  // The child may write no file larger than the limit, as on a full disk:
  // the big class's page breaks off, the small class after it is written.
  TempDir dir;
  std::vector<std::string> many;
  for (int i = 0; i < 4000; ++i) many.push_back("Member" + std::to_string(i));
  WriteFile(dir / "Big.cls", ClassText("Big", Subs(many)));
  WriteFile(dir / "Small.cls", ClassText("Small", Subs({"Tiny"})));
  const std::string vbp = WriteProject(dir, "Full", {"Class=Big; Big.cls", "Class=Small; Small.cls"});
  WriteFile(dir / "t.qvt", kClassPages);
  WriteFile(dir / "out/.quorvex", "");
  WriteFile(dir / "out/keep/inner.txt", "inner");
  constexpr rlim_t kLimit = 16384;

  CliResult r = RunCli({"--yes", "--ext", "txt", vbp, dir / "t.qvt", dir / "out"}, kLimit);
  EXPECT_EQ(r.status, 1) << Shown(r);
  EXPECT_NE(r.err.find("lost section StartMember"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Big.txt"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Small.txt"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("quorvex-cli: output lost: "), std::string::npos) << r.err;
  std::map<std::string, std::string> files = Files(dir / "out");
  EXPECT_EQ(files["Big.txt"].rfind("class Big\r\nmember Member0\r\n", 0), 0u);
  EXPECT_EQ(files["Small.txt"], "class Small\r\nmember Tiny\r\nend Small\r\n");
  EXPECT_EQ(ReadFile(dir / "out/keep/inner.txt"), "inner");
}

TEST(OutputLoss, WritesIntoAFullDeviceAreCountedAsLost) {
  // The writer itself (the command line empties links away first): an output
  // file name that is a link to /dev/full takes the writes and fails them.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  WriteFile(dir / "Full.cls", ClassText("Full", Subs({"A", "B"})));
  WriteFile(dir / "Other.cls", ClassText("Other", Subs({"C"})));
  const std::string vbp = WriteProject(dir, "Dev", {"Class=Full; Full.cls", "Class=Other; Other.cls"});
  fs::create_directory(dir / "out");
  fs::create_symlink("/dev/full", dir / "out/Full.txt");

  WriterSummary summary = RunWriter(dir / "out", vbp, kClassPages);
  ASSERT_FALSE(summary.losses.empty());
  for (const WriterLoss& loss : summary.losses) EXPECT_EQ(loss.file, dir / "out/Full.txt") << loss.reason;
  EXPECT_EQ(summary.classes, 2);
  EXPECT_EQ(ReadFile(dir / "out/Other.txt"), "class Other\r\nmember C\r\nend Other\r\n");
  EXPECT_TRUE(fs::is_symlink(dir / "out/Full.txt"));
}

TEST(OutputLoss, OutputFolderThatCannotBeWritten) {
  // Permission bits do not stop root, so the folder is a path below a
  // regular file: nothing can be created there by anyone.
  TempDir dir;
  WriteFile(dir / "C.cls", ClassText("C", Subs({"M"})));
  const std::string vbp = WriteProject(dir, "Locked", {"Class=C; C.cls"});
  WriteFile(dir / "t.qvt", kClassPages);
  WriteFile(dir / "plain.txt", "plain");
  const std::map<std::string, std::string> before = Snapshot(dir.path());

  // The command line sees it before the run and refuses, naming the path.
  CliResult r = RunCli({"--yes", vbp, dir / "t.qvt", dir / "plain.txt/out"});
  EXPECT_EQ(r.status, 2) << Shown(r);
  EXPECT_NE(r.err.find(dir / "plain.txt/out"), std::string::npos) << r.err;
  EXPECT_EQ(CountOf(r.err, "\n"), 1u) << r.err;

  // The writer, given such a folder, walks on and counts every section lost.
  WriterSummary summary = RunWriter(dir / "plain.txt", vbp, kClassPages);
  EXPECT_EQ(summary.classes, 1);
  EXPECT_EQ(summary.members, 1);
  EXPECT_EQ(summary.losses.size(), 3u);
  EXPECT_EQ(Snapshot(dir.path()), before);
}

// === Item names never lead out of the output folder ==========================

TEST(OutputNames, HostileItemNamesStayInsideTheOutputFolder) {
  TempDir sandbox;
  const std::string outside = sandbox / "abs-target";
  const std::vector<std::string> classNames = {
      "../escape", "../../escape2", "..", ".", outside, "sub/dir", "a\\..\\..\\b", "C:\\Windows\\x", "tab\there",
      std::string("ctl\x01\x1f", 5) + "x", std::string("nul\0x", 5), "...", "..\\..",
  };
  std::vector<std::string> classLines;
  for (size_t i = 0; i < classNames.size(); ++i) {
    const std::string file = "C" + std::to_string(i) + ".cls";
    classLines.push_back("Class=" + classNames[i] + "; " + file);
    WriteFile(sandbox / ("src/" + file),
              ClassText("C", Subs({"M"}) + CrLf({"Public Type ../T" + std::to_string(i), "  ../../e As Long",
                                                 "End Type", "Public Enum " + outside + std::to_string(i),
                                                 "  ..\\..\\k = 1", "End Enum"})));
  }
  std::string vbp = "Type=OleDll\r\n";
  for (const std::string& line : classLines) vbp += line + "\r\n";
  WriteFile(sandbox / "src/P.vbp", vbp + "Title=\"../../Title\"\r\n");
  vbp = sandbox / "src/P.vbp";
  WriteFile(sandbox / "t.qvt", kFilePerItem);
  const fs::path out = sandbox / "out";
  const std::map<std::string, std::string> before = Snapshot(sandbox.path(), out);

  CliResult r = RunCli({"--yes", "--quiet", "--ext", "txt", vbp, sandbox / "t.qvt", out});
  EXPECT_EQ(r.status, 0) << Shown(r);
  EXPECT_EQ(Snapshot(sandbox.path(), out), before);
  for (const fs::directory_entry& entry : fs::directory_iterator(out))
    EXPECT_TRUE(entry.is_regular_file()) << entry.path();
  // Every item was written, each into a file of the folder.
  std::map<std::string, std::string> files = Files(out);
  EXPECT_TRUE(AnyFileHolds(files, "project ../../Title"));
  for (const std::string& name : classNames) EXPECT_TRUE(AnyFileHolds(files, "class " + name)) << name;
  EXPECT_TRUE(AnyFileHolds(files, "structure ../T0"));
  EXPECT_TRUE(AnyFileHolds(files, "enum " + outside + "0"));
}

// === Emptying the output folder ================================================

TEST(OutputFolderEmptying, RemovesOnlyTheFoldersOwnFilesAndLinks) {
  TempDir dir;
  WriteFile(dir / "C.cls", ClassText("C", Subs({"M"})));
  const std::string vbp = WriteProject(dir, "Empty", {"Class=C; C.cls"});
  WriteFile(dir / "t.qvt", kClassPages);
  WriteFile(dir / "elsewhere/file.txt", "target file");
  WriteFile(dir / "elsewhere/folder/inner.txt", "target folder content");
  const fs::path out = dir / "out";
  WriteFile(out / ".quorvex", "");
  WriteFile(out / "old.txt", "old");
  WriteFile(out / ".hidden", "hidden");
  WriteFile(out / "sub/deep/kept.txt", "kept");
  fs::create_symlink(dir / "elsewhere/file.txt", out / "to-file.txt");
  fs::create_symlink(dir / "elsewhere/folder", out / "to-folder");
  fs::create_symlink(dir / "elsewhere/folder/inner.txt", out / "sub/link-in-sub.txt");
  fs::create_symlink(dir / "nowhere", out / "dangling");
  const std::map<std::string, std::string> elsewhere = Snapshot(dir / "elsewhere");
  const std::map<std::string, std::string> sub = Snapshot(out / "sub");

  CliResult r = RunCli({"--yes", "--quiet", "--ext", "txt", vbp, dir / "t.qvt", out});
  ASSERT_EQ(r.status, 0) << Shown(r);
  std::set<std::string> left;
  for (const fs::directory_entry& entry : fs::directory_iterator(out)) left.insert(entry.path().filename());
  EXPECT_EQ(left, (std::set<std::string>{".quorvex", "C.txt", "sub"}));
  EXPECT_EQ(Snapshot(dir / "elsewhere"), elsewhere);
  EXPECT_EQ(Snapshot(out / "sub"), sub);
}

// === Templates: bounded work, no deep recursion, the empty-line rule =========

TEST(TemplateStress, DeeplyNestedConditionalForms) {
  constexpr int kDepth = 10000;
  FakeObject obj{{"A", 1}, {"Name", std::string("Reader")}};
  std::string thenNested, elseNested;
  for (int i = 0; i < kDepth; ++i) thenNested += "$A=1?";
  thenNested += "$Name%" + std::string(kDepth, '%');
  for (int i = 0; i < kDepth; ++i) elseNested += "$A=2?no:";
  elseNested += "$Name%";
  for (int i = 0; i < kDepth; ++i) elseNested += "%";
  EXPECT_EQ(ExpandLine(thenNested, &obj), "Reader");
  EXPECT_EQ(ExpandLine(elseNested, &obj), "Reader");
  // One closing mark short: the counts differ, so the line is written empty.
  EXPECT_EQ(ExpandLine(thenNested.substr(0, thenNested.size() - 1), &obj), "");
  // Below the pass limit the nesting gives up with an empty line, not a crash.
  ExpansionOptions few;
  few.maxPasses = 100;
  EXPECT_EQ(ExpandLine(thenNested, &obj, few), "");
}

TEST(TemplateStress, MegabyteLines) {
  constexpr size_t kMb = 1 << 20;
  FakeObject obj{{"Name", std::string("N")}, {"A", 1}};
  // Compared as a whole, so that a failure does not print a megabyte.
  auto expands = [&](const std::string& line, const std::string& written) {
    return ExpandLine(line, &obj) == written;
  };
  const std::string plain(kMb, 'x');
  EXPECT_TRUE(expands(plain, plain));

  std::string placeholders, expected;
  while (placeholders.size() < kMb) {
    placeholders += "$Name% ";
    expected += "N ";
  }
  EXPECT_TRUE(expands(placeholders, expected));

  std::string forms;
  while (forms.size() < kMb) forms += "$A=1?y:n%";
  EXPECT_TRUE(expands(forms, std::string(forms.size() / 9, 'y')));
  EXPECT_TRUE(expands("$A=1" + std::string(kMb, '?') + "%", std::string(kMb - 1, '?')));

  // Marks that can never pair up, in equal numbers: written empty.
  const size_t half = kMb / 2;
  EXPECT_TRUE(expands(std::string(half, '%') + std::string(half, '$'), ""));
  EXPECT_TRUE(expands("%" + std::string(kMb, '$') + std::string(kMb - 1, '%'), ""));
  EXPECT_TRUE(expands(std::string(half, '$') + "A=1" + std::string(half, '%'), ""));
  EXPECT_TRUE(expands("$A=1" + std::string(kMb, '|') + "%", ""));
  // Unbalanced: written empty whatever else the line holds.
  EXPECT_TRUE(expands(plain + "$", ""));
  EXPECT_TRUE(expands("%" + placeholders, ""));
}

TEST(TemplateStress, HundredThousandSections) {
  constexpr int kSections = 100000;
  auto lines = std::make_shared<CStringList>();
  for (int i = 0; i < kSections; ++i) {
    lines->Add((i % 2 ? "#S" : "@S") + std::to_string(i));
    lines->Add("body " + std::to_string(i));
  }
  lines->Add("#StartClass");
  lines->Add("class $Name%");
  lines->Add("");
  lines->Add("#S7");  // a later head of a name already seen is never reached
  lines->Add("later");
  CTemplateSections sections(lines);
  auto body = sections.GetSectionLines("startclass");
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(body->Count(), 2);
  EXPECT_EQ(body->Item(1)->Value, "class $Name%");
  EXPECT_EQ(body->Item(2)->Value, "");
  EXPECT_EQ(sections.GetSectionKind("StartClass"), secFile);
  EXPECT_EQ(sections.GetSectionKind("S99998"), secInline);
  EXPECT_EQ(sections.GetSectionLines("S7")->Item(1)->Value, "body 7");
  EXPECT_EQ(sections.GetSectionKind("S100000"), secNone);
  EXPECT_EQ(sections.GetSectionLines("S100000")->Count(), 0);
}

TEST(TemplateStress, UnbalancedMarksGiveEmptyLines) {
  FakeObject obj{{"Name", std::string("N")}, {"A", 1}};
  struct Row {
    const char* line;
    const char* written;
  };
  const Row rows[] = {
      {"$", ""}, {"%", ""}, {"$$%", ""}, {"$Name%%", ""}, {"%$Name%", ""}, {"%$", ""},
      {"$A=1?$Name%", ""},   // the form has no mark of its own to close it
      {"$A=1?x%%$", ""},     // equal counts, but the last "$" closes nothing
      {"$A=1:x%", ""},       // no "?" after the operator
      {"$Name% 100%", ""}, {"$Name% $", ""}, {"$A=1?$Name%%", "N"},
  };
  for (const Row& row : rows) EXPECT_EQ(ExpandLine(row.line, &obj), row.written) << row.line;
}

// === Class files the readers must survive =====================================

class HostileProject : public ::testing::Test {
 protected:
  // A project of the good class "Good" and the given hostile class files;
  // each hostile class keeps whatever members the reader can still find.
  std::string Make(const std::vector<std::pair<std::string, std::string>>& hostile) {
    WriteFile(dir_ / "Good.cls",
              ClassText("Good", Subs({"First", "Second"}) + CrLf({"Public Enum Colour", "  Red", "End Enum"})));
    std::vector<std::string> lines = {"Class=Good; Good.cls"};
    for (const auto& [name, bytes] : hostile) {
      WriteFile(dir_ / (name + ".cls"), bytes);
      lines.push_back("Class=" + name + "; " + name + ".cls");
    }
    lines.push_back("Class=Last; Good.cls");  // a class after all the hostile ones
    return WriteProject(dir_, "Hostile", lines);
  }

  TempDir dir_;
};

TEST_F(HostileProject, HugeLinesManyLinesAndBrokenBytes) {
  const std::string tenMb(10u << 20, 'x');
  std::string million = ClassText("Million", Subs({"Early"}));
  million.reserve(million.size() + 12000000);
  for (int i = 0; i < 1000000; ++i) million += "' line\r\n";
  million += Subs({"Late"});
  std::string utf16;
  for (char c : ClassText("Wide", Subs({"W"}))) {
    utf16 += c;
    utf16 += '\0';
  }
  static constexpr char kNulLines[] = "Public Sub A\0B()\r\n\0\0\0\r\n";
  std::string binary;
  for (int i = 0; i < 70000; ++i) binary += static_cast<char>((i * 7919) % 256);

  const std::string vbp = Make({
      {"LongLine", ClassText("LongLine", Subs({"Before"}) + "' " + tenMb + "\r\n" + Subs({"After"}))},
      {"LongDecl", ClassText("LongDecl", "Public Sub Huge(" + tenMb + ")\r\n" + Subs({"Tail"}))},
      {"Million", million},
      {"Nul", ClassText("Nul", std::string(kNulLines, sizeof kNulLines - 1) + Subs({"AfterNul"}))},
      {"BadUtf8", ClassText("BadUtf8", "Public Sub Caf\xe9()\r\n\xc3\x28\xff\xfe\r\n" + Subs({"AfterBad"}))},
      {"Utf16", utf16},
      {"Binary", binary},
      {"Empty", ""},
  });
  std::map<std::string, std::vector<std::string>> members = MembersByClass(vbp);
  using Names = std::vector<std::string>;
  EXPECT_EQ(members["Good"], (Names{"First", "Second"}));
  EXPECT_EQ(members["Last"], (Names{"First", "Second"}));
  EXPECT_EQ(members["LongLine"], (Names{"Before", "After"}));
  ASSERT_EQ(members["LongDecl"].size(), 2u);
  EXPECT_EQ(members["LongDecl"][0], "Huge");
  EXPECT_EQ(members["LongDecl"][1], "Tail");
  EXPECT_EQ(members["Million"], (Names{"Early", "Late"}));
  ASSERT_FALSE(members["Nul"].empty());
  EXPECT_EQ(members["Nul"].back(), "AfterNul");
  EXPECT_EQ(members["BadUtf8"], (Names{"Caf\xc3\xa9", "AfterBad"}));  // read as Windows-1252
  EXPECT_TRUE(members.count("Utf16") && members.count("Binary") && members.count("Empty"));
  EXPECT_TRUE(members["Empty"].empty());

  // The whole run documents the rest of the project.
  WriteFile(dir_ / "t.qvt", std::string(kClassPages) + "#StartEnum\nenum $Name%\n@Constant\nconstant $Name%\n");
  CliResult r = RunCli({"--yes", "--quiet", "--ext", "txt", vbp, dir_ / "t.qvt", dir_ / "out"});
  EXPECT_EQ(r.status, 0) << Shown(r);
  std::map<std::string, std::string> files = Files(dir_ / "out");
  EXPECT_EQ(files["Good.txt"], "class Good\r\nmember First\r\nmember Second\r\nend Good\r\n");
  EXPECT_EQ(files["Last.txt"], "class Last\r\nmember First\r\nmember Second\r\nend Last\r\n");
  EXPECT_EQ(files["Million.txt"], "class Million\r\nmember Early\r\nmember Late\r\nend Million\r\n");
  EXPECT_EQ(files["Colour.txt"], "enum Colour\r\nconstant Red\r\nenum Colour\r\nconstant Red\r\n");
}

TEST_F(HostileProject, ClassLinesNamingBrokenOrRepeatedFiles) {
  fs::create_directory(dir_ / "Folder.cls");
  std::vector<std::string> lines = {"Class=Good; Good.cls"};
  for (int i = 0; i < 1000; ++i) lines.push_back("Class=Again; Good.cls");
  for (const char* line : {"Class=Missing; Missing.cls", "Class=Folder; Folder.cls", "Class=Dot; .",
                           "Class=Root; /", "Class=Windows; C:\\Projects\\Lib\\Windows.cls",
                           "Class=Unc; \\\\server\\share\\Unc.cls", "Class=Up; ..\\..\\..\\..\\..\\Up.cls",
                           "Class=NoFile;", "Class=Last; Good.cls"})
    lines.push_back(line);
  WriteFile(dir_ / "Good.cls", ClassText("Good", Subs({"First"})));
  const std::string vbp = WriteProject(dir_, "Lines", lines);

  auto project = std::make_shared<CProject>();
  project->ConstructObject(vbp);
  project->Classes()->Refresh();
  ASSERT_EQ(project->Classes()->Count(), 1010);
  int again = 0;
  for (const auto& clss : *project->Classes()) {
    clss->Refresh();
    clss->Members()->Refresh();
    const bool readable = clss->Name() == "Good" || clss->Name() == "Again" || clss->Name() == "Last";
    EXPECT_EQ(clss->Instancing(), readable ? clsMultiUse : clsPrivate) << clss->Name();
    EXPECT_EQ(clss->Members()->Count(), readable ? 1 : 0) << clss->Name();
    again += clss->Name() == "Again";
  }
  EXPECT_EQ(again, 1000);
  project->Enums()->Refresh();  // reads every class file again, the broken ones too
  project->CleanUp();

  WriteFile(dir_ / "t.qvt", kClassPages);
  CliResult r = RunCli({"--yes", "--quiet", "--ext", "txt", vbp, dir_ / "t.qvt", dir_ / "out"});
  EXPECT_EQ(r.status, 0) << Shown(r);
  std::map<std::string, std::string> files = Files(dir_ / "out");
  EXPECT_EQ(files["Last.txt"], "class Last\r\nmember First\r\nend Last\r\n");
  // The same file read a thousand times: one page continued for each class line.
  EXPECT_EQ(CountOf(files["Again.txt"], "class Again\r\nmember First\r\nend Again\r\n"), 1000u);
}

}  // namespace
