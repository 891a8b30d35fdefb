/*
 * Checks how structures and their elements are read from class files that each test writes through
 * the Project helper. A test refreshes the project's structures first, since an element collection
 * can be reached only through a structure, and then refreshes the elements themselves. The cases
 * cover which lines count as elements, how names and types are given, reading from kept lines
 * against reading the file again, and the life of the elements collection. Collections are indexed
 * from 1.
 */
#include "model/structure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_test_project.h"

using namespace quorvex;

namespace {

using block_test::ClassText;
using block_test::Project;

// "Signature|Name|TypeName" of every element of structure `index`.
std::vector<std::string> ElementsOf(const Project& p, int32_t index) {
  // A missing structure gives an empty list, so a wrong index shows up as a failed comparison and
  // not as a crash.
  std::vector<std::string> out;
  auto structure = p.project->Structures()->Item(index);
  if (!structure) return out;
  // The elements are unread until this call. Elements() below returns the same collection, which
  // the structure goes on holding.
  structure->Elements()->Refresh();
  for (const auto& e : *structure->Elements()) out.push_back(e->Signature() + "|" + e->Name() + "|" + e->TypeName());
  return out;
}

TEST(Structures, ElementsAreTheLinesThatHoldMoreThanAComment) {
  Project p({{"C1", ClassText("C1", {
                            "Public Type Rect ' it's a rectangle",
                            "    ' corner points",
                            "    TopLeft As Point",
                            "",
                            "    \t",
                            "    BottomRight As Point ' the other one, it's \"As Point\"",
                            "End Type",
                            "Public Type Spaced",
                            "    Caption As String * 40",
                            "    Points(1 To 10) As Long",
                            "    Grid(0 To 2, 0 To 2) As Double",
                            "    Untyped",
                            "    Tag as Variant ' note: it's a tag",
                            "    Handle  As   Long",
                            "\tTabbed\tAs\tLong",
                            "    Alias As String",
                            "  End Type",
                        })}});
  p.project->Structures()->Refresh();
  ASSERT_EQ(p.project->Structures()->Count(), 2);
  // The comment-only line, the empty line and the one with just blanks and a tab give no element.
  // The quotes and apostrophe inside the trailing comment must not confuse the search for where it
  // starts.
  EXPECT_EQ(ElementsOf(p, 1), (std::vector<std::string>{"TopLeft As Point|TopLeft|Point",
                                                         "BottomRight As Point|BottomRight|Point"}));
  // The signature keeps the spacing inside the line, while name and type come without it: "Handle
  // As   Long" still gives Handle and Long. The indented "End Type" must end the block and not
  // become an element.
  EXPECT_EQ(ElementsOf(p, 2), (std::vector<std::string>{
                                  "Caption As String * 40|Caption|String * 40",
                                  "Points(1 To 10) As Long|Points|Long(1 To 10)",
                                  "Grid(0 To 2, 0 To 2) As Double|Grid|Double(0 To 2, 0 To 2)",
                                  "Untyped|Untyped|Variant",
                                  "Tag as Variant|Tag|Variant",
                                  "Handle  As   Long|Handle|Long",
                                  "Tabbed\tAs\tLong|Tabbed|Long",
                                  "Alias As String|Alias|String",
                              }));
}

// Names come bare; types as VB gives them: suffix, the module's DefType
// range, bounds of an array.
TEST(Structures, ElementTypesAsVBGivesThem) {
  // DefInt A-Z makes Integer the type of names without one of their own, so Count is Integer and
  // Cells(3) is Integer(3). The $ suffix and an As clause win over it.
  Project p({{"C1", ClassText("C1", {"DefInt A-Z", "Type Record", "  Count", "  Name$", "  [Type] As Long",
                                     "  Data() As Byte", "  Cells(3)", "End Type"})}});
  p.project->Structures()->Refresh();
  EXPECT_EQ(ElementsOf(p, 1), (std::vector<std::string>{"Count|Count|Integer", "Name$|Name|String",
                                                         "[Type] As Long|Type|Long", "Data() As Byte|Data|Byte()",
                                                         "Cells(3)|Cells|Integer(3)"}));
}

// Within the budget a structure keeps its lines from the scan: its elements
// do not read the file again.
TEST(Structures, ElementsComeFromTheKeptLinesWithinTheBudget) {
  Project p({{"C1", ClassText("C1", {"Public Type Point", "  X As Long", "  Y As Long", "End Type"})}});
  p.project->Structures()->Refresh();
  auto point = p.project->Structures()->Item(1);
  ASSERT_NE(point, nullptr);
  // With the file gone, a second read could only fail, so the two elements counted below must come
  // from the lines kept by the scan.
  std::filesystem::remove(p.dir / "C1.cls");
  point->Elements()->Refresh();
  // The second refresh shows that loading replaces the elements: the count stays 2 and does not
  // become 4, and the kept lines survive the first use.
  point->Elements()->Refresh();
  EXPECT_EQ(point->Elements()->Count(), 2);
  EXPECT_TRUE(p.project->Warnings().empty());
}

// A structure found beyond the budget keeps no lines: its elements are read
// from the class file as it is when they are refreshed, and a block no
// longer where it was found gives none and a warning.
TEST(Structures, BeyondTheBudgetElementsAreReadFromTheFileAsItIsAndRefreshDoesNotDouble) {
  Project p({{"C1", ClassText("C1", {"Public Type Point", "  X As Long", "  Y As Long", "End Type"})}});
  // The budget must be set before the refresh that scans, because that is when it is decided
  // whether lines are kept. With 0 none are.
  p.project->SetKeptLinesBudget(0);
  auto structures = p.project->Structures();
  structures->Refresh();
  structures->Refresh();
  ASSERT_EQ(structures->Count(), 1);
  auto point = structures->Item(1);
  EXPECT_EQ(point->Elements()->Parent(), point);
  point->Elements()->Refresh();
  point->Elements()->Refresh();
  EXPECT_EQ(point->Elements()->Count(), 2);
  // The head stays on its line and only the body grows, so the block is still found and its third
  // element appears without a new scan of the structures.
  quorvex_test::WriteFile(p.dir / "C1.cls", ClassText("C1", {"Public Type Point", "  X As Long", "  Y As Long",
                                                             "  Z As Long", "End Type"}));
  point->Elements()->Refresh();
  EXPECT_EQ(point->Elements()->Count(), 3);
  EXPECT_TRUE(p.project->Warnings().empty());

  // The added comment pushes the head down one line, so the line recorded by the scan no longer
  // holds it and the elements are dropped.
  quorvex_test::WriteFile(p.dir / "C1.cls",
                          ClassText("C1", {"' moved down", "Public Type Point", "  X As Long", "End Type"}));
  point->Elements()->Refresh();
  EXPECT_EQ(point->Elements()->Count(), 0);
  std::filesystem::remove(p.dir / "C1.cls");
  point->Elements()->Refresh();
  EXPECT_EQ(point->Elements()->Count(), 0);
  std::vector<std::string> warned;
  for (const auto& w : p.project->Warnings()) warned.push_back(std::to_string(w.line) + ": " + w.text);
  EXPECT_EQ(warned, (std::vector<std::string>{
                        "8: the elements of structure \"Point\" are left out: the file no longer holds it at this line",
                        "8: the elements of structure \"Point\" are left out: the file can no longer be read"}));
}

// Once past a structure the walk lets go of its elements' collection: one a
// client still holds, or one not cleared, stays the structure's; one nobody
// holds is made anew, bound and unread.
TEST(Structures, ElementsLetGoKeepAHeldCollectionAndRemakeAnUnheldOne) {
  Project p({{"C1", ClassText("C1", {"Public Type Point", "  X As Long", "  Y As Long", "End Type"})}});
  p.project->Structures()->Refresh();
  auto point = p.project->Structures()->Item(1);
  ASSERT_NE(point, nullptr);
  auto held = point->Elements();
  held->Refresh();
  ASSERT_EQ(held->Count(), 2);
  // Cleared but still held by `held`: the structure must keep this collection, or the client and
  // the structure would have two different ones.
  held->Clear();
  point->LetGoElements();
  EXPECT_EQ(point->Elements(), held);
  held->Refresh();
  // A plain pointer remembers which collection it was without counting as a holder.
  const auto* read = held.get();
  held.reset();
  // Now nobody else holds the collection, but it still has its elements. Letting go would lose
  // them, so it must stay.
  point->LetGoElements();
  EXPECT_EQ(point->Elements().get(), read) << "not cleared";
  point->Elements()->Clear();
  // Cleared and unheld, both conditions are met and the collection is dropped. The next call makes
  // one with the structure as parent and no elements until it is refreshed.
  point->LetGoElements();
  auto fresh = point->Elements();
  EXPECT_EQ(fresh->Count(), 0);
  EXPECT_EQ(fresh->Parent(), point);
  fresh->Refresh();
  EXPECT_EQ(fresh->Count(), 2);
}

TEST(Structures, AnEmptyNameGivesAStructureWithoutElements) {
  Project p({{"C1", ClassText("C1", {"Public Type ' no name", "  X As Long", "End Type"})}});
  p.project->Structures()->Refresh();
  // The nameless block is counted, so a declaration without a name does not vanish from the list.
  ASSERT_EQ(p.project->Structures()->Count(), 1);
  auto nameless = p.project->Structures()->Item(1);
  EXPECT_EQ(nameless->Name(), "");
  EXPECT_EQ(nameless->File(), "");
  EXPECT_EQ(nameless->Line(), 0);
  // The class is still known, because Init takes the file record before it looks at the name.
  EXPECT_NE(nameless->Class(), nullptr);
  nameless->Elements()->Refresh();
  EXPECT_EQ(nameless->Elements()->Count(), 0);
  // Init never bound this structure, so its elements have no parent and the refresh above had
  // nothing to load from.
  EXPECT_EQ(nameless->Elements()->Parent(), nullptr);
}

TEST(Structures, PropertiesAreReadByName) {
  Project p({{"C1", ClassText("C1", {"Public Type Point", "  X As Long", "End Type"})}});
  p.project->Structures()->Refresh();
  auto point = p.project->Structures()->Item(1);
  ASSERT_NE(point, nullptr);
  // Property names are matched without regard to case.
  EXPECT_EQ(point->GetPropertyText("NAME"), "Point");
  EXPECT_TRUE(std::holds_alternative<PropertyObject>(point->GetProperty("elements")));
  // The property exists but holds an object, which has no text, so the answer is the same as for
  // the unknown name "Lines" below.
  EXPECT_EQ(point->GetPropertyText("Elements"), std::nullopt);
  EXPECT_EQ(point->GetPropertyText("Lines"), std::nullopt);
  point->Elements()->Refresh();
  auto x = point->Elements()->Item(1);
  EXPECT_EQ(x->GetPropertyText("signature"), "X As Long");
  EXPECT_EQ(x->GetPropertyText("Name"), "X");
  EXPECT_EQ(x->GetPropertyText("typename"), "Long");
  EXPECT_EQ(x->GetPropertyText("Value"), std::nullopt);
}

}  // namespace
