// Failure tests: hostile and broken input, and output that cannot be
// written. Each test asserts what survives: the run goes on, what is lost is
// counted and reported, and nothing outside the output folder is touched.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "components/decoding.h"
#include "components/string_list.h"
#include "fake_model_object.h"
#include "fake_progress.h"
#include "full_disk_folder.h"
#include "model/class_module.h"
#include "model/enumeration.h"
#include "model/member.h"
#include "model/project.h"
#include "model/structure.h"
#include "run_cli.h"
#include "temp_dir.h"
#include "vb_fixtures.h"
#include "writer/documentation_run.h"
#include "writer/output_folder.h"
#include "writer/placeholder_expansion.h"
#include "writer/template_sections.h"
#include "writer/template_writer.h"

using namespace quorvex;

// Under the sanitizers running out of handles or memory ends the program in
// their runtime, so the tests of those skip there.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEX_TEST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUORVEX_TEST_SANITIZED 1
#endif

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

TEST(OutputLoss, WritesIntoAFullDiskAreCountedAsLost) {
  // The writer itself, its files through a folder in which Full.txt takes
  // no byte: every section of it is lost with the disk's reason.
  TempDir dir;
  WriteFile(dir / "Full.cls", ClassText("Full", Subs({"A", "B"})));
  WriteFile(dir / "Other.cls", ClassText("Other", Subs({"C"})));
  const std::string vbp = WriteProject(dir, "Dev", {"Class=Full; Full.cls", "Class=Other; Other.cls"});
  fs::create_directory(dir / "out");
  quorvex_test::FakeProgress host;
  WriterOptions options;
  options.outputFolder = dir / "out";
  options.extension = ".txt";
  CTemplateWriter writer(host, options);
  std::string why;
  writer.UseFolder(std::make_shared<quorvex_test::FullDiskFolder>(OpenRunFolder(dir / "out", why),
                                                                  std::set<std::string>{"Full.txt"}));
  auto lines = std::make_shared<CStringList>();
  lines->LoadFromBytes(kClassPages);
  writer.SetTemplate(lines);
  writer.Run(vbp, RunGroups{});
  const WriterSummary& summary = writer.Summary();
  ASSERT_EQ(summary.losses.size(), 4u);
  for (const WriterLoss& loss : summary.losses) {
    EXPECT_EQ(loss.file, dir / "out/Full.txt");
    EXPECT_EQ(loss.reason, std::strerror(ENOSPC));
  }
  EXPECT_EQ(summary.classes, 2);
  EXPECT_EQ(ReadFile(dir / "out/Other.txt"), "class Other\r\nmember C\r\nend Other\r\n");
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

// === The run's hold on its output folder =====================================

// A progress sink that calls `onPending` each time pending messages are
// processed: at every walk step while the run writes, and between batches
// while it empties the folder.
struct HookProgress : quorvex_test::FakeProgress {
  std::function<void()> onPending;
  void ProcessPendingMessages() override {
    if (onPending) onPending();
  }
};

RunRequest Request(const std::string& vbp, const std::string& templateFile, const std::string& out) {
  RunRequest request;
  request.projectFile = vbp;
  request.templateFile = templateFile;
  request.output.outputFolder = out;
  request.output.extension = ".txt";
  request.folder.confirm = [](const EmptyingQuestion&) { return true; };
  return request;
}

TEST(RunFolder, PlantedLinksAndASwappedFolderLeadNoWriteOutside) {
  TempDir dir, outside;
  WriteFile(dir / "C.cls", ClassText("C", Subs({"M"})));
  WriteFile(dir / "D.cls", ClassText("D", Subs({"N"})));
  const std::string vbp = WriteProject(dir, "P", {"Class=C; C.cls", "Class=D; D.cls"});
  WriteFile(dir / "t.qvt", "#StartProject\nproject\n#StartClass\nclass $Name%\n@EndProject\nend\n");
  WriteFile(outside / "index.txt", "index");
  WriteFile(outside / "C.txt", "outside C");
  const std::map<std::string, std::string> before = Snapshot(outside.path());
  const fs::path out = dir / "out", moved = dir / "moved";

  // Once the index page is written: it becomes a link, a link waits in the
  // place of the next page, and the folder's path is made to lead outside.
  HookProgress progress;
  progress.onPending = [&] {
    if (!fs::exists(out / "P.txt") || fs::exists(moved)) return;
    fs::remove(out / "P.txt");
    fs::create_symlink(outside / "index.txt", out / "P.txt");
    fs::create_symlink(outside / "C.txt", out / "C.txt");
    fs::rename(out, moved);
    fs::create_directory_symlink(outside.path(), out);
  };
  // The hook sees the index page at a walk step only when the walk's own
  // thread writes the files: one job.
  RunRequest request = Request(vbp, dir / "t.qvt", out);
  request.output.jobs = 1;
  RunReport report = DocumentProject(request, progress);
  ASSERT_TRUE(report.Started()) << report.message;
  ASSERT_TRUE(fs::exists(moved));
  EXPECT_EQ(Snapshot(outside.path()), before);
  // The pages went on into the folder the run holds; the continued index
  // page, now a link, is refused rather than followed.
  EXPECT_EQ(ReadFile(moved / "C.txt"), "class C\r\n");
  EXPECT_EQ(ReadFile(moved / "D.txt"), "class D\r\n");
  EXPECT_TRUE(fs::is_symlink(moved / "P.txt"));
  ASSERT_EQ(report.written.losses.size(), 1u);
  EXPECT_EQ(report.written.losses[0].section, "EndProject");
  EXPECT_EQ(report.written.losses[0].reason, "is a link");
}

// With jobs the files are written behind the walk, by a thread of their
// own: at the walk's last step they may not be written yet, and the folder
// stays locked until every one is closed.
TEST(RunFolder, ASecondRunIsRefusedUntilTheFilesWrittenBehindAreClosed) {
  TempDir dir;
  std::vector<std::string> classes;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "C" + std::to_string(i);
    WriteFile(dir / (name + ".cls"), ClassText(name, Subs({"M", "N"})));
    classes.push_back("Class=" + name + "; " + name + ".cls");
  }
  const std::string vbp = WriteProject(dir, "P", classes);
  WriteFile(dir / "t.qvt", kClassPages);
  const fs::path out = dir / "out";

  RunReport second;
  HookProgress progress;
  progress.onPending = [&] {
    if (second.refusal != RunRefusal::None || progress.log.empty() || progress.log.back() != "Percent=") return;
    quorvex_test::FakeProgress quiet;
    second = DocumentProject(Request(vbp, dir / "t.qvt", out), quiet);
  };
  RunRequest request = Request(vbp, dir / "t.qvt", out);
  request.output.jobs = 2;
  RunReport first = DocumentProject(request, progress);
  EXPECT_TRUE(first.Complete()) << first.message;
  EXPECT_EQ(second.refusal, RunRefusal::Busy) << second.message;
  EXPECT_EQ(first.written.files.size(), 40u);
  for (int i = 0; i < 40; ++i) {
    const std::string name = "C" + std::to_string(i);
    EXPECT_EQ(ReadFile(out / (name + ".txt")), CrLf({"class " + name, "member M", "member N", "end " + name}));
  }
}

TEST(RunFolder, ASecondRunIntoAFolderInUseIsRefusedAndTouchesNothing) {
  TempDir dir;
  WriteFile(dir / "C.cls", ClassText("C", Subs({"M"})));
  const std::string vbp = WriteProject(dir, "P", {"Class=C; C.cls"});
  WriteFile(dir / "t.qvt", kClassPages);
  const fs::path out = dir / "out";
  WriteFile(out / ".quorvex", "");
  WriteFile(out / "old.txt", "old");

  // The second run starts while the first one writes.
  RunReport second;
  std::map<std::string, std::string> during, after;
  HookProgress progress;
  progress.onPending = [&] {
    if (!during.empty() || !fs::exists(out / "C.txt")) return;
    during = Snapshot(out);
    quorvex_test::FakeProgress quiet;
    second = DocumentProject(Request(vbp, dir / "t.qvt", out), quiet);
    after = Snapshot(out);
  };
  // One job: the page is on disk at the walk step after it is written.
  RunRequest request = Request(vbp, dir / "t.qvt", out);
  request.output.jobs = 1;
  RunReport first = DocumentProject(request, progress);
  EXPECT_TRUE(first.Complete()) << first.message;
  EXPECT_EQ(second.refusal, RunRefusal::Busy);
  EXPECT_NE(second.message.find("in use"), std::string::npos) << second.message;
  EXPECT_EQ(after, during);

  // The command line, while another holder has the lock: status 2.
  const int lock = ::open((out / ".quorvex").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
  const std::map<std::string, std::string> held = Snapshot(out);
  CliResult r = RunCli({"--yes", "--ext", "txt", vbp, dir / "t.qvt", out});
  ::close(lock);
  EXPECT_EQ(r.status, 2) << Shown(r);
  EXPECT_NE(r.err.find("in use by another run"), std::string::npos) << r.err;
  EXPECT_EQ(Snapshot(out), held);
}

TEST(RunFolder, AKillDuringEmptyingLeavesAFolderTheNextYesRunAccepts) {
  TempDir dir;
  WriteFile(dir / "C.cls", ClassText("C", Subs({"M"})));
  const std::string vbp = WriteProject(dir, "P", {"Class=C; C.cls"});
  WriteFile(dir / "t.qvt", kClassPages);
  const fs::path out = dir / "out";
  constexpr int kOld = 600;  // more than one batch of deletions
  for (int i = 0; i < kOld; ++i) WriteFile(out / ("old" + std::to_string(i) + ".txt"), "old");

  // A child empties the folder of another program (--force) and is killed
  // between two batches of deletions.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HookProgress killed;
    killed.onPending = [] { ::raise(SIGKILL); };
    RunRequest request = Request(vbp, dir / "t.qvt", out);
    request.folder.force = true;
    DocumentProject(request, killed);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  const size_t left = Files(out).size();
  EXPECT_GT(left, 0u);
  EXPECT_LT(left, static_cast<size_t>(kOld));
  EXPECT_TRUE(fs::is_regular_file(out / ".quorvex"));

  CliResult r = RunCli({"--yes", "--quiet", "--ext", "txt", vbp, dir / "t.qvt", out});
  EXPECT_EQ(r.status, 0) << Shown(r);
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(out)) names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{".quorvex", "C.txt"}));
}

// A tmpfs of `size` mounted on `folder` while the object lives.
class SmallDisk {
 public:
  SmallDisk(const fs::path& folder, const std::string& size) : folder_(folder) {
    fs::create_directories(folder_);
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    if (!mounted_) why_ = std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }

 private:
  fs::path folder_;
  bool mounted_ = false;
  std::string why_;
};

TEST(RunFolder, AFullDiskIsReportedAsAFullDisk) {
  TempDir dir;
  SmallDisk disk(dir / "disk", "64k");
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (root is needed): " << disk.Why();
  std::vector<std::string> many;
  for (int i = 0; i < 8000; ++i) many.push_back("Member" + std::to_string(i));
  WriteFile(dir / "Big.cls", ClassText("Big", Subs(many)));
  const std::string vbp = WriteProject(dir, "P", {"Class=Big; Big.cls"});
  WriteFile(dir / "t.qvt", kClassPages);
  const fs::path out = dir / "disk/out";
  const std::string full = std::strerror(ENOSPC);

  // Filled by another program: not even the marker fits, and nothing is deleted.
  WriteFile(out / "filler", std::string(1 << 20, 'f'));
  const std::map<std::string, std::string> filled = Snapshot(out);
  CliResult r = RunCli({"--yes", "--force", "--ext", "txt", vbp, dir / "t.qvt", out});
  EXPECT_EQ(r.status, 2) << Shown(r);
  EXPECT_NE(r.err.find("cannot write the marker"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(full), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(out / "filler"), filled.at(out / "filler"));

  // Room for part of the output: what does not fit is lost, for that reason.
  fs::remove(out / "filler");
  r = RunCli({"--yes", "--ext", "txt", vbp, dir / "t.qvt", out});
  EXPECT_EQ(r.status, 1) << Shown(r);
  EXPECT_NE(r.err.find("lost section StartMember of \"" + (out / "Big.txt").string() + "\": " + full),
            std::string::npos)
      << r.err;
  EXPECT_EQ(ReadFile(out / "Big.txt").rfind("class Big\r\nmember Member0\r\n", 0), 0u);
}

// === Inputs that are not regular files =======================================

// Makes `path` an entry of `kind`: a FIFO, a link to a device, a folder or
// a socket.
void MakeEntry(const std::string& kind, const std::string& path) {
  fs::remove(path);
  if (kind == "fifo") {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  }
  if (kind == "device") fs::create_symlink("/dev/null", path);
  if (kind == "folder") fs::create_directory(path);
  if (kind == "socket") {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
}

TEST(InputKinds, FifosDevicesFoldersAndSocketsAreRefusedWithoutBlocking) {
  for (const std::string kind : {"fifo", "device", "folder", "socket"}) {
    for (const std::string role : {"project", "template", "class"}) {
      SCOPED_TRACE(kind + " as the " + role);
      TempDir dir;
      WriteFile(dir / "Good.cls", ClassText("Good", Subs({"M"})));
      WriteFile(dir / "X.cls", ClassText("X", Subs({"Lost"})));
      std::string vbp = WriteProject(dir, "P", {"Class=Good; Good.cls", "Class=X; X.cls"});
      WriteFile(dir / "t.qvt", kClassPages);
      WriteFile(dir / "out/.quorvex", "");
      WriteFile(dir / "out/old.txt", "old");
      const std::string entry = role == "project" ? vbp : role == "template" ? dir / "t.qvt" : dir / "X.cls";
      MakeEntry(kind, entry);

      quorvex_test::FakeProgress progress;
      auto run = std::async(std::launch::async,
                            [&] { return DocumentProject(Request(vbp, dir / "t.qvt", dir / "out"), progress); });
      if (run.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the run blocks";
        // A writer that comes and goes lets a blocked reader see the end.
        ::close(::open(entry.c_str(), O_WRONLY | O_NONBLOCK));
      }
      const RunReport report = run.get();
      if (role == "class") {
        EXPECT_TRUE(report.Complete()) << report.message;
        EXPECT_TRUE(std::any_of(report.warnings.begin(), report.warnings.end(), [](const Diagnostic& d) {
          return d.text.find("X.cls") != std::string::npos && d.text.find("not documented") != std::string::npos;
        }));
        EXPECT_EQ(Files(dir / "out"),
                  (std::map<std::string, std::string>{{"Good.txt", "class Good\r\nmember M\r\nend Good\r\n"}}));
      } else {
        EXPECT_EQ(report.refusal, role == "project" ? RunRefusal::Project : RunRefusal::Template);
        EXPECT_NE(report.message.find(kind == "folder" ? "is a folder" : "is not a regular file"), std::string::npos)
            << report.message;
        EXPECT_EQ(ReadFile(dir / "out/old.txt"), "old");
      }
    }
  }
}

// === Folders never used for output ===========================================

TEST(OutputFolderRules, TheRootAndTheHomeFolderAreRefusedEvenWithForce) {
  for (const char* root : {"/", "//", "/.", "/tmp/.."}) {
    FolderCheck check = CheckOutputFolder(root, {}, false, true);
    EXPECT_EQ(check.problem, FolderProblem::Forbidden) << root;
    EXPECT_NE(check.message.find("root folder"), std::string::npos) << check.message;
  }

  TempDir home;
  WriteFile(home / "notes.txt", "mine");
  WriteFile(home / ".quorvex", "");  // not even a marker makes it an output folder
  const char* old = std::getenv("HOME");
  const std::string saved = old ? old : "";
  ::setenv("HOME", home.str().c_str(), 1);
  EXPECT_EQ(CheckOutputFolder(home / ".", {}, false, true).problem, FolderProblem::Forbidden);
  TempDir dir;
  WriteFile(dir / "C.cls", ClassText("C", Subs({"M"})));
  const std::string vbp = WriteProject(dir, "P", {"Class=C; C.cls"});
  WriteFile(dir / "t.qvt", kClassPages);
  CliResult r = RunCli({"--yes", "--force", vbp, dir / "t.qvt", home.str()});
  if (old) {
    ::setenv("HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
  EXPECT_EQ(r.status, 2) << Shown(r);
  EXPECT_NE(r.err.find("home folder"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(home / "notes.txt"), "mine");
}

// === Handles and memory ======================================================

size_t OpenHandles() {
  return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

TEST(Handles, ARunWithHandlesRunningOutClosesEveryOneItOpened) {
#ifdef QUORVEX_TEST_SANITIZED
  GTEST_SKIP() << "the sanitizers' runtime needs free handles of its own (it probes memory through a pipe)";
#endif
  TempDir dir;
  WriteFile(dir / "C.cls", ClassText("C", Subs({"M"}) + CrLf({"Public Enum E", "  K", "End Enum"})));
  WriteFile(dir / "D.cls", ClassText("D", Subs({"N"})));
  const std::string vbp = WriteProject(dir, "P", {"Class=C; C.cls", "Class=D; D.cls"});
  WriteFile(dir / "t.qvt", std::string(kClassPages) + "#StartEnum\nenum $Name%\n");
  decoding::ToUtf8("\x80");  // the code page's table is made once, while handles are free

  // A low limit, so that running out takes few handles.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = OpenHandles() + 32;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  for (size_t free = 0; free <= 8; ++free) {
    SCOPED_TRACE("free handles: " + std::to_string(free));
    std::vector<int> taken;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken.push_back(fd);
    for (size_t i = 0; i < free && !taken.empty(); ++i) {
      ::close(taken.back());
      taken.pop_back();
    }
    quorvex_test::FakeProgress progress;
    RunReport report = DocumentProject(Request(vbp, dir / "t.qvt", dir / ("out" + std::to_string(free))), progress);
    size_t reopened = 0;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0; ++reopened) taken.push_back(fd);
    for (int fd : taken) ::close(fd);
    EXPECT_EQ(reopened, free);
    if (free == 0) {
      EXPECT_EQ(report.refusal, RunRefusal::Project);
      EXPECT_NE(report.message.find(std::strerror(EMFILE)), std::string::npos) << report.message;
    }
    if (free == 8) {
      EXPECT_TRUE(report.Complete()) << report.message;
    }
  }
  ::setrlimit(RLIMIT_NOFILE, &saved);
}

TEST(Handles, AFileTooLargeToHoldCostsThatFileAndSaysSo) {
#ifdef QUORVEX_TEST_SANITIZED
  GTEST_SKIP() << "under AddressSanitizer an allocation that fails ends the program instead of throwing";
#endif
  TempDir dir;
  WriteFile(dir / "Good.cls", ClassText("Good", Subs({"M"})));
  WriteFile(dir / "Huge.cls", ClassText("Huge", Subs({"N"})));
  // Two terabytes that take no room on the disk: a hole after the text.
  if (::truncate((dir / "Huge.cls").c_str(), off_t{1} << 41) != 0)
    GTEST_SKIP() << "the file system holds no file this large: " << std::strerror(errno);
  const std::string vbp = WriteProject(dir, "P", {"Class=Huge; Huge.cls", "Class=Good; Good.cls"});
  WriteFile(dir / "t.qvt", kClassPages);

  const size_t before = OpenHandles();
  quorvex_test::FakeProgress progress;
  RunReport report = DocumentProject(Request(vbp, dir / "t.qvt", dir / "out"), progress);
  EXPECT_EQ(OpenHandles(), before);
  EXPECT_TRUE(report.Complete()) << report.message;
  EXPECT_TRUE(std::any_of(report.warnings.begin(), report.warnings.end(), [](const Diagnostic& d) {
    return d.text.find("Huge.cls") != std::string::npos && d.text.find("too large") != std::string::npos;
  }));
  EXPECT_EQ(Files(dir / "out"),
            (std::map<std::string, std::string>{{"Good.txt", "class Good\r\nmember M\r\nend Good\r\n"}}));

  // A template that large stops the run before it starts.
  ASSERT_EQ(::truncate((dir / "t.qvt").c_str(), off_t{1} << 41), 0);
  report = DocumentProject(Request(vbp, dir / "t.qvt", dir / "out"), progress);
  EXPECT_EQ(report.refusal, RunRefusal::Template);
  EXPECT_NE(report.message.find("too large"), std::string::npos) << report.message;
  EXPECT_EQ(OpenHandles(), before);
}

}  // namespace
