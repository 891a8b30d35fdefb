/*
 * Checks which declarations of a class are read when conditional compilation directives surround
 * them. Each test passes a class body to MembersOf, which writes a project file that sets USE_TLS
 * to 1 and LEVEL to 1 + 1 = 2, then reads the body. The tests compare the names left over, the
 * project's warnings or the enumeration constants with what the taken branches contain.
 */
#include "model/conditional_compilation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "member_test_class.h"
#include "model/enumeration.h"
#include "model/project.h"

using namespace quorvex;

namespace {

using Names = std::vector<std::string>;

// The members VB compiles from a class whose project sets CondComp.
class Branches : public ::testing::Test {
 protected:
  Names MembersOf(const std::string& body) {
    // Written before the body is read, because the branch conditions depend on the constants in
    // CondComp.
    quorvex_test::WriteFile(class_.dir / "Test.vbp",
                            "Type=OleDll\r\nClass=CTest; CTest.cls\r\nCondComp=\"USE_TLS = 1 : LEVEL = USE_TLS + 1\"\r\n");
    Names names;
    for (const auto& m : *class_.ReadBody(body)) names.push_back(m->Name());
    return names;
  }
  std::vector<std::string> Warnings() const {
    std::vector<std::string> out;
    for (const auto& w : class_.project->Warnings()) out.push_back(std::to_string(w.line) + ": " + w.text);
    return out;
  }
  member_test::TestClass class_;
};

// NO_SYNC is set nowhere and counts as 0, so ImplSync is Not 0 = -1 and its branch is taken. In
// the next condition = binds tighter than And: 1 And (2 = 2) is 1 And -1 = 1.
TEST_F(Branches, DirectivesDecideWhichMembersAreRead) {
  EXPECT_EQ(MembersOf("#Const ImplSync = Not (NO_SYNC <> 0)\r\n"
                      "#If ImplSync Then\r\n"
                      "Public Sub SyncOnly()\r\n"
                      "#Else\r\n"
                      "Public Sub NoSync()\r\n"
                      "#End If\r\n"
                      "  #If USE_TLS And LEVEL = 2 Then ' from the project\r\n"
                      "Public Sub Tls()\r\n"
                      "    #If Win64 Then\r\n"
                      "Public Sub Wide()\r\n"
                      "    #ElseIf Win32 Then\r\n"
                      "Public Sub Win()\r\n"
                      "    #ElseIf VBA6 Then\r\n"
                      "Public Sub NotAfterATakenBranch()\r\n"
                      "    #End If\r\n"
                      "  #Else\r\n"
                      "Public Sub Plain()\r\n"
                      "  #End If\r\n"
                      "#If Undefined Or VBA7 Then\r\n"
                      "Public Sub Never()\r\n"
                      "#End If\r\n"
                      "Public Sub Always()\r\n"),
            (Names{"SyncOnly", "Tls", "Win", "Always"}));
  // Names without a definition, such as Undefined, give no warning.
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(Branches, AConditionThatCannotBeWorkedOutReadsItsFirstBranch) {
  EXPECT_EQ(MembersOf("#If Len(\"x\") Then\r\n"
                      "Public Sub First()\r\n"
                      "#Else\r\n"
                      "Public Sub Second()\r\n"
                      "#End If\r\n"),
            (Names{"First"}));
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0], "8: the condition \"Len(\"x\")\" cannot be worked out; its branch is read");
}

// Enumerations and types in a branch VB leaves out are not there either.
TEST_F(Branches, EnumerationsInBranchesLeftOutAreNotDocumented) {
  // Called for its effect on the project only; the names it returns are not needed.
  MembersOf("#If USE_TLS = 0 Then\r\n"
            "Public Enum Gone\r\n  a\r\nEnd Enum\r\n"
            "#Else\r\n"
            "Public Enum Kept\r\n  b = 1\r\n#If LEVEL > 5 Then\r\n  c = 9\r\n#End If\r\n  d\r\nEnd Enum\r\n"
            "#End If\r\n");
  auto enums = class_.project->Enums();
  enums->Refresh();
  ASSERT_EQ(enums->Count(), 1);
  EXPECT_EQ(enums->Item(1)->Name(), "Kept");
  enums->Item(1)->Constants()->Refresh();
  std::vector<std::string> constants;
  for (const auto& c : *enums->Item(1)->Constants()) constants.push_back(c->Name() + "=" + std::to_string(c->Value()));
  // LEVEL > 5 is 2 > 5, so c is left out and d follows b as 2; had c = 9 been read, d would be 10.
  EXPECT_EQ(constants, (Names{"b=1", "d=2"}));
}

}  // namespace
