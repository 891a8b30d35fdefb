// File routing of WriteSection, WriteLines and CloseOutputFile: which file
// each section goes to, by its kind and level, and what the files hold;
// each test with the files written by the writer itself and written behind.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "fake_model_object.h"
#include "fake_progress.h"
#include "full_disk_folder.h"
#include "temp_dir.h"
#include "writer/template_writer.h"

using namespace quorvex;

namespace {

using quorvex_test::FakeObject;
using quorvex_test::FakeProgress;
using quorvex_test::ReadFile;
using quorvex_test::TempDir;
namespace fs = std::filesystem;

// Builds a template: a line that starts with "#" or "@" and a section name is a head, and the
// lines up to the next head are its body.
std::shared_ptr<CStringList> Lines(std::initializer_list<const char*> lines) {
  auto list = std::make_shared<CStringList>();
  for (const char* line : lines) list->Add(line);
  return list;
}

// Sorted, because a directory iterator promises no order and the tests compare whole lists.
std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs each test in both modes: the parameter is false when the writer writes files itself and
// true when they are written behind. The fixture sets up one writer on a fresh temporary folder,
// and tests that need a writer with other options pass their own to Prepare.
class Routing : public ::testing::TestWithParam<bool> {
 protected:
  // The folder is set before Prepare, which may already start writing behind.
  Routing() {
    SetFolder(dir.str());
    Prepare(writer);
  }
  bool Behind() const { return GetParam(); }
  // A run of `w` keeps the mode, as do its sections.
  void Prepare(CTemplateWriter& w) {
    // The options are read, changed in one field and set again, so that whatever a test chose
    // before stays in force.
    WriterOptions options = w.Options();
    options.jobs = Behind() ? 2 : 1;
    w.SetOptions(options);
    if (!Behind()) return;
    w.BeginWriteBehind();
    EXPECT_TRUE(w.WritesBehind());
  }
  // A section whose file cannot be written: the writer says so at once;
  // written behind, the section is queued before the file is tried.
  void ExpectLost(bool returned) { EXPECT_EQ(returned, Behind()); }
  void SetFolder(const std::string& folder) {
    WriterOptions options = writer.Options();
    options.outputFolder = folder;
    writer.SetOptions(options);
  }
  void SetExtension(const std::string& ext) {
    WriterOptions options = writer.Options();
    options.extension = ext;
    writer.SetOptions(options);
  }
  std::string File(const std::string& name) { return ReadFile(dir.path() / name); }
  std::vector<std::string> Slots() const {
    return {writer.LevelFile(1), writer.LevelFile(2), writer.LevelFile(3), writer.LevelFile(4), writer.LevelFile(5)};
  }

  // The order matters: members are destroyed from the last to the first, so the writer goes before
  // the host it was given and before the folder it writes into.
  TempDir dir;
  FakeProgress host;
  CTemplateWriter writer{host};
};

// One call of WriteSection and the state expected right after it.
struct Step {
  const char* section;
  const CModelObject* obj;
  const char* name;
  int level;
  std::vector<std::string> slots;  // all five slots afterwards
  const char* current;             // mCurrentFile afterwards
};

// Checks the slots after every section and not just at the end, so a wrong step is reported where
// it happens. The slots come through a callback because this function is no member of the fixture.
void Walk(CTemplateWriter& writer, const std::vector<Step>& steps,
          const std::function<std::vector<std::string>()>& slots) {
  for (const Step& s : steps) {
    writer.WriteSection(s.section, s.obj, s.name, s.level);
    EXPECT_EQ(slots(), s.slots) << s.section << " " << s.name;
    EXPECT_EQ(writer.CurrentFile(), s.current) << s.section << " " << s.name;
  }
}

// A "#" section goes to the file of its own item and records it in the slot of its level. An "@"
// section empties its slot and joins the file of the nearest filled slot above it, or its own
// item's file when there is none.
const char* const kExampleTemplate[] = {"#StartProject", "P $Name%", "#StartClasses", "C", "#StartClass",
                                        "class $Name%", "@StartMember", " m $Name%", "@Parameter", "  p $Name%",
                                        "@EndMember", " /m $Name%", "#EndClass", "/class $Name%", "@EndClasses",
                                        "/C $Name%", "@EndProject", "/P $Name%"};

// Exchanges only the head of the EndClass section and keeps its body, so a test can choose between
// a file of its own ("#") and an inline section ("@").
std::shared_ptr<CStringList> ExampleTemplate(const char* endClassHead) {
  auto list = std::make_shared<CStringList>();
  for (const char* line : kExampleTemplate) list->Add(std::string(line) == "#EndClass" ? endClassHead : line);
  return list;
}

TEST_P(Routing, TheWorkedExampleFileByFile) {
  writer.SetTemplate(ExampleTemplate("#EndClass"));
  FakeObject lib{{"Name", std::string("Lib")}}, a{{"Name", std::string("A")}}, b{{"Name", std::string("B")}},
      m{{"Name", std::string("M")}}, x{{"Name", std::string("x")}};
  // The members and parameters are inline, so with slot 4 empty they land in slot 3, the class
  // file A. EndClasses empties slot 2 and falls back to slot 1, Lib. EndProject then empties slot
  // 1 and finds nothing above it, so it uses its own name, which is Lib again. Slot 3 keeps B to
  // the end, since only sections of level 3 touch it.
  Walk(writer,
       {
           {"StartProject", &lib, "Lib", 1, {"Lib", "", "", "", ""}, "Lib"},
           {"StartClasses", nullptr, "LibClasses", 2, {"Lib", "LibClasses", "", "", ""}, "LibClasses"},
           {"StartClass", &a, "A", 3, {"Lib", "LibClasses", "A", "", ""}, "A"},
           {"StartMember", &m, "M", 4, {"Lib", "LibClasses", "A", "", ""}, "A"},
           {"Parameter", &x, "x", 5, {"Lib", "LibClasses", "A", "", ""}, "A"},
           {"EndMember", &m, "M", 4, {"Lib", "LibClasses", "A", "", ""}, "A"},
           {"EndClass", &a, "A", 3, {"Lib", "LibClasses", "A", "", ""}, "A"},
           {"StartClass", &b, "B", 3, {"Lib", "LibClasses", "B", "", ""}, "B"},
           {"EndClass", &b, "B", 3, {"Lib", "LibClasses", "B", "", ""}, "B"},
           {"EndClasses", &lib, "LibClasses", 2, {"Lib", "", "B", "", ""}, "Lib"},
           {"EndProject", &lib, "Lib", 1, {"", "", "B", "", ""}, "Lib"},
       },
       [this] { return Slots(); });
  // Closing comes before the files are read, as written behind they may not be complete until
  // then.
  writer.CloseOutputFile();
  EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"A.htm", "B.htm", "Lib.htm", "LibClasses.htm"}));
  EXPECT_EQ(File("Lib.htm"), "P Lib\r\n/C Lib\r\n/P Lib\r\n");  // reopened and appended at its end
  EXPECT_EQ(File("LibClasses.htm"), "C\r\n");
  EXPECT_EQ(File("A.htm"), "class A\r\n m M\r\n  p x\r\n /m M\r\n/class A\r\n");
  EXPECT_EQ(File("B.htm"), "class B\r\n/class B\r\n");
  // Lib.htm was opened twice but is listed once.
  EXPECT_EQ(writer.Summary().files.size(), 4u);
  EXPECT_TRUE(writer.Summary().losses.empty());
}

// With "@EndClass" the closing text leaves the class's own file: slot 3 is emptied and slot 2,
// LibClasses, is the nearest one left.
TEST_P(Routing, AnInlineEndClassGoesToTheGroupFile) {
  writer.SetTemplate(ExampleTemplate("@EndClass"));
  FakeObject lib{{"Name", std::string("Lib")}}, a{{"Name", std::string("A")}};
  writer.WriteSection("StartProject", &lib, "Lib", 1);
  writer.WriteSection("StartClasses", nullptr, "LibClasses", 2);
  writer.WriteSection("StartClass", &a, "A", 3);
  writer.WriteSection("EndClass", &a, "A", 3);
  EXPECT_EQ(writer.LevelFile(3), "");
  writer.CloseOutputFile();
  EXPECT_EQ(File("LibClasses.htm"), "C\r\n/class A\r\n");
  EXPECT_EQ(File("A.htm"), "class A\r\n");
}

TEST_P(Routing, LevelEdgeCases) {
  // Project and parameter are inline here, while members and classes have files of their own, so
  // that slot 4 comes into play.
  writer.SetTemplate(Lines({"@StartProject", "own $Name%", "#StartMember", "member of $Class%", "#EndMember",
                            "end $Name%", "@Parameter", "param $Name%", "#StartClass", "class $Name%"}));
  FakeObject lib{{"Name", std::string("Lib")}}, a{{"Name", std::string("A")}}, b{{"Name", std::string("B")}},
      m1{{"Name", std::string("M")}, {"Class", std::string("A")}},
      m2{{"Name", std::string("M")}, {"Class", std::string("B")}}, x{{"Name", std::string("x")}};
  // An "@" section whose slots are all empty writes to its own item's file.
  writer.WriteSection("StartProject", &lib, "Lib", 1);
  EXPECT_EQ(writer.CurrentFile(), "Lib");
  writer.WriteSection("StartClass", &a, "A", 3);
  // "@Parameter" before any level-4 "#" section: slot 4 is empty, the class decides.
  writer.WriteSection("Parameter", &x, "x", 5);
  // Members of one name in two classes share one file.
  writer.WriteSection("StartMember", &m1, "M", 4);
  // EndMember has a "#" head too, but its name is that of the current file, so the text is added
  // to M.htm instead of starting it anew.
  writer.WriteSection("EndMember", &m1, "M", 4);
  // This changes slot 3 to B and leaves slot 4 at M, which decides where the next parameter goes.
  writer.WriteSection("StartClass", &b, "B", 3);
  // Slot 4 still names the last member's file: slots are never emptied when an item ends.
  writer.WriteSection("Parameter", &x, "x", 5);
  // M.htm is not begun again for the second class: its text follows what the first class and the
  // stray parameter left there.
  writer.WriteSection("StartMember", &m2, "M", 4);
  writer.CloseOutputFile();
  EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"A.htm", "B.htm", "Lib.htm", "M.htm"}));
  EXPECT_EQ(File("Lib.htm"), "own Lib\r\n");
  EXPECT_EQ(File("A.htm"), "class A\r\nparam x\r\n");
  EXPECT_EQ(File("B.htm"), "class B\r\n");
  EXPECT_EQ(File("M.htm"), "member of A\r\nend M\r\nparam x\r\nmember of B\r\n");
}

TEST_P(Routing, NamesThatDifferOnlyInCaseContinueTheCurrentFile) {
  writer.SetTemplate(Lines({"#StartClass", "class $Name%"}));
  FakeObject upper{{"Name", std::string("Item")}}, lower{{"Name", std::string("ITEM")}};
  writer.WriteSection("StartClass", &upper, "Item", 3);
  // "ITEM" folds to the same text as "Item", so no second file is made and the first spelling
  // stays the file's name. Without folding, a file system that tells case apart would hold two
  // files.
  writer.WriteSection("StartClass", &lower, "ITEM", 3);
  writer.CloseOutputFile();
  EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"Item.htm"});
  EXPECT_EQ(File("Item.htm"), "class Item\r\nclass ITEM\r\n");
}

TEST_P(Routing, MissingAndEmptySectionsChangeNothing) {
  writer.SetTemplate(Lines({"#StartProject", "p", "#StartClasses", "#StartClass", "c"}));
  FakeObject lib{{"Name", std::string("Lib")}};
  EXPECT_TRUE(writer.WriteSection("StartProject", &lib, "Lib", 1));
  // A head without lines counts as no section: the result is false, slot 2 stays empty, and Lib
  // remains both the current file and the open one.
  EXPECT_FALSE(writer.WriteSection("StartClasses", nullptr, "LibClasses", 2));  // empty body
  EXPECT_FALSE(writer.WriteSection("EndProject", &lib, "Lib", 1));              // no head
  EXPECT_EQ(writer.LevelFile(2), "");
  EXPECT_EQ(writer.CurrentFile(), "Lib");
  EXPECT_TRUE(writer.IsOutputFileOpen());
  EXPECT_TRUE(writer.CloseOutputFile());
  EXPECT_FALSE(writer.IsOutputFileOpen());
  EXPECT_EQ(writer.CurrentFile(), "Lib");  // closing keeps the name
}

TEST_P(Routing, AFileFromBeforeTheRunIsMadeNewThenContinued) {
  SetExtension("txt");
  // The old content must vanish at the first section of the run, while the second section must
  // append. Treating both alike would either keep "before" or lose "after".
  quorvex_test::WriteFile(dir.path() / "Lib.txt", "before\r\n");
  writer.SetTemplate(Lines({"#StartProject", "after", "@EndProject", "end"}));
  FakeObject lib{{"Name", std::string("Lib")}};
  writer.WriteSection("StartProject", &lib, "Lib", 1);
  writer.WriteSection("EndProject", &lib, "Lib", 1);
  writer.CloseOutputFile();
  EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"Lib.txt"});
  EXPECT_EQ(File("Lib.txt"), "after\r\nend\r\n");
}

TEST_P(Routing, ItemNamesNeverLeadOutOfTheOutputFolder) {
  writer.SetTemplate(Lines({"#StartClass", "$Name%"}));
  // Separators and control characters become "_", so "a/b/../../c" turns into "a_b_.._.._c". Dots
  // are replaced only when they are the whole name: "." gives "_" and ".." gives "__", but "../up"
  // keeps its dots as ".._up".
  for (const char* name : {"../up", "a\\b", ".", "..", "tab\there", "nul\x01", "a/b/../../c"}) {
    FakeObject obj{{"Name", std::string(name)}};
    writer.WriteSection("StartClass", &obj, name, 3);
  }
  writer.CloseOutputFile();
  EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{".._up.htm", "_.htm", "__.htm", "a_b.htm",
                                                           "a_b_.._.._c.htm", "nul_.htm", "tab_here.htm"}));
  // Only the file name is changed; the text inside still shows the item's name as it is.
  EXPECT_EQ(File(".._up.htm"), "../up\r\n");
  EXPECT_FALSE(fs::exists(dir.path().parent_path() / "up.htm"));
}

TEST_P(Routing, HostileExtensionsStayInTheOutputFolder) {
  // An unreadable project has an empty Name, so its file name is the
  // extension alone.
  const fs::path out = dir.path() / "a/b/out";
  // The folder lies three levels down, so that a path climbing out by "/../.." would still end
  // inside the temporary folder, where the search below finds it.
  fs::create_directories(out);
  SetFolder(out.string());
  writer.SetTemplate(Lines({"#StartProject", "p", "#StartClasses", "c"}));
  // Each extension gives two files, one named by the extension alone and one starting with
  // "Classes". For "a/b" the missing dot is added first and the slash replaced after it, giving
  // ".a_b" and "Classes.a_b". For "." the bare name is "." and becomes "_", while "Classes." is
  // left as it is.
  for (const char* ext : {"/../../x", "\\..\\y", "..", ".", "./", "a/b", ".\x1B]0;t\x07"}) {
    SetExtension(ext);
    writer.Run((dir.path() / "missing.vbp").string(), RunGroups{true, false, false});
  }
  // Collects the stray paths instead of counting them, so that a failure prints where they went.
  std::vector<std::string> elsewhere;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
    if (!entry.is_directory() && entry.path().parent_path() != out) elsewhere.push_back(entry.path().string());
  EXPECT_EQ(elsewhere, std::vector<std::string>{});
  // Seven runs of two files make fourteen names; no run removes the files of the one before.
  EXPECT_EQ(FilesIn(out), (std::vector<std::string>{"._", "._.._.._x", "._.._y", "._]0;t_", ".a_b", "Classes.",
                                                    "Classes..", "Classes._", "Classes._.._.._x", "Classes._.._y",
                                                    "Classes._]0;t_", "Classes.a_b", "_", "__"}));
}

TEST_P(Routing, ALossInAContinuedFileNamesTheFileThatIsOpen) {
  // Item.htm is on a full disk; the second name continues that file in
  // another letter case.
  std::string why;
  // Wraps the real folder so that only Item.htm meets the full disk.
  writer.UseFolder(std::make_shared<quorvex_test::FullDiskFolder>(OpenRunFolder(dir.str(), why),
                                                                  std::set<std::string>{"Item.htm"}));
  writer.SetTemplate(Lines({"#StartClass", "$Name%"}));
  // The second value is 100000 characters long and belongs to the item called "ITEM", whose
  // section must report the loss. The result of the first, short section is not tested.
  FakeObject upper{{"Name", std::string("Item")}}, lower{{"Name", std::string(100000, 'x')}};
  writer.WriteSection("StartClass", &upper, "Item", 3);
  ExpectLost(writer.WriteSection("StartClass", &lower, "ITEM", 3));
  writer.CloseOutputFile();
  const WriterSummary& summary = writer.Summary();
  ASSERT_FALSE(summary.losses.empty());
  EXPECT_EQ(summary.losses[0].section, "StartClass");
  // The number of losses is left open, but each must name Item.htm, the file that is really open,
  // and not ITEM.htm after the section's item.
  for (const WriterLoss& loss : summary.losses) {
    EXPECT_EQ(loss.file, (dir.path() / "Item.htm").string());
    EXPECT_EQ(loss.reason, std::strerror(ENOSPC));
  }
}

TEST_P(Routing, MarkupExtensionsEscapeValuesOnly) {
  writer.SetTemplate(Lines({"#StartClass", "<td title=\"$Name%\">$Description%</td>"}));
  FakeObject obj{{"Name", std::string("A")}, {"Description", std::string("<b> & \"q\"")}};
  // Mixes letter case and a missing dot, since neither may decide whether values are escaped.
  for (const char* ext : {".htm", ".HTML", "xhtml", ".Xml"}) {
    SetExtension(ext);
    EXPECT_TRUE(writer.EscapesValues()) << ext;
    // The tag and the quotes around the title come from the template and stay; only the inserted
    // values have their markup characters turned into entities.
    EXPECT_EQ(writer.ExpandLine("<td title=\"$Name%\">$Description%</td>", &obj),
              "<td title=\"A\">&lt;b&gt; &amp; &quot;q&quot;</td>");
  }
  SetExtension(".txt");
  EXPECT_FALSE(writer.EscapesValues());
  EXPECT_EQ(writer.ExpandLine("$Description%", &obj), "<b> & \"q\"");

  // Switching escaping off outweighs a markup extension. This writer skips Prepare because it only
  // expands a line and writes no file.
  WriterOptions off;
  off.escapeMarkup = false;
  off.extension = ".html";
  CTemplateWriter raw(host, off);
  EXPECT_EQ(raw.ExpandLine("<i>$Description%</i>", &obj), "<i><b> & \"q\"</i>");
}

TEST_P(Routing, OtherEncodingsThroughIconv) {
  FakeObject obj{{"Name", std::string("Größe €")}};
  // Uses a new writer for each encoding and a different file name each time, so that no call
  // continues the file of another. The file is closed before its bytes are read.
  auto writeWith = [&](const std::string& encoding, const std::string& file) {
    WriterOptions options;
    options.outputFolder = dir.str();
    options.encoding = encoding;
    CTemplateWriter w(host, options);
    Prepare(w);
    w.SetTemplate(Lines({"#StartClass", "$Name%"}));
    w.WriteSection("StartClass", &obj, file, 3);
    w.CloseOutputFile();
    return File(file + ".htm");
  };
  // The literal is split before "e" because that letter is a hexadecimal digit and would otherwise
  // be read as part of the escape \x9F.
  EXPECT_EQ(writeWith("", "utf8"), "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC\r\n");
  EXPECT_EQ(writeWith("ISO-8859-1", "latin1"), "Gr\xF6\xDF" "e ?\r\n");  // no euro sign in Latin-1
  // The length is given because the text holds zero bytes, which would end a plain literal early.
  // Nine characters of two bytes make 18, low byte first: the euro sign U+20AC is AC 20.
  EXPECT_EQ(writeWith("UTF-16LE", "utf16"), std::string("G\0r\0\xF6\0\xDF\0e\0 \0\xAC\x20\r\0\n\0", 18));
  EXPECT_TRUE(IsKnownEncoding("windows-1252"));
  EXPECT_TRUE(IsKnownEncoding("utf8"));
  EXPECT_FALSE(IsKnownEncoding("no-such-encoding"));
}

TEST_P(Routing, AContinuedFileHoldsOneByteOrderMark) {
  WriterOptions options;
  options.outputFolder = dir.str();
  // The plain name "UTF-16" fixes no byte order, so the converter begins its output with a mark,
  // which "UTF-16LE" above does not.
  options.encoding = "UTF-16";
  CTemplateWriter w(host, options);
  Prepare(w);
  w.SetTemplate(Lines({"#StartProject", "a", "#StartClasses", "b", "@EndProject", "c"}));
  FakeObject lib{{"Name", std::string("Lib")}};
  w.WriteSection("StartProject", &lib, "Lib", 1);
  // Moves the writer to another file, so that the next section has to open Lib.htm a second time,
  // with the chance of a second mark.
  w.WriteSection("StartClasses", nullptr, "LibClasses", 2);
  w.WriteSection("EndProject", &lib, "Lib", 1);  // Lib reopened and continued
  w.CloseOutputFile();
  std::string bytes = File("Lib.htm");
  ASSERT_GE(bytes.size(), 2u);
  std::string bom = bytes.substr(0, 2);
  // Either byte order is accepted, as the choice is the converter's.
  EXPECT_TRUE(bom == "\xFF\xFE" || bom == "\xFE\xFF");
  // The six characters are a, CR, LF, c, CR and LF, so the file has 2 + 12 = 14 bytes; a second
  // mark would make it 16.
  EXPECT_EQ(bytes.size(), 2u + 2 * 6);  // one mark, then "a\r\nc\r\n" in two bytes a character
  EXPECT_EQ(bytes.find(bom, 2), std::string::npos);
}

TEST_P(Routing, AFileThatCannotBeOpenedCostsItsSectionsOnly) {
  writer.SetTemplate(Lines({"#StartClass", "class $Name%", "@EndClass", "end $Name%"}));
  fs::create_directory(dir.path() / "Blocked.htm");  // a folder where the file should be
  FakeObject blocked{{"Name", std::string("Blocked")}}, fine{{"Name", std::string("Fine")}};
  ExpectLost(writer.WriteSection("StartClass", &blocked, "Blocked", 3));
  // The name becomes current although nothing was opened, and that is how the next section for it
  // is recognized.
  EXPECT_EQ(writer.CurrentFile(), "Blocked");
  // Written behind, the first attempt may still be waiting. It has to fail before the obstacle is
  // removed below, or it would succeed and the test would show nothing.
  writer.WaitForWrites();
  // No new attempt for the same name, even though it would now succeed.
  fs::remove(dir.path() / "Blocked.htm");
  ExpectLost(writer.WriteSection("EndClass", &blocked, "Blocked", 3));  // slot 3 emptied: the item's own name
  EXPECT_FALSE(fs::exists(dir.path() / "Blocked.htm"));
  // A different name gets a fresh attempt, so the loss stays with the blocked item.
  EXPECT_TRUE(writer.WriteSection("StartClass", &fine, "Fine", 3));
  writer.CloseOutputFile();
  EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"Fine.htm"});
  EXPECT_EQ(File("Fine.htm"), "class Fine\r\n");
  const WriterSummary& summary = writer.Summary();
  // One loss for each section, in the order they were written, and the blocked file is missing
  // from the list of files.
  ASSERT_EQ(summary.losses.size(), 2u);
  EXPECT_EQ(summary.losses[0].section, "StartClass");
  EXPECT_EQ(summary.losses[0].file, (dir.path() / "Blocked.htm").string());
  EXPECT_FALSE(summary.losses[0].reason.empty());
  EXPECT_EQ(summary.losses[1].section, "EndClass");
  EXPECT_EQ(summary.files, std::vector<std::string>{(dir.path() / "Fine.htm").string()});
}

// Writing a section does not create the output folder, so each section is lost and no file is
// listed.
TEST_P(Routing, AMissingOutputFolderLosesEverySection) {
  SetFolder((dir.path() / "missing").string());
  writer.SetTemplate(Lines({"#StartProject", "p", "@EndProject", "e"}));
  FakeObject lib{{"Name", std::string("Lib")}};
  writer.WriteSection("StartProject", &lib, "Lib", 1);
  writer.WriteSection("EndProject", &lib, "Lib", 1);
  EXPECT_FALSE(writer.IsOutputFileOpen());
  EXPECT_EQ(writer.Summary().losses.size(), 2u);
  EXPECT_TRUE(writer.Summary().files.empty());
}

// Bool() supplies false and true, and the names given here show in the test's name which of the
// two modes failed.
INSTANTIATE_TEST_SUITE_P(WrittenHereAndBehind, Routing, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Behind" : "Here"; });

}  // namespace
