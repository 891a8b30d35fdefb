/*
 * Reads VB declarations through a test class and compares the parameters split from them with the
 * expected texts and derived values. The first tests look at the list as a whole: where it is cut,
 * and what remains of it when a property's Get and Let become one member. The others take one
 * parameter at a time, through its own methods and then by property name. Parameters are refreshed
 * before they are read, since a member splits its list at that call.
 */
#include "model/parameter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/member.h"
#include "member_test_class.h"

using namespace quorvex;

namespace {

using V = std::vector<std::string>;

// The parameter texts of the member declared by `declaration`.
V ParameterTexts(member_test::TestClass& testClass, const std::string& declaration) {
  // A declaration that makes no member gives a marker text, so that it cannot pass for a member
  // with an empty list.
  V texts;
  auto member = testClass.Member(declaration);
  if (!member) return {"<no member>"};
  member->Parameters()->Refresh();
  for (const auto& p : *member->Parameters()) texts.push_back(p->Signature());
  return texts;
}

TEST(Parameters, TheListIsSplitAtTopLevelCommas) {
  struct Case {
    const char* declaration;
    V parameters;
  };
  // Commas inside quotes or inner parentheses do not cut the list, and a doubled quote does not
  // end a string. "(  )" has no parameters, while the gap in "(a, , c)" counts as an empty one. A
  // list that is never closed runs to the end of the text. A variable or an event without
  // parentheses has no list at all.
  const Case cases[] = {
      {"Public Sub Reset()", {}},
      {"Public Sub Blank(  )", {}},
      {"Public Event Ping", {}},
      {"Public Count As Long", {}},
      {"Public Sub Fill(ByRef Values() As Long, ByVal Count As Long)", {"ByRef Values() As Long", "ByVal Count As Long"}},
      {"Public Sub Sep(Optional ByRef Sep As String = \", \", ByVal n As Long)",
       {"Optional ByRef Sep As String = \", \"", "ByVal n As Long"}},
      {"Public Sub Q(Optional s As String = \"say \"\"hi\"\", (now)\", t As Long)",
       {"Optional s As String = \"say \"\"hi\"\", (now)\"", "t As Long"}},
      {"Public Function N(Optional ByVal Size As Long = (2 + 3) * 4, ByVal Last As Long) As Long",
       {"Optional ByVal Size As Long = (2 + 3) * 4", "ByVal Last As Long"}},
      {"Public Sub Tight(a,b ,  c)", {"a", "b", "c"}},
      {"Public Sub Gap(a, , c)", {"a", "", "c"}},
      {"Public Sub Open(ByVal a As Long, b", {"ByVal a As Long", "b"}},
      {"Public Property Get Cell(ByVal Row As Long, Optional ByVal Col As Long = 1) As Double",
       {"ByVal Row As Long", "Optional ByVal Col As Long = 1"}},
  };
  member_test::TestClass testClass;
  for (const auto& c : cases) EXPECT_EQ(ParameterTexts(testClass, c.declaration), c.parameters) << c.declaration;
}

// The Let declares one parameter more than the Get, the value being assigned. The merged member
// must show the index alone.
TEST(Parameters, MergedPropertyHasTheIndexParametersOnly) {
  member_test::TestClass testClass;
  auto members = testClass.ReadBody(
      "Public Property Get Item(ByVal Index As Long) As Variant\r\n"
      "Public Property Let Item(ByVal Index As Long, ByVal RHS As Variant)\r\n");
  // The two declarations share a name and have to arrive as a single member before its list is
  // worth checking.
  ASSERT_EQ(members->Count(), 1);
  members->Item(1)->Parameters()->Refresh();
  ASSERT_EQ(members->Item(1)->Parameters()->Count(), 1);
  EXPECT_EQ(members->Item(1)->Parameters()->Item(1)->Name(), "Index");
}

TEST(Parameter, PropertiesDerivedFromTheText) {
  struct Case {
    const char* text;
    const char* name;
    const char* typeName;
    const char* defaultValue;
    bool optional;
    bool paramArray;
    ArgModeConstants mode;
  };
  // The cases pair each form of type with what is made of it: "As" gives the type as written, even
  // "long" in lower case; a suffix gives its type's name, "Size%" Integer; neither gives Variant;
  // and "()" moves from the name to the type, "Text$()" becoming Text and String(). Others have
  // names that begin like a modifier, brackets around the name, tabs for blanks, and a default
  // that itself contains "=".
  const Case cases[] = {
      {"ByVal r As Double", "r", "Double", "", false, false, prmByVal},
      {"Optional ByVal Count As Long = 10", "Count", "Long", "10", true, false, prmByVal},
      {"ByRef Target As Object", "Target", "Object", "", false, false, prmByRef},
      {"Key As String", "Key", "String", "", false, false, prmByRef},
      {"Optional Flags", "Flags", "Variant", "", true, false, prmByRef},
      {"ByRef Values() As Long", "Values", "Long()", "", false, false, prmByRef},
      {"ParamArray Items() As Variant", "Items", "Variant()", "", false, true, prmByRef},
      {"ByVal Count&", "Count", "Long", "", false, false, prmByVal},
      {"Optional Size% = 4", "Size", "Integer", "4", true, false, prmByRef},
      {"r!", "r", "Single", "", false, false, prmByRef},
      {"d#", "d", "Double", "", false, false, prmByRef},
      {"c@", "c", "Currency", "", false, false, prmByRef},
      {"Text$()", "Text", "String()", "", false, false, prmByRef},
      {"ByVal [Type] As Long", "Type", "Long", "", false, false, prmByVal},
      {"Buffer () As Byte", "Buffer", "Byte()", "", false, false, prmByRef},
      {"ByRef ByValue As Long", "ByValue", "Long", "", false, false, prmByRef},
      {"ByVal ByRefName As Long", "ByRefName", "Long", "", false, false, prmByVal},
      {"Optional  ByVal   Gap  As  Long  =  3", "Gap", "Long", "3", true, false, prmByVal},
      {"OptionalX As Long", "OptionalX", "Long", "", false, false, prmByRef},
      {"Optional ByVal Eq As String = \"=\"", "Eq", "String", "\"=\"", true, false, prmByVal},
      {"optional byval lower as long = -1", "lower", "long", "-1", true, false, prmByVal},
      {"ByVal\tx\tAs Long", "x", "Long", "", false, false, prmByVal},
      {"Optional\tn\tAs\tString\t=\t\"a\"", "n", "String", "\"a\"", true, false, prmByRef},
      {"Alias As Long", "Alias", "Long", "", false, false, prmByRef},
  };
  member_test::TestClass testClass;
  for (const auto& c : cases) {
    // The text is placed alone between the parentheses, so exactly one parameter must come out. A
    // stray cut would show in the count before the parts are compared.
    auto member = testClass.Member(std::string("Public Sub S(") + c.text + ")");
    ASSERT_NE(member, nullptr) << c.text;
    member->Parameters()->Refresh();
    ASSERT_EQ(member->Parameters()->Count(), 1) << c.text;
    auto p = member->Parameters()->Item(1);
    // The text is kept as written, inner runs of blanks and tabs included; the parts below are
    // what has been tidied.
    EXPECT_EQ(p->Signature(), c.text);
    EXPECT_EQ(p->Name(), c.name) << c.text;
    EXPECT_EQ(p->TypeName(), c.typeName) << c.text;
    EXPECT_EQ(p->DefaultValue(), c.defaultValue) << c.text;
    EXPECT_EQ(p->IsOptional(), c.optional) << c.text;
    EXPECT_EQ(p->IsParamArray(), c.paramArray) << c.text;
    EXPECT_EQ(p->Mode(), c.mode) << c.text;
  }
}

TEST(Parameter, PropertiesByNameGiveTheirTextForms) {
  member_test::TestClass testClass;
  auto member = testClass.Member("Public Sub S(Optional ByVal Count As Long = 10)");
  ASSERT_NE(member, nullptr);
  member->Parameters()->Refresh();
  // The reference stays valid after the temporary pointer is gone, because the collection held by
  // `member` still owns the parameter.
  const CModelObject& p = *member->Parameters()->Item(1);
  // Property names are found whatever their case, and a Boolean gives the word True or False.
  EXPECT_EQ(p.GetPropertyText("isoptional"), "True");
  EXPECT_EQ(p.GetPropertyText("IsParamArray"), "False");
  // The mode comes out as the number of its constant, here prmByVal, and not as its name.
  EXPECT_EQ(p.GetPropertyText("MODE"), "1");
  EXPECT_EQ(p.GetPropertyText("DefaultValue"), "10");
  EXPECT_EQ(p.GetPropertyText("TypeName"), "Long");
  EXPECT_EQ(p.GetPropertyText("Name"), "Count");
  EXPECT_EQ(p.GetPropertyText("Signature"), "Optional ByVal Count As Long = 10");
  // A name that the parameter's table does not list gives no value, which differs from an empty
  // text.
  EXPECT_EQ(p.GetPropertyText("Parent"), std::nullopt);
}

}  // namespace
