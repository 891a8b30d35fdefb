/*
 * Binds projects to files written in a temporary folder and checks what they report, when they
 * read the disk and what ends with CleanUp. Several tests rewrite a file under a bound project: an
 * unchanged answer then shows a value kept from an earlier reading, a changed one shows a new
 * reading. The order of writing, refreshing and asking is therefore part of each check. Projects
 * are made with make_shared because the collections hand their parent back as a shared pointer.
 */
#include "model/project.h"

#include <gtest/gtest.h>

#include "model/class_module.h"
#include "model/enumeration.h"
#include "model/member.h"
#include "model/parameter.h"
#include "model/structure.h"
#include "temp_dir.h"

using namespace quorvex;

namespace {

using quorvex_test::TempDir;
using quorvex_test::WriteFile;

// Each call makes a new project, since a bound one keeps the first name it read. The file name
// matters too: without a usable title or name line, its part before the extension is the result.
std::string NameOf(const TempDir& dir, const std::string& fileName, const std::string& content) {
  WriteFile(dir / fileName, content);
  auto project = std::make_shared<CProject>();
  project->ConstructObject(dir / fileName);
  return project->Name();
}

TEST(Project, NameFromTheProjectFile) {
  struct Case {
    const char* content;
    const char* name;
  };
  // The rows fix the order of choice and the tidying: a title wins even when the name line comes
  // first, an empty title gives way to the name, outer spaces go and inner ones stay, and quotes
  // inside the title are dropped.
  const Case cases[] = {
      {"Type=OleDll\r\nTitle=\"Geometry\"\r\nName=\"Geo\"\r\n", "Geometry"},
      {"TITLE=\"Upper\"\r\n", "Upper"},
      {"Title=\" Two  Words \"\r\n", "Two  Words"},
      {"Title=\"say \"\"hi\"\"\"\r\n", "say hi"},
      {"Title=First\r\nTitle=Second\r\n", "First"},
      {"Title =\"Spaced\"\r\n", "=Spaced"},
      {"Title=\"Grün\"", "Grün"},
      {"Name=\"FromName\"\r\n", "FromName"},
      {"Name= Plain \r\nTitle=\"Later\"\r\n", "Later"},
      {"Type=OleDll\r\n", "Fallback"},
      {"Title=\"\"\r\nName=\"Named\"\r\n", "Named"},
      {"", "Fallback"},
  };
  TempDir dir;
  for (const auto& c : cases) EXPECT_EQ(NameOf(dir, "Fallback.vbp", c.content), c.name) << c.content;
  // The bytes FC and DF are the Windows-1252 codes of the two non-ASCII letters. The literal is
  // split before the "e" because a hex escape takes every hex digit that follows, so the "e" would
  // become part of it.
  EXPECT_EQ(NameOf(dir, "Windows1252.vbp", "Title=\"Gr\xFC\xDF" "e\"\r\n"), "Grüße");
}

TEST(Project, LibraryTypeDescriptionAndVersion) {
  TempDir dir;
  WriteFile(dir / "P.vbp", "Type=Control\r\nTitle=\"Gauges\"\r\nName=\"GaugeLib\"\r\n"
                           "Description=\"Gauges \"\"and\"\" dials\"\r\nMajorVer=2\r\nMinorVer=10\r\nRevisionVer=7\r\n");
  WriteFile(dir / "Q.vbp", "Type=OleExe\r\nMajorVer=3\r\n");
  auto p = std::make_shared<CProject>();
  p->ConstructObject(dir / "P.vbp");
  EXPECT_EQ(p->LibraryName(), "GaugeLib");
  EXPECT_EQ(p->ProjectType(), "Control");
  // Unlike in a title, a doubled quote inside a description comes back as one quote.
  EXPECT_EQ(p->Description(), "Gauges \"and\" dials");
  EXPECT_EQ(p->Version(), "2.10.7");
  EXPECT_EQ(p->GetPropertyText("libraryname"), "GaugeLib");
  // Binding the same object to Q must drop the settings read from P: the description is now empty,
  // not the one about gauges.
  p->ConstructObject(dir / "Q.vbp");
  EXPECT_EQ(p->GetPropertyText("ProjectType"), "OleExe");
  EXPECT_EQ(p->GetPropertyText("Version"), "3.0.0") << "a missing part is 0";
  EXPECT_EQ(p->GetPropertyText("Description"), "");
}

TEST(Project, NameIsReadOncePerBinding) {
  TempDir dir;
  WriteFile(dir / "P.vbp", "Title=\"One\"\r\n");
  auto project = std::make_shared<CProject>();
  project->ConstructObject(dir / "P.vbp");
  EXPECT_EQ(project->Name(), "One");
  // The new title is on disk, but the name read before it stays until ConstructObject binds the
  // project again.
  WriteFile(dir / "P.vbp", "Title=\"Two\"\r\n");
  EXPECT_EQ(project->Name(), "One");
  project->ConstructObject(dir / "P.vbp");
  EXPECT_EQ(project->Name(), "Two");
}

TEST(Project, BindingReadsNothingAndKeepsThePathAsGiven) {
  auto project = std::make_shared<CProject>();
  EXPECT_FALSE(project->ConstructObject(""));
  EXPECT_EQ(project->File(), "");
  EXPECT_EQ(project->Classes()->Parent(), nullptr);
  // The leading space shows that the path is neither trimmed nor checked: binding succeeds
  // although there is no such file.
  EXPECT_TRUE(project->ConstructObject(" /no/such/Folder/Missing.vbp"));
  EXPECT_EQ(project->File(), " /no/such/Folder/Missing.vbp");
  EXPECT_EQ(project->Folder(), " /no/such/Folder");
  // A file that cannot be read gives an empty name, not "Missing"; the file name stands in only
  // when the file was read, as with the empty content in the name cases.
  EXPECT_EQ(project->Name(), "");
  EXPECT_EQ(project->Classes()->Parent(), project);
  EXPECT_EQ(project->Structures()->Parent(), project);
  EXPECT_EQ(project->Enums()->Parent(), project);
  project->Classes()->Refresh();
  EXPECT_EQ(project->Classes()->Count(), 0);
}

// While readings are held, each file is read once: changes made to the files
// in between are seen only after letting go, and the same items come back.
TEST(Project, HeldReadingsAreReadOnceAndLetGoReadsAgain) {
  TempDir dir;
  WriteFile(dir / "P.vbp", "Class=CA; CA.cls\r\nName=\"Lib\"\r\n");
  const std::string head = "Attribute VB_Name = \"CA\"\r\nAttribute VB_Exposed = True\r\n";
  WriteFile(dir / "CA.cls", head + "Attribute VB_Description = \"First.\"\r\nImplements IOne\r\n" +
                                "Public Sub Go()\r\nEnd Sub\r\nPublic Type Point\r\n  X As Long\r\nEnd Type\r\n" +
                                "Public Enum E\r\n  A = 1\r\nEnd Enum\r\n");
  auto project = std::make_shared<CProject>();
  project->ConstructObject(dir / "P.vbp");
  // The hold begins before the first Refresh, so that the readings below are the ones kept.
  project->HoldReadings(true);
  auto classes = project->Classes();
  classes->Refresh();
  auto cls = classes->Item(1);
  cls->Refresh();
  project->Enums()->Refresh();
  project->Structures()->Refresh();
  const auto structure = project->Structures()->Item(1);
  const auto enumeration = project->Enums()->Item(1);
  // The items are used through their pointers from here on, so the test stops if one is null.
  ASSERT_TRUE(cls && structure && enumeration);
  EXPECT_EQ(cls->Implements(), "IOne");
  // Asking now fixes the library name for this binding, which the last check of this test relies
  // on.
  EXPECT_EQ(project->LibraryName(), "Lib");

  WriteFile(dir / "P.vbp", "Class=CA; CA.cls\r\nClass=CB; CB.cls\r\nName=\"Other\"\r\n");
  WriteFile(dir / "CA.cls", head + "Attribute VB_Description = \"Second.\"\r\nImplements ITwo\r\n" +
                                "Public Sub Go()\r\nEnd Sub\r\nPublic Sub Stop()\r\nEnd Sub\r\n");
  classes->Refresh();
  cls->Refresh();
  project->Structures()->Refresh();
  project->Enums()->Refresh();
  EXPECT_EQ(classes->Count(), 1);
  // This compares pointers, not contents: a second Refresh under the hold must give back the very
  // same class object.
  EXPECT_EQ(classes->Item(1), cls);
  EXPECT_EQ(cls->Description(), "First.");
  EXPECT_EQ(cls->Implements(), "IOne");
  EXPECT_EQ(project->Structures()->Item(1), structure);
  EXPECT_EQ(project->Enums()->Item(1), enumeration);
  // The members are asked for only after the file was rewritten with two methods, so a count of 1
  // can come only from the text read earlier.
  cls->Members()->Refresh();
  EXPECT_EQ(cls->Members()->Count(), 1);  // from the one reading of the file

  project->HoldReadings(false);
  classes->Refresh();
  EXPECT_EQ(classes->Count(), 2);
  cls = classes->Item(1);
  cls->Refresh();
  EXPECT_EQ(cls->Description(), "Second.");
  EXPECT_EQ(cls->Implements(), "ITwo");
  // The programmatic identifier uses the name line as it is now, "Other", while LibraryName still
  // gives "Lib" from the settings kept since the binding.
  EXPECT_EQ(cls->ProgID(), "Other.CA");
  cls->Members()->Refresh();
  EXPECT_EQ(cls->Members()->Count(), 2);
  project->Structures()->Refresh();
  project->Enums()->Refresh();
  // The second text of CA.cls declares no type and no enumeration, so a real new reading leaves
  // both collections empty.
  EXPECT_EQ(project->Structures()->Count(), 0);
  EXPECT_EQ(project->Enums()->Count(), 0);
  EXPECT_EQ(project->LibraryName(), "Lib");  // the settings are read once per binding
}

TEST(Project, CleanUpBreaksEveryParentLink) {
  TempDir dir;
  WriteFile(dir / "P.vbp", "Class=CA; CA.cls\r\n");
  // The class is marked as exposed because types and enumerations are collected from exposed class
  // files.
  WriteFile(dir / "CA.cls",
            "Attribute VB_Exposed = True\r\nPublic Sub Go(ByVal x As Long)\r\n"
            "Public Type Point\r\n  X As Long\r\nEnd Type\r\nPublic Enum E\r\n  A\r\nEnd Enum\r\n");
  auto project = std::make_shared<CProject>();
  project->ConstructObject(dir / "P.vbp");
  auto classes = project->Classes();
  classes->Refresh();
  auto members = classes->Item(1)->Members();
  members->Refresh();
  auto parameters = members->Item(1)->Parameters();
  parameters->Refresh();
  project->Structures()->Refresh();
  project->Enums()->Refresh();
  // Without these counts the zeros expected after CleanUp would prove nothing, and Item(1) below
  // needs a structure to return.
  ASSERT_EQ(parameters->Count(), 1);
  ASSERT_EQ(project->Structures()->Count(), 1);
  auto elements = project->Structures()->Item(1)->Elements();
  auto constants = project->Enums()->Item(1)->Constants();
  elements->Refresh();
  constants->Refresh();

  // The weak pointer shows at the end whether anything still owns the project. The collections
  // held here outlive it, so a strong link upwards from one of them would keep it alive.
  std::weak_ptr<CProject> weak = project;
  project->CleanUp();
  EXPECT_EQ(project->Classes(), nullptr);
  EXPECT_EQ(project->Structures(), nullptr);
  EXPECT_EQ(project->Enums(), nullptr);
  EXPECT_EQ(parameters->Parent(), nullptr);
  EXPECT_EQ(parameters->Count(), 0);
  EXPECT_EQ(members->Parent(), nullptr);
  EXPECT_EQ(members->Count(), 0);
  EXPECT_EQ(elements->Parent(), nullptr);
  EXPECT_EQ(constants->Parent(), nullptr);
  // CA.cls is still on disk with its method, yet a Refresh after CleanUp must not read it.
  members->Refresh();
  EXPECT_EQ(members->Count(), 0);
  project->CleanUp();  // a second clean-up finds nothing to do
  project.reset();
  EXPECT_TRUE(weak.expired());
}

TEST(Project, PropertiesByName) {
  TempDir dir;
  WriteFile(dir / "P.vbp", "Title=\"Shapes\"\r\n");
  auto project = std::make_shared<CProject>();
  project->ConstructObject(dir / "P.vbp");
  EXPECT_EQ(project->GetPropertyText("name"), "Shapes");
  EXPECT_EQ(project->GetPropertyText("FILE"), dir / "P.vbp");
  EXPECT_EQ(project->GetPropertyText("Folder"), dir.str());
  // A collection is offered as an object property, and property names are matched without regard
  // to letter case.
  EXPECT_TRUE(std::holds_alternative<PropertyObject>(project->GetProperty("classes")));
  EXPECT_EQ(project->GetPropertyText("Structures"), std::nullopt);
  // The title is published under "Name" only. Asking for "Title" gives no value at all, which
  // differs from the empty text a project without a description line gives.
  EXPECT_EQ(project->GetPropertyText("Title"), std::nullopt);
}

}  // namespace
