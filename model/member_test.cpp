/*
 * Feeds declarations to a test class and checks the names, return types, properties and parameters
 * of the members that come back. Single declarations go in through Member, whole class bodies
 * through ReadBody, where lines can affect one another. Each test builds its own test class, so
 * none depends on another having run. ASSERT guards what later lines dereference or index, while
 * EXPECT lets the remaining checks run.
 */
#include "model/member.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "member_test_class.h"
#include "model/parameter.h"

using namespace quorvex;

namespace {

TEST(Member, NameAndReturnTypeComeFromTheSignature) {
  struct Case {
    const char* declaration;
    const char* name;
    const char* returnType;
  };
  // An empty return type is expected for a Sub, an Event and the unclosed parameter list of Open,
  // while a Function without a type gives Variant. A type character leaves the name and sets the
  // type: "Text$" gives "Text" and String. The ")" inside the literal "(x)" must not end the
  // parameter list.
  const Case cases[] = {
      {"Public Function Area(ByVal r As Double) As Double", "Area", "Double"},
      {"Public Sub Reset()", "Reset", ""},
      {"Public Event Changed(ByVal Key As String)", "Changed", ""},
      {"Public Event Ping", "Ping", ""},
      {"Public Count As Long", "Count", "Long"},
      {"Public Property Get Item(ByVal Index As Long) As Variant", "Item", "Variant"},
      {"Public WithEvents Sink As Worker", "Sink", "Worker"},
      {"Public Items As New Collection", "Items", "Collection"},
      {"Public Function Area()", "Area", "Variant"},
      {"Public Function Area(ByVal r As Double)", "Area", "Variant"},
      {"Public Function Text$(ByVal n As Long)", "Text", "String"},
      {"Public Function Big&()", "Big", "Long"},
      {"Public Total#", "Total", "Double"},
      {"Public Property Get [_Item]() As Long", "_Item", "Long"},
      {"Public Function [Error]()", "Error", "Variant"},
      {"Public Function Values() As Long()", "Values", "Long()"},
      {"Public Function Pick(Optional ByVal s As String = \"(x)\") As String", "Pick", "String"},
      {"Public Function Grid(ByVal a As Long, b() As Long) As Variant", "Grid", "Variant"},
      {"Public Function Trailing()   ", "Trailing", "Variant"},
      {"Public Function Open(ByVal a As Long", "Open", ""},
  };
  member_test::TestClass testClass;
  for (const auto& c : cases) {
    auto member = testClass.Member(c.declaration);
    // A null member ends the whole test here, so the cases after it are not tried; the message
    // names the declaration that failed.
    ASSERT_NE(member, nullptr) << c.declaration;
    EXPECT_EQ(member->Name(), c.name) << c.declaration;
    EXPECT_EQ(member->ReturnTypeName(), c.returnType) << c.declaration;
  }
}

// A DefType statement of the module types what is declared without a type.
TEST(Member, DefTypeRangesTypeUndeclaredNames) {
  member_test::TestClass testClass;
  auto members = testClass.ReadBody(
      "DefObj A-Z\r\n"
      "  DefLng I-K, N\r\n"
      "Public Function Item(idx, Optional n, s$, Values())\r\n"
      "Public Function Source()\r\n"
      "Public Function Name()\r\n"
      "Public Property Let Label(ByVal Text$)\r\n"
      "Public Property Let Size(ByVal NewSize)\r\n"
      "Public Property Get Size() As Long\r\n");
  ASSERT_EQ(members->Count(), 5);
  // The "$" on Text outranks DefObj, which would otherwise make the value an Object.
  EXPECT_EQ(members->Item(4)->ReturnTypeName(), "String") << "a Let's untyped value gives the type";
  EXPECT_EQ(members->Item(5)->ReturnTypeName(), "Long") << "the Get's type wins";
  EXPECT_EQ(members->Item(1)->ReturnTypeName(), "Long");
  EXPECT_EQ(members->Item(2)->ReturnTypeName(), "Object");
  EXPECT_EQ(members->Item(3)->ReturnTypeName(), "Long");
  auto parameters = members->Item(1)->Parameters();
  parameters->Refresh();
  std::vector<std::string> found;
  for (const auto& p : *parameters) found.push_back(p->Name() + "|" + p->TypeName());
  // The first letter decides for idx and n, the "$" for s; Values falls under DefObj and keeps its
  // array brackets.
  EXPECT_EQ(found, (std::vector<std::string>{"idx|Long", "n|Long", "s|String", "Values|Object()"}));
}

TEST(Member, PropertiesAreReadByNameIgnoringCase) {
  member_test::TestClass testClass;
  auto members = testClass.ReadBody(
      "Public Property Get Title() As String\r\n"
      "Attribute Title.VB_Description = \"The title\"\r\n"
      "Attribute Title.VB_UserMemId = 0\r\n"
      "Public Property Let Title(ByVal RHS As String)\r\n");
  ASSERT_EQ(members->Count(), 1);
  const CModelObject& m = *members->Item(1);
  EXPECT_EQ(m.GetPropertyText("name"), "Title");
  // The signature covers the Get and Let pair, so it carries neither accessor keyword nor
  // "Public".
  EXPECT_EQ(m.GetPropertyText("SIGNATURE"), "Property Title() As String");
  EXPECT_EQ(m.GetPropertyText("MemberType"), "3");
  EXPECT_EQ(m.GetPropertyText("returntypename"), "String");
  EXPECT_EQ(m.GetPropertyText("UserMemId"), "0");
  // Empty text is a value: a missing property would give nullopt, which does not equal "".
  EXPECT_EQ(m.GetPropertyText("MemberFlags"), "");
  EXPECT_EQ(m.GetPropertyText("Description"), "The title");
  // std::get throws on another alternative, so this also checks that the value is held as a
  // number, not as text.
  EXPECT_EQ(std::get<int32_t>(m.GetProperty("MemberType")), mbrPropertyRW);
  // The collection is an object without a text form; unknown names give nothing.
  auto parameters = m.GetProperty("Parameters");
  ASSERT_TRUE(std::holds_alternative<PropertyObject>(parameters));
  // Equal pointers show that the property hands out the member's own collection, not a copy.
  EXPECT_EQ(std::get<PropertyObject>(parameters).object.get(), members->Item(1)->Parameters().get());
  EXPECT_EQ(m.GetPropertyText("Parameters"), std::nullopt);
  // A prefix of "Name" is no match.
  EXPECT_EQ(m.GetPropertyText("Nam"), std::nullopt);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(m.GetProperty("Title")));
}

TEST(Member, ParametersBelongToTheMember) {
  member_test::TestClass testClass;
  auto member = testClass.Member("Public Sub Move(ByVal x As Long, ByVal y As Long)");
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(member->Parameters()->Count(), 0);  // read only on Refresh
  EXPECT_EQ(member->Parameters()->Parent(), member);
  member->Parameters()->Refresh();
  // The second Refresh must replace what the first one read; appending would give 4.
  member->Parameters()->Refresh();
  EXPECT_EQ(member->Parameters()->Count(), 2);
}

}  // namespace
