// Parent links and source positions of every kind of item, and what a
// project's CleanUp ends.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/class_module.h"
#include "model/enumeration.h"
#include "model/member.h"
#include "model/parameter.h"
#include "model/project.h"
#include "model/structure.h"
#include "temp_dir.h"

using namespace quorvex;

namespace {

using quorvex_test::CrLf;
using quorvex_test::TempDir;
using quorvex_test::WriteFile;

// Nav.vbp names Other.cls (line 2) and Shape.cls (line 3). Line numbers of
// Shape.cls are given beside its lines.
class Navigation : public ::testing::Test {
 protected:
  // ConstructObject has to come first, as it attaches the collections to the project. The classes
  // are loaded before the structures and enumerations because the project's block scan goes
  // through its classes collection. After this the tests find classes, members, structures and
  // enumerations loaded, while parameters, elements and constants still need their own Refresh.
  Navigation() {
    WriteFile(dir / "Nav.vbp", CrLf({"Type=OleDll", "Class=Other; Other.cls", "Class=Shape; Shape.cls"}));
    WriteFile(dir / "Other.cls", CrLf({"Attribute VB_Name = \"Other\"", "Attribute VB_Exposed = True"}));
    WriteFile(dir / "Shape.cls", CrLf({
                                     "VERSION 1.0 CLASS",                            // 1
                                     "BEGIN",                                        // 2
                                     "  MultiUse = -1  'True",                       // 3
                                     "END",                                          // 4
                                     "Attribute VB_Name = \"Shape\"",                // 5
                                     "Attribute VB_Exposed = True",                  // 6
                                     "Public Type Point",                            // 7
                                     "    X As Long",                                // 8
                                     "",                                             // 9
                                     "    Y As Long",                                // 10
                                     "End Type",                                     // 11
                                     "Public Enum Kind",                             // 12
                                     "    kRound = 1",                               // 13
                                     "    kSquare",                                  // 14
                                     "End Enum",                                     // 15
                                     "Public Caption As String",                     // 16
                                     "Public Sub Move(ByVal dx As Long, _",          // 17
                                     "                ByVal dy As Long)",            // 18
                                     "End Sub",                                      // 19
                                     "Public Property Get Radius() As Double",       // 20
                                     "End Property",                                 // 21
                                     "Public Property Let Radius(ByVal v As Double)",  // 22
                                     "End Property",                                 // 23
                                 }));
    project->ConstructObject(dir / "Nav.vbp");
    project->Classes()->Refresh();
    // Items count from 1 in the order of the "Class=" lines, so Other.cls is 1 and Shape.cls is 2.
    shape = project->Classes()->Item(2);
    shape->Refresh();
    shape->Members()->Refresh();
    project->Structures()->Refresh();
    project->Enums()->Refresh();
  }
  // This also runs after a test that called CleanUp itself. The second call finds the project's
  // collection pointers already reset and passes over them.
  ~Navigation() override { project->CleanUp(); }

  // Gives the member whose name matches exactly, case included, or nullptr when the loaded members
  // hold no such name. It reads the collection as it stands, so it finds nothing once the members
  // are cleared.
  std::shared_ptr<CMember> MemberNamed(const std::string& name) const {
    for (const auto& m : *shape->Members())
      if (m->Name() == name) return m;
    return nullptr;
  }

  // Declared first and therefore destroyed last: the project and the class are let go before the
  // directory object that holds their files.
  TempDir dir;
  std::shared_ptr<CProject> project = std::make_shared<CProject>();
  std::shared_ptr<CClass> shape;
};

// Follows the links upward, from class to project, member to class and parameter to member, and
// compares each line with the numbers beside the fixture's text.
TEST_F(Navigation, ClassesAndMembersGiveTheirParentsAndDeclarationLines) {
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->Project(), project);
  EXPECT_EQ(shape->File(), dir / "Shape.cls");
  EXPECT_EQ(shape->Line(), 5) << "the VB_Name line";

  struct Case {
    const char* name;
    int32_t line;
  };
  // A variable, a declaration continued on the next line, and a property
  // whose Let merges into the member its Get made.
  for (const Case& c : {Case{"Caption", 16}, Case{"Move", 17}, Case{"Radius", 20}}) {
    auto member = MemberNamed(c.name);
    ASSERT_NE(member, nullptr) << c.name;
    EXPECT_EQ(member->Class(), shape) << c.name;
    EXPECT_EQ(member->File(), dir / "Shape.cls") << c.name;
    EXPECT_EQ(member->Line(), c.line) << c.name;
  }
  EXPECT_EQ(shape->Members()->Count(), 3);

  auto move = MemberNamed("Move");
  // The parameters are split from the member's signature at this Refresh; before it the collection
  // has nothing to count.
  move->Parameters()->Refresh();
  ASSERT_EQ(move->Parameters()->Count(), 2);
  for (const auto& parameter : *move->Parameters()) {
    EXPECT_EQ(parameter->Member(), move);
    EXPECT_EQ(parameter->File(), dir / "Shape.cls");
    EXPECT_EQ(parameter->Line(), 17);
  }
}

TEST_F(Navigation, BlocksGiveTheirDeclaringClassAndItemsTheirLines) {
  // Point is the one Type block in the two class files, so it is item 1 of the whole project; the
  // same holds for Kind among the enumerations.
  auto point = project->Structures()->Item(1);
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->Class(), shape);
  point->Elements()->Refresh();
  ASSERT_EQ(point->Elements()->Count(), 2);
  EXPECT_EQ(point->Elements()->Item(1)->Structure(), point);
  // The Type line itself is 7, so its first element is on 8.
  EXPECT_EQ(point->Elements()->Item(1)->Line(), 8);
  EXPECT_EQ(point->Elements()->Item(2)->Line(), 10) << "the blank line between is counted";
  EXPECT_EQ(point->Elements()->Item(2)->File(), dir / "Shape.cls");

  auto kind = project->Enums()->Item(1);
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(kind->Class(), shape);
  kind->Constants()->Refresh();
  ASSERT_EQ(kind->Constants()->Count(), 2);
  EXPECT_EQ(kind->Constants()->Item(2)->Enum(), kind);
  // The Enum line is 12, which puts kRound on 13 and kSquare on 14. The first line of the block is
  // not taken for a constant.
  EXPECT_EQ(kind->Constants()->Item(2)->Line(), 14);
  EXPECT_EQ(kind->Constants()->Item(2)->File(), dir / "Shape.cls");
}

TEST_F(Navigation, CleanUpEndsParentsAndRereadsButKeepsWhatWasRead) {
  // Everything checked below is held here by a strong pointer, since CleanUp makes the project
  // drop its collections. The null parents that follow are then the work of CleanUp and not of
  // objects that have died.
  auto classes = project->Classes();
  auto move = MemberNamed("Move");
  move->Parameters()->Refresh();
  auto parameter = move->Parameters()->Item(1);
  auto point = project->Structures()->Item(1);
  point->Elements()->Refresh();
  auto element = point->Elements()->Item(1);
  auto kind = project->Enums()->Item(1);
  auto structures = project->Structures();

  project->CleanUp();

  EXPECT_EQ(shape->Project(), nullptr);
  EXPECT_EQ(move->Class(), nullptr);
  // The member is still alive in this test, so the weak link could be followed. Member() gives
  // nullptr all the same, because it also asks the member for its class, and that is gone.
  EXPECT_EQ(parameter->Member(), nullptr);
  EXPECT_EQ(point->Class(), nullptr);
  EXPECT_EQ(element->Structure(), nullptr);
  EXPECT_EQ(kind->Class(), nullptr);
  EXPECT_EQ(move->Line(), 17);
  EXPECT_EQ(move->Signature(), "Sub Move(ByVal dx As Long, ByVal dy As Long)");
  EXPECT_EQ(element->Line(), 8);
  // A structure's and an enumeration's own: their class file's record outlives the binding.
  EXPECT_EQ(point->Name(), "Point");
  EXPECT_EQ(point->File(), dir / "Shape.cls");
  EXPECT_EQ(point->Line(), 7);
  EXPECT_EQ(kind->Name(), "Kind");
  EXPECT_EQ(kind->File(), dir / "Shape.cls");
  EXPECT_EQ(element->File(), dir / "Shape.cls");

  // Without a project the class reports that it could not be read again. The collections below
  // have no such result to check, so their counts are compared with 0 instead.
  EXPECT_FALSE(shape->Refresh());
  classes->Refresh();
  EXPECT_EQ(classes->Count(), 0) << "a collection the client held reads nothing";
  structures->Refresh();
  EXPECT_EQ(structures->Count(), 0);
  shape->Members()->Refresh();
  EXPECT_EQ(shape->Members()->Count(), 0);
  // The signature is still there to be split, but loading stops early when the member has no
  // class, so the two parameters read before do not come back.
  move->Parameters()->Refresh();
  EXPECT_EQ(move->Parameters()->Count(), 0);
  kind->Constants()->Refresh();
  EXPECT_EQ(kind->Constants()->Count(), 0);
}

// Parents are held weakly: a parameter kept without its member loses it,
// while a member kept after its class's members are let go keeps its class.
TEST_F(Navigation, ParentsLiveWhileSomethingHoldsThem) {
  auto move = MemberNamed("Move");
  move->Parameters()->Refresh();
  auto parameter = move->Parameters()->Item(1);
  // Clear drops the collection's own references. The local pointer is then what keeps the member
  // alive, and with it the parameter's link.
  shape->Members()->Clear();
  EXPECT_EQ(move->Class(), shape);
  EXPECT_EQ(parameter->Member(), move);
  // With its last owner gone the member is destroyed, and its parameter collection with it. The
  // parameter lives on through the local pointer, its weak link expired.
  move.reset();
  EXPECT_EQ(parameter->Member(), nullptr);
  // The line was copied into the parameter when the list was split, so reading it needs no member.
  EXPECT_EQ(parameter->Line(), 17);
}

}  // namespace
