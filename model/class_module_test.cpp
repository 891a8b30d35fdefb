/*
 * Runs the class collection and its classes against small project and source files written to a
 * temporary directory. Load writes the project file, opens it through a CProject and refreshes the
 * collection, which yields objects for class, control, page and document lines. The source file
 * behind an object is read only when that object is refreshed, so the tests list first, refresh
 * single classes next, and then compare names, kinds, instancing, descriptions and the project's
 * warnings. Loaded carries the project and its collection through a test and cleans the project up
 * when the scope ends.
 */
#include "model/class_module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/member.h"
#include "model/project.h"
#include "temp_dir.h"

using namespace quorvex;

namespace {

using quorvex_test::TempDir;
using quorvex_test::WriteFile;

// The destructor body runs before the members are released, so CleanUp is called while this object
// still holds both the project and the collection.
struct Loaded {
  std::shared_ptr<CProject> project;
  std::shared_ptr<NClasses> classes;
  ~Loaded() {
    if (project) project->CleanUp();
  }
};

// Fills the caller's object in place. A copied Loaded would share the project, and the first of
// the two to be destroyed would clean it up under the other.
void Load(Loaded& loaded, const TempDir& dir, const std::string& vbp) {
  WriteFile(dir / "P.vbp", vbp);
  loaded.project = std::make_shared<CProject>();
  loaded.project->ConstructObject(dir / "P.vbp");
  loaded.classes = loaded.project->Classes();
  loaded.classes->Refresh();
}

// The keyword matches in either case, but not on an indented line, and a line without a semicolon
// gives no class. The name keeps its blanks, the file name loses them, and text after a second
// semicolon is dropped.
TEST(Classes, ClassLinesOfTheProjectFile) {
  TempDir dir;
  // The project file spells this path "Sub\CB.cls"; the expected path below has the directory and
  // letter case created here.
  WriteFile(dir.path() / "sub" / "cb.cls", "");
  Loaded loaded;
  Load(loaded, dir,
       "Type=OleDll\r\n"
       "Class=CA; CA.cls\r\n"
       "class=CB;   Sub\\CB.cls  ; extra\r\n"
       "Class=NoSemicolon\r\n"
       "Module=MA; MA.bas\r\n"
       " Class=Indented; X.cls\r\n"
       "Class= Spaced ;C.cls\r\n"
       "Class=; Empty.cls\r\n");
  std::vector<std::string> found;
  for (const auto& c : *loaded.classes) found.push_back(c->Name() + "|" + c->File());
  EXPECT_EQ(found, (std::vector<std::string>{"CA|" + (dir / "CA.cls"), "CB|" + (dir / "sub/cb.cls"),
                                              " Spaced |" + (dir / "C.cls"), "|"}));
  // A class whose line names it becomes the parent of its member collection. The fourth one, from
  // "Class=;", is listed too, but with no name, no file and no parent for its members.
  EXPECT_EQ(loaded.classes->Item(1)->Members()->Parent(), loaded.classes->Item(1));
  EXPECT_EQ(loaded.classes->Item(4)->Members()->Parent(), nullptr);
  EXPECT_EQ(loaded.classes->Parent(), loaded.project);
}

// A control, page or document is read like a class: its form description
// is passed over however long, its name is its VB_Name (else the file's),
// and it is MultiUse when exposed, Private when not.
TEST(Classes, ControlsPagesAndDocumentsAreReadLikeClasses) {
  TempDir dir;
  std::string form = "VERSION 5.00\r\nObject = \"{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0\"; \"MSCOMCTL.OCX\"\r\n"
                     "Object = \"{F9043C88-F6F2-101A-A3C9-08002B2F49FB}#1.2#0\"; \"COMDLG32.OCX\"\r\n"
                     "Begin VB.UserControl ctlGauge \r\n   ClientHeight = 100\r\n";
  for (int k = 0; k < 40; ++k) form += "   Begin VB.Label l" + std::to_string(k) + "\r\n      Caption = \"x\"\r\n   End\r\n";
  form += "End\r\nAttribute VB_Name = \"ctlGauge\"\r\nAttribute VB_Exposed = True\r\n"
          "Attribute VB_Description = \"A gauge\"\r\nEvent Changed()\r\nPublic Property Get Value() As Long\r\n";
  WriteFile(dir / "Gauge.ctl", form);
  // The page is not exposed, hence Private (1) in the expected list.
  WriteFile(dir / "Page.pag", "VERSION 5.00\r\nBegin VB.PropertyPage ppGauge\r\nEnd\r\n"
                              "Attribute VB_Name = \"ppGauge\"\r\nAttribute VB_Exposed = False\r\n");
  // With no VB_Name line the document takes its name from the file, Doc.dob giving "Doc".
  WriteFile(dir / "Doc.dob", "VERSION 5.00\r\nBegin VB.UserDocument\r\nEnd\r\n");
  WriteFile(dir / "CA.cls", "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
                            "Attribute VB_Name = \"CA\"\r\nAttribute VB_Creatable = True\r\n"
                            "Attribute VB_Exposed = True\r\n");
  Loaded loaded;
  // The module line and the empty "UserControl=" line add no item, so four remain, in the order of
  // the project file rather than grouped by kind.
  Load(loaded, dir, "Type=Control\r\nUserControl=Gauge.ctl\r\nClass=CA; CA.cls\r\nPropertyPage=Page.pag\r\n"
                    "Module=M; M.bas\r\nUserDocument=Doc.dob\r\nUserControl=\r\n");
  std::vector<std::string> found;
  for (const auto& c : *loaded.classes) {
    // Kind of instancing, description and the VB_Name come from the source file, so each class is
    // refreshed before it is compared.
    c->Refresh();
    found.push_back(c->Name() + "|" + c->Kind() + "|" + std::to_string(c->Instancing()) + "|" + c->Description());
  }
  // The control is MultiUse (5) on its VB_Exposed line alone, while the class reaches 5 through
  // MultiUse, VB_Creatable and VB_Exposed together.
  EXPECT_EQ(found, (std::vector<std::string>{"ctlGauge|UserControl|5|A gauge", "CA|Class|5|", "ppGauge|PropertyPage|1|",
                                              "Doc|UserDocument|1|"}));
  EXPECT_EQ(loaded.classes->Item(1)->GetPropertyText("kind"), "UserControl");
  auto members = loaded.classes->Item(1)->Members();
  members->Refresh();
  // The event and the Property Get count as two members, although the file ends before any End
  // Property.
  ASSERT_EQ(members->Count(), 2);
  EXPECT_EQ(members->Item(1)->Signature(), "Event Changed()");
  std::vector<std::string> warned;
  for (const auto& w : loaded.project->Warnings()) warned.push_back(w.text);
  // Only the document lacks attributes after its form description, so it alone is warned about.
  ASSERT_EQ(warned.size(), 1u);
  EXPECT_NE(warned[0].find("after its form description); class \"Doc\""), std::string::npos) << warned[0];
}

// Neither CA.cls nor CB.cls is written: listing the classes needs the project file only. Refresh
// clears before it loads, so a second one still counts two.
TEST(Classes, CollectionBehaviour) {
  TempDir dir;
  Loaded loaded;
  Load(loaded, dir, "Class=CA; CA.cls\r\nClass=CB; CB.cls\r\n");
  loaded.classes->Refresh();
  EXPECT_EQ(loaded.classes->Count(), 2);
  auto first = loaded.classes->Item(1);
  EXPECT_EQ(loaded.classes->Item(0), nullptr);
  EXPECT_EQ(loaded.classes->Item(3), nullptr);
  EXPECT_EQ(loaded.classes->Item("CA"), nullptr);
  loaded.classes->Refresh();
  EXPECT_NE(loaded.classes->Item(1), first);  // new objects; the old one stays valid
  EXPECT_EQ(first->Name(), "CA");
  // Clear drops the items but keeps the owner; CleanUp drops the owner as well, after which
  // Refresh has no source to read and leaves the collection empty.
  loaded.classes->Clear();
  EXPECT_EQ(loaded.classes->Count(), 0);
  EXPECT_EQ(loaded.classes->Parent(), loaded.project);
  loaded.classes->CleanUp();
  EXPECT_EQ(loaded.classes->Parent(), nullptr);
  loaded.classes->Refresh();
  EXPECT_EQ(loaded.classes->Count(), 0);

  // A collection that was never attached answers like an empty one.
  NClasses fresh;
  EXPECT_EQ(fresh.Count(), 0);
  EXPECT_EQ(fresh.Item(1), nullptr);
  EXPECT_EQ(fresh.Parent(), nullptr);
}

// One case: the lines written to CA.cls and the instancing that must follow from them.
struct Header {
  std::vector<const char*> lines;
  InstancingConstants instancing;
};

// A class is Private unless exposed, and PublicNotCreatable when exposed but not creatable. When
// it is both, "MultiUse = -1" chooses multi use over single use, and VB_GlobalNameSpace chooses
// the global form of either. The order of the lines and their letter case do not matter, and a -1
// on the line after "MultiUse = 0" does not count for it.
TEST(Classes, InstancingFromTheHeader) {
  const Header cases[] = {
      {{"Attribute VB_Exposed = False", "Attribute VB_Creatable = True"}, clsPrivate},
      {{"Attribute VB_Exposed = True", "Attribute VB_Creatable = False"}, clsPublicNotCreatable},
      {{"Attribute VB_Exposed = True", "Attribute VB_Creatable = True"}, clsSingleUse},
      {{"Attribute VB_GlobalNameSpace = True", "Attribute VB_Creatable = True", "Attribute VB_Exposed = True"},
       clsGlobalSingleUse},
      {{"  MultiUse = -1  'True", "Attribute VB_Creatable = True", "Attribute VB_Exposed = True"}, clsMultiUse},
      {{"  MultiUse = -1  'True", "Attribute VB_GlobalNameSpace = True", "Attribute VB_Creatable = TRUE",
        "attribute vb_exposed = true"},
       clsGlobalMultiUse},
      {{"  MultiUse = 0", "' -1", "Attribute VB_Creatable = True", "Attribute VB_Exposed = True"}, clsSingleUse},
      {{"Attribute VB_Exposed=True", "Attribute VB_Creatable = True"}, clsPrivate},  // value not where VB writes it
      {{}, clsPrivate},
  };
  TempDir dir;
  for (const auto& c : cases) {
    std::string content;
    for (const char* line : c.lines) content += std::string(line) + "\r\n";
    WriteFile(dir / "CA.cls", content);
    // A new project for each case, so no class carries over what an earlier header gave; only the
    // directory is shared and CA.cls overwritten.
    Loaded loaded;
    Load(loaded, dir, "Class=CA; CA.cls\r\n");
    auto cls = loaded.classes->Item(1);
    EXPECT_EQ(cls->Instancing(), 0);  // nothing read before Refresh
    EXPECT_TRUE(cls->Refresh());
    EXPECT_EQ(cls->Instancing(), c.instancing) << content;
  }
}

TEST(Classes, OnlyTheFirstTwentyLinesAreTheHeader) {
  TempDir dir;
  std::string content;
  for (int i = 0; i < 20; ++i) content += "'\r\n";
  WriteFile(dir / "CA.cls", content + "Attribute VB_Exposed = True\r\nAttribute VB_Creatable = True\r\n");
  Loaded loaded;
  Load(loaded, dir, "Class=CA; CA.cls\r\n");
  loaded.classes->Item(1)->Refresh();
  EXPECT_EQ(loaded.classes->Item(1)->Instancing(), clsPrivate);
}

TEST(Classes, DescriptionFromTheHeader) {
  TempDir dir;
  // The last of several description lines wins, a doubled quote stands for one, and the equals
  // sign inside the text does not cut it short.
  WriteFile(dir / "CA.cls",
            "Attribute VB_Exposed = True\r\n"
            "Attribute VB_Description = \"Old\"\r\n"
            "Attribute VB_Description = \"A \"\"circle\"\" = round\"\r\n");
  Loaded loaded;
  Load(loaded, dir, "Class=CA; CA.cls\r\n");
  auto cls = loaded.classes->Item(1);
  cls->Refresh();
  EXPECT_EQ(cls->Description(), "A \"circle\" = round");
  WriteFile(dir / "CA.cls", "Attribute VB_Exposed = True\r\n");
  cls->Refresh();
  EXPECT_EQ(cls->Description(), "A \"circle\" = round");  // kept when the line is gone
  WriteFile(dir / "CA.cls", "Attribute VB_Description = \"New\"\r\n");
  cls->Refresh();
  EXPECT_EQ(cls->Description(), "New");
  // An empty description that is written replaces the old text, unlike a missing line, which
  // leaves it alone.
  WriteFile(dir / "CA.cls", "Attribute VB_Description = \"\"\r\n");
  cls->Refresh();
  EXPECT_EQ(cls->Description(), "");
  WriteFile(dir / "CA.cls",
            "Attribute VB_Exposed = True\r\nAttribute VB_Description = \"A \"\"circle\"\" = round\"\r\n");
  cls->Refresh();
  EXPECT_EQ(cls->Description(), "A \"circle\" = round");
  // Without its file the class falls back to Private from the exposed state just read, while the
  // description stays as last read.
  std::filesystem::remove(dir / "CA.cls");
  cls->Refresh();
  EXPECT_EQ(cls->Instancing(), clsPrivate);
  // Property names are matched without regard to letter case, and numbers come back as text.
  EXPECT_EQ(cls->GetPropertyText("description"), "A \"circle\" = round");
  EXPECT_EQ(cls->GetPropertyText("INSTANCING"), "1");
  EXPECT_EQ(cls->GetPropertyText("Name"), "CA");
  EXPECT_EQ(cls->GetPropertyText("File"), dir / "CA.cls");
  EXPECT_TRUE(std::holds_alternative<PropertyObject>(cls->GetProperty("members")));
}

// A file named again is documented again, with a warning at each line
// that names it once more, pointing to the first (the path as resolved,
// letter case found on disk; standard modules are no classes).
TEST(Classes, AFileNamedAgainIsWarnedAboutAtEachRepeat) {
  TempDir dir;
  WriteFile(dir / "CA.cls", "");
  WriteFile(dir / "CB.cls", "");
  Loaded loaded;
  Load(loaded, dir,
       "Class=CA; CA.cls\r\n"
       "Class=CB; CB.cls\r\n"
       "Class=CA2; ca.cls\r\n"
       "Module=M; CA.cls\r\n"
       "Class=CB2; CB.cls\r\n"
       "Class=CA3; CA.cls\r\n");
  // Repeats are listed as classes of their own: five class lines, five items, with the module line
  // left out.
  EXPECT_EQ(loaded.classes->Count(), 5);
  std::vector<std::string> warnings;
  for (const auto& w : loaded.project->Warnings()) warnings.push_back(std::to_string(w.line) + ": " + w.text);
  std::vector<std::string> expected;
  // Where the resolver gives the letter case found on disk, "ca.cls" is that same file.
  if (loaded.classes->Item(3)->File() == loaded.classes->Item(1)->File())
    expected.push_back("3: class file \"ca.cls\" is named again (first on line 1); it is documented once more");
  expected.push_back("5: class file \"CB.cls\" is named again (first on line 2); it is documented once more");
  expected.push_back("6: class file \"CA.cls\" is named again (first on line 1); it is documented once more");
  EXPECT_EQ(warnings, expected);
}

// What a class shares with the other classes of its reading (its name and
// path in the project file, its description) stays with it when the client
// keeps it alone.
TEST(Classes, AClassKeptAloneKeepsWhatItRead) {
  TempDir dir;
  WriteFile(dir / "CA.cls", "Attribute VB_Name = \"CA\"\r\nAttribute VB_Description = \"Round\"\r\n");
  WriteFile(dir / "Ctl.ctl",
            "VERSION 5.00\r\nBegin VB.UserControl Ctl\r\nEnd\r\nAttribute VB_Name = \"Knob\"\r\n"
            "Attribute VB_Description = \"Turns\"\r\nImplements IKnob\r\n");
  // Declared outside the inner block, so the classes outlive the project, which Loaded cleans up
  // and releases at the block's end.
  std::vector<std::shared_ptr<CClass>> kept;
  {
    Loaded loaded;
    Load(loaded, dir, "Name=\"Lib\"\r\nClass=CA; CA.cls\r\nUserControl=Ctl.ctl\r\n");
    for (const auto& c : *loaded.classes) {
      c->Refresh();
      kept.push_back(c);
    }
  }
  std::vector<std::string> found;
  // Nothing is refreshed here: each value must come from what the class kept, including the "Lib"
  // of its ProgID, which was read from the project file. The control answers with its VB_Name
  // "Knob", not the file's "Ctl".
  for (const auto& c : kept)
    found.push_back(c->Name() + "|" + c->Kind() + "|" + c->Description() + "|" + c->ProgID() + "|" + c->File() + "|" +
                    c->Implements());
  EXPECT_EQ(found, (std::vector<std::string>{"CA|Class|Round|Lib.CA|" + (dir / "CA.cls") + "|",
                                             "Knob|UserControl|Turns|Lib.Knob|" + (dir / "Ctl.ctl") + "|IKnob"}));
}

}  // namespace
