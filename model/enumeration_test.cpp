/*
 * Runs class module text through the whole path from project to constants and compares names,
 * values and value texts. Most tests use ConstantsOf, which wraps the given lines in one
 * enumeration; the others build their own project where several blocks, files or warnings matter.
 * Refreshing goes in two steps, first the project's enumerations and then the constants of one of
 * them, because an enumeration's constants stay empty until they are refreshed themselves. Items
 * are counted from 1.
 */
#include "model/enumeration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_test_project.h"
#include "model/project.h"
#include "model/structure.h"
#include "temp_dir.h"

using namespace quorvex;

namespace {

using block_test::ClassText;
using block_test::Project;
using Lines = std::vector<std::string>;

// "Name=Value [ValueText]" of every constant of the one enumeration that
// `body` (the lines between head and end line) makes.
Lines ConstantsOf(std::initializer_list<std::string_view> body) {
  std::vector<std::string_view> lines{"Public Enum E"};
  lines.insert(lines.end(), body);
  lines.push_back("End Enum");
  // Starts with a class that has no body lines; the enumeration is then appended with CRLF line
  // ends, as in a class file.
  std::string text = ClassText("C1", {});
  for (std::string_view line : lines) text += std::string(line) + "\r\n";
  Project p({{"C1", text}});
  p.project->Enums()->Refresh();
  Lines out;
  auto e = p.project->Enums()->Item(1);
  // Without an enumeration the result is empty, so the caller's comparison fails instead of a null
  // pointer being used.
  if (!e) return out;
  e->Constants()->Refresh();
  for (const auto& c : *e->Constants())
    out.push_back(c->Name() + "=" + std::to_string(c->Value()) + " [" + c->ValueText() + "]");
  return out;
}

TEST(Enumerations, NumberingFollowsVb) {
  EXPECT_EQ(ConstantsOf({"First", "Second", "Third"}), (Lines{"First=0 []", "Second=1 []", "Third=2 []"}));
  // Blank and comment lines take no number; an explicit 0 restarts.
  EXPECT_EQ(ConstantsOf({"Red = 2", "Green", "", "  ' a comment", "Blue = 0", "Black", "Gray = -1", "White"}),
            (Lines{"Red=2 [2]", "Green=3 []", "Blue=0 [0]", "Black=1 []", "Gray=-1 [-1]", "White=0 []"}));
  // The counter runs up from the smallest value, -2147483648 to -2147483647. After 2147483647
  // there is no next 32-bit number: lOver gets 0 and lNext counts on to 1.
  EXPECT_EQ(ConstantsOf({"lMin = &H80000000", "lAbove", "lMax = 2147483647", "lOver", "lNext"}),
            (Lines{"lMin=-2147483648 [&H80000000]", "lAbove=-2147483647 []", "lMax=2147483647 [2147483647]",
                   "lOver=0 []", "lNext=1 []"}));
}

TEST(Enumerations, ValuesAreWorkedOutFromEarlierConstants) {
  // FREAD and fwrite are found in spite of their letter case, 1 Or 2 = 3. fHigh and fHighLong
  // differ by the & suffix alone, which makes the literal a Long and keeps 32768 positive.
  EXPECT_EQ(ConstantsOf({"fRead = &H1", "fWrite = &H2", "fBoth = FREAD Or fwrite", "fHigh = &H8000",
                         "fHighLong = &H8000&", "fNeg = -fHighLong", "fNext", "fMask = Not fBoth And &HFF"}),
            (Lines{"fRead=1 [&H1]", "fWrite=2 [&H2]", "fBoth=3 [FREAD Or fwrite]", "fHigh=-32768 [&H8000]",
                   "fHighLong=32768 [&H8000&]", "fNeg=-32768 [-fHighLong]", "fNext=-32767 []",
                   "fMask=252 [Not fBoth And &HFF]"}));
  // The brackets are no part of the name: _last finds [_Last], which is 1 + 5 = 6, and doubles it
  // to 12.
  EXPECT_EQ(ConstantsOf({"[_First] = 1", "Middle", "[_Last] = [_First] + 5", "Again = _last * 2"}),
            (Lines{"_First=1 [1]", "Middle=2 []", "_Last=6 [[_First] + 5]", "Again=12 [_last * 2]"}));
  // Letter case is ignored beyond ASCII too: GRÖßE finds Größe, 4 * 2 = 8.
  EXPECT_EQ(ConstantsOf({"Größe = 4", "Mehr = GRÖßE * 2"}),
            (Lines{"Größe=4 [4]", "Mehr=8 [GRÖßE * 2]"}));
}

TEST(Enumerations, WhatCannotBeWorkedOutIsKeptWithValueZero) {
  // An unknown constant counts as 0, so fAfter goes on with 1. fLater and fSelf stay unknown
  // because a constant sees neither later ones nor itself, and fUses because the name it builds on
  // is unknown.
  EXPECT_EQ(ConstantsOf({"a = 5", "fExternal = mdlShared.Base", "fAfter", "fCall = Len(\"it's\")", "fUses = fExternal + 1",
                         "fLater = fLast", "fLast", "fSelf = fSelf", "fDiv = 1 \\ 0"}),
            (Lines{"a=5 [5]", "fExternal=0 [mdlShared.Base]", "fAfter=1 []", "fCall=0 [Len(\"it's\")]", "fUses=0 [fExternal + 1]",
                   "fLater=0 [fLast]", "fLast=1 []", "fSelf=0 [fSelf]", "fDiv=0 [1 \\ 0]"}));
}

TEST(Enumerations, VbOwnConstantsHaveTheirValuesUnlessAConstantOfTheSameNameCameFirst) {
  // vbObjectError is -2147221504, and adding &H1000& (4096) gives -2147217408. vbRed Or vbBlue is
  // 255 Or 16711680 = 16711935.
  EXPECT_EQ(ConstantsOf({"eBase = vbObjectError + &H1000&", "eNext", "eColour = VBRED Or vbBlue"}),
            (Lines{"eBase=-2147217408 [vbObjectError + &H1000&]", "eNext=-2147217407 []",
                   "eColour=16711935 [VBRED Or vbBlue]"}));
  // The enumeration's own vbRed hides VB's: 7 + 1 = 8, not 256.
  EXPECT_EQ(ConstantsOf({"vbRed = 7", "mine = vbRed + 1"}), (Lines{"vbRed=7 [7]", "mine=8 [vbRed + 1]"}));
}

// Names from elsewhere in the project, resolved as VB resolves them: other
// enumerations (bare or qualified, also of a private class), Const lines of
// the same module and public ones of standard modules, VB's own constants.
TEST(Enumerations, ValuesResolveNamesOfTheWholeProject) {
  quorvex_test::TempDir dir;
  quorvex_test::WriteFile(dir / "P.vbp", "Type=OleDll\r\nClass=CA; CA.cls\r\nClass=CB; CB.cls\r\n"
                                         "Module=mdConst; mdConst.bas\r\n");
  // Each line of Errs reaches its value by another route: a public Const of a standard module, a
  // qualified name, a bare one, a Const of the same module, VB's own constants. The last ones must
  // fail: Hidden is private to mdConst, Inner is local to a procedure, and Loop2.b and Loop1.a
  // refer to each other.
  quorvex_test::WriteFile(
      dir / "CA.cls",
      ClassText("CA", {"Private Const LOCAL_C As Long = 40, OTHER_C = LOCAL_C + 2", "Public Enum Errs",
                       "  eBase = ErrBase", "  eNext", "  eQualified = Other.oTwo", "  eBare = oOne",
                       "  eLocal = OTHER_C", "  eVb = vbKeyA + vbYesNo + vbQuestion", "  eType = vbString Or vbArray",
                       "  eTrue = True", "  eHidden = Hidden", "  eInner = Inner", "  eAfter", "  eLoop = Loop2.b",
                       "End Enum", "Enum Loop1", "  a = Loop2.b", "End Enum", "Private Enum Loop2", "  b = Loop1.a",
                       "End Enum"}));
  std::string cb = ClassText("CB", {"Public Enum Other", "  oOne = 1", "  oTwo", "End Enum"});
  // The search text is 17 characters long. This makes CB a private class, whose enumeration is not
  // listed but whose constants still serve as values.
  cb.replace(cb.find("VB_Exposed = True"), 17, "VB_Exposed = False");
  quorvex_test::WriteFile(dir / "CB.cls", cb);
  quorvex_test::WriteFile(dir / "mdConst.bas",
                          "Attribute VB_Name = \"mdConst\"\r\nOption Explicit\r\n"
                          "Public Const ErrBase As Long = vbObjectError + 512 ' the base\r\n"
                          "Private Const Hidden = 5\r\nPublic Sub Go()\r\n  Const Inner = 9\r\nEnd Sub\r\n");
  auto project = std::make_shared<CProject>();
  project->ConstructObject(dir / "P.vbp");
  project->Enums()->Refresh();
  // The two are Errs and Loop1; Loop2 is private. ASSERT ends the test here on a mismatch, before
  // Item(1) is used.
  ASSERT_EQ(project->Enums()->Count(), 2) << "the private class documents no enumeration";
  auto errs = project->Enums()->Item(1);
  errs->Constants()->Refresh();
  Lines found;
  for (const auto& c : *errs->Constants())
    found.push_back(c->Name() + "=" + std::to_string(c->Value()) + (c->ValueKnown() ? "" : " unknown"));
  // eBase is -2147221504 + 512, eLocal 40 + 2, eVb 65 + 4 + 32 = 101 and eType 8 Or 8192 = 8200.
  // eAfter has the number 1 but counts on from an unknown constant, so it is unknown as well.
  EXPECT_EQ(found, (Lines{"eBase=-2147220992", "eNext=-2147220991", "eQualified=2", "eBare=1", "eLocal=42",
                          "eVb=101", "eType=8200", "eTrue=-1", "eHidden=0 unknown", "eInner=0 unknown",
                          "eAfter=1 unknown", "eLoop=0 unknown"}));
  EXPECT_EQ(errs->Constants()->Item(1)->GetPropertyText("ValueKnown"), "True");
  EXPECT_EQ(errs->Constants()->Item(9)->GetPropertyText("ValueKnown"), "False");
  std::vector<std::string> warned;
  // Cuts each warning after the constant's name, which leaves the file-independent part to
  // compare.
  for (const auto& w : project->Warnings()) warned.push_back(w.text.substr(0, w.text.find(" in enumeration")));
  // eAfter is missing because it has no value text to warn about. Loop1's constant gives no
  // warning either, as its constants are never refreshed here.
  EXPECT_EQ(warned, (Lines{"the value of \"eHidden\"", "the value of \"eInner\"", "the value of \"eLoop\""}));
  project->CleanUp();
}

TEST(Enumerations, HugeAndHostileValueTextsAreKept) {
  // Nested far beyond enum_value::kMaxDepth, so the value is unknown and becomes 0, yet the text
  // must come back whole. The flat sum needs no nesting and gives 1 + 100000 = 100001.
  std::string deep = "deep = " + std::string(100000, '(') + "1" + std::string(100000, ')');
  std::string sum = "sum = 1";
  for (int k = 0; k < 100000; ++k) sum += " + 1";
  EXPECT_EQ(ConstantsOf({deep, "afterDeep", sum, "afterSum"}),
            (Lines{"deep=0 [" + deep.substr(7) + "]", "afterDeep=1 []", "sum=100001 [" + sum.substr(6) + "]",
                   "afterSum=100002 []"}));
}

TEST(Enumerations, CommentsAreCutOutsideStringLiterals) {
  // An apostrophe starts a comment unless it stands inside a string literal, as in "a'b". The
  // comment goes before "=" is looked for, so fNoValue has no value text and takes 5 + 1 = 6.
  Project p({{"C1", ClassText("C1", {"Public Enum Flags ' it's a flag set", "  fComment = 5 ' five, it's said",
                                     "  fNoValue ' = 99", "  fText = Len(\"a'b\") ' call", "End Enum"})}});
  p.project->Enums()->Refresh();
  ASSERT_EQ(p.project->Enums()->Count(), 1);
  auto flags = p.project->Enums()->Item(1);
  EXPECT_EQ(flags->Name(), "Flags");
  flags->Constants()->Refresh();
  ASSERT_EQ(flags->Constants()->Count(), 3);
  auto c1 = flags->Constants()->Item(1), c2 = flags->Constants()->Item(2), c3 = flags->Constants()->Item(3);
  EXPECT_EQ(c1->Signature(), "fComment = 5");
  EXPECT_EQ(c1->Value(), 5);
  EXPECT_EQ(c2->Signature(), "fNoValue");
  EXPECT_EQ(c2->Value(), 6);
  EXPECT_EQ(c3->Signature(), "fText = Len(\"a'b\")");
  EXPECT_EQ(c3->ValueText(), "Len(\"a'b\")");
}

TEST(Enumerations, PropertiesAreReadByNameAndRefreshDoesNotDouble) {
  Project p({{"C1", ClassText("C1", {"Public Type Point", "  X As Long", "End Type", "Public Enum Colors",
                                     "  Gray = -1", "  White", "End Enum"})}});
  auto enums = p.project->Enums();
  enums->Refresh();
  // A second reading must replace the first; if it appended, the count below would be 2.
  enums->Refresh();
  ASSERT_EQ(enums->Count(), 1);
  p.project->Structures()->Refresh();
  EXPECT_EQ(p.project->Structures()->Count(), 1) << "a type and an enumeration in one file";
  auto colors = enums->Item(1);
  EXPECT_EQ(colors->GetPropertyText("name"), "Colors");
  // Property names are matched without regard to letter case, and the collection comes back as an
  // object rather than as text.
  EXPECT_TRUE(std::holds_alternative<PropertyObject>(colors->GetProperty("CONSTANTS")));
  colors->Constants()->Refresh();
  colors->Constants()->Refresh();
  ASSERT_EQ(colors->Constants()->Count(), 2);
  // The parent is the very object the project's collection holds, not a copy.
  EXPECT_EQ(colors->Constants()->Parent(), colors);
  auto gray = colors->Constants()->Item(1), white = colors->Constants()->Item(2);
  EXPECT_EQ(gray->GetPropertyText("Signature"), "Gray = -1");
  EXPECT_EQ(gray->GetPropertyText("NAME"), "Gray");
  EXPECT_EQ(gray->GetPropertyText("value"), "-1");
  EXPECT_EQ(gray->GetPropertyText("valuetext"), "-1");
  EXPECT_EQ(white->GetPropertyText("ValueText"), "");
  EXPECT_EQ(white->GetPropertyText("Value"), "0");
  // A name that is no property gives nullopt, unlike ValueText above, which exists and is empty.
  EXPECT_EQ(white->GetPropertyText("TypeName"), std::nullopt);
}

}  // namespace
