/*
 * Writes small class modules to a temporary project, reads them back and compares the members
 * found with the expected ones. Most tests compare a list of "signature|kind" texts, so they check
 * order, merging and omissions at once; the others look at names, attribute values and parameters.
 * Read takes the text of a whole file, while ReadBody takes only the code that follows the header.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/class_module.h"
#include "model/member.h"
#include "model/parameter.h"
#include "model/project.h"
#include "member_test_class.h"
#include "temp_dir.h"

using namespace quorvex;

namespace {

using quorvex_test::TempDir;
using quorvex_test::WriteFile;

using member_test::kHeader;

class ReaderTest : public ::testing::Test {
 protected:
  std::shared_ptr<NMembers> Read(const std::string& content) { return class_.Read(content); }
  std::shared_ptr<NMembers> ReadBody(const std::string& body) { return class_.ReadBody(body); }

  // "Signature|kind" of every member, in order.
  std::vector<std::string> Found(const std::string& body) {
    // The kinds print as numbers: 1 function, 2 sub, 3 property read and written, 4 property only
    // read, 5 property only written, 6 event.
    std::vector<std::string> out;
    for (const auto& m : *ReadBody(body)) out.push_back(m->Signature() + "|" + std::to_string(m->MemberType()));
    return out;
  }

  // Must stay above the two references, which bind to its parts: members are initialised in the
  // order of their declaration.
  member_test::TestClass class_;
  TempDir& dir_ = class_.dir;
  std::shared_ptr<CProject>& project_ = class_.project;
};

using V = std::vector<std::string>;

TEST_F(ReaderTest, DeclarationsAfterTheStartMarker) {
  // The variable Count comes out as a property with empty parentheses and kind 3, since it can be
  // both read and written. Title has only a Get and is 4. "SUB Loud()" keeps its capitals because
  // the access word is cut off and the rest is copied as written.
  EXPECT_EQ(Found("Public Function Area(ByVal r As Double) As Double\r\n"
                  "Public Sub Reset()\r\n"
                  "Public Event Changed(ByVal Key As String)\r\n"
                  "Public Count As Long\r\n"
                  "Public Property Get Title() As String\r\n"
                  "PUBLIC SUB Loud()\r\n"),
            (V{"Function Area(ByVal r As Double) As Double|1", "Sub Reset()|2", "Event Changed(ByVal Key As String)|6",
               "Property Count() As Long|3", "Property Title() As String|4", "SUB Loud()|2"}));
}

TEST_F(ReaderTest, ProceduresWithoutAccessKeywordOrIndentedArePublic) {
  // Ten lines give seven members. "Static Total" is dropped because Static counts only before
  // Function, Sub or Property. Dim and WithEvents are not among the first words a declaration may
  // have, and a variable needs "Public" in front.
  EXPECT_EQ(Found("  Public Sub Indented()\r\n"
                  "Sub NoPublic()\r\n"
                  "\tFunction Tabbed() As Long\r\n"
                  "Static Sub Counted()\r\n"
                  "Event Fired()\r\n"
                  "    Property Get Level() As Long\r\n"
                  "Static Total As Long\r\n"
                  "Dim Hidden As Long\r\n"
                  "WithEvents Sink As CWorker\r\n"
                  "   Public Shown As Long\r\n"),
            (V{"Sub Indented()|2", "Sub NoPublic()|2", "Function Tabbed() As Long|1", "Sub Counted()|2",
               "Event Fired()|6", "Property Level() As Long|4", "Property Shown() As Long|3"}));
}

// Elements and constants may be named like keywords; inside their block
// they declare nothing.
TEST_F(ReaderTest, LinesOfTypeAndEnumBlocksAreNoMembers) {
  // The Type named Unfinished has no end line. Its "Sub As Long" is still swallowed as an element,
  // but the next line starts with "Public", which closes the block and is then classified itself
  // instead of being skipped. Without that second look AfterTheUnfinished would be lost.
  EXPECT_EQ(Found("Private Type IP_ADAPTER_INFO\r\n"
                  "    Next As Long\r\n"
                  "    Type As Long\r\n"
                  "    Event As Long\r\n"
                  "    Property As Long\r\n"
                  "End Type\r\n"
                  "Enum Kinds\r\n"
                  "    Function = 1\r\n"
                  "End Enum\r\n"
                  "Sub After()\r\n"
                  "Public Type Unfinished\r\n"
                  "    Sub As Long\r\n"
                  "Public Sub AfterTheUnfinished()\r\n"),
            (V{"Sub After()|2", "Sub AfterTheUnfinished()|2"}));
}

TEST_F(ReaderTest, LinesThatAreNoMembers) {
  // "Publicity" has nine letters, a length no keyword of the first test has, so it fails there.
  // "Public" alone passes that test but leaves no text to declare anything. Private and Friend end
  // the classification before Static or the procedure keyword is looked at.
  EXPECT_EQ(Found("Private Sub Hidden()\r\n"
                  "  Private Static Function Kept() As Long\r\n"
                  "Friend Sub Internal()\r\n"
                  "Friend Function Secret() As Long\r\n"
                  "Public Type Point\r\n    X As Long\r\nEnd Type\r\n"
                  "Public Enum Colors\r\n    Red\r\nEnd Enum\r\n"
                  "Publicity = 1\r\n"
                  "Public\r\n"),
            V{});
  // Nothing before and on the start marker line is a member.
  std::string noMarker = "Public Sub Early()\r\nAttribute VB_Exposed = False\r\nPublic Sub Late()\r\n";
  std::vector<std::string> names;
  for (const auto& m : *Read(noMarker)) names.push_back(m->Name());
  EXPECT_EQ(names, V{"Late"});
  // With no marker in the file there is no code part, so even a well-formed Sub is not read.
  EXPECT_EQ(Read("Public Sub Go()\r\n")->Count(), 0);
}

TEST_F(ReaderTest, KeywordsEndAtAWordEndAndStaticIsPassedOver) {
  // Each of the first six names begins with a keyword, such as Sub in Subtotal. If the match
  // didn't require a word end, Subtotal would become a sub of kind 2, and Types would open a
  // block. In the last three lines Static is cut together with Public and leaves no trace in the
  // signature.
  EXPECT_EQ(Found("Public Subtotal As Currency\r\n"
                  "Public Types As Long\r\n"
                  "Public Enumerator As Variant\r\n"
                  "Public Eventful As Boolean\r\n"
                  "Public Functional As Integer\r\n"
                  "Public PropertyBag As Object\r\n"
                  "Public Static Function Counter() As Long\r\n"
                  "Public Static Sub Tick()\r\n"
                  "Public Static Property Get Level() As Long\r\n"),
            (V{"Property Subtotal() As Currency|3", "Property Types() As Long|3", "Property Enumerator() As Variant|3",
               "Property Eventful() As Boolean|3", "Property Functional() As Integer|3",
               "Property PropertyBag() As Object|3", "Function Counter() As Long|1", "Sub Tick()|2",
               "Property Level() As Long|4"}));
}

TEST_F(ReaderTest, CommentsAreCutOutsideStringLiteralsAfterJoining) {
  // The apostrophe inside "it's" belongs to a string literal and must survive, while the one after
  // the closing parenthesis starts a comment. The first line of Wide has a blank after its
  // underscore and still counts as continued, since trailing blanks are trimmed before the test.
  // Its two lines are joined by exactly one blank.
  EXPECT_EQ(Found("Public Sub Go() ' it's fine\r\n"
                  "Public Function Q(Optional ByVal s As String = \"it's\") As String 'x\r\n"
                  "Public Sub Wide(ByVal a As Long, _ \r\n"
                  "                ByVal b As Long) ' the end\r\n"
                  "Public Sub Spaced()   \r\n"),
            (V{"Sub Go()|2", "Function Q(Optional ByVal s As String = \"it's\") As String|1",
               "Sub Wide(ByVal a As Long, ByVal b As Long)|2", "Sub Spaced()|2"}));
}

TEST_F(ReaderTest, ContinuedDeclarationsAndTheirAttributes) {
  auto members = ReadBody(
      "Public Function Join( _\r\n"
      "    ByVal a As String, _\r\n"
      "    ByVal b As String) As String\r\n"
      "Attribute Join.VB_Description = \"Joins \"\"two\"\" texts\"\r\n"
      "Attribute Join.VB_UserMemId = 0\r\n"
      "Attribute Join.VB_HelpID = 7\r\n"
      "Attribute Join.VB_MemberFlags = \"200\"\r\n"
      "Attribute Join.VB_Description = \"Joins\"\r\n"
      "Public Sub Last(ByVal x As Long, _\r\n");
  ASSERT_EQ(members->Count(), 2);
  auto join = members->Item(1);
  // The blank after the opening parenthesis comes from the joining: each line is trimmed, the
  // underscore dropped and one blank put between the pieces.
  EXPECT_EQ(join->Signature(), "Function Join( ByVal a As String, ByVal b As String) As String");
  // Two lines give a description and the later one replaces the earlier. The help ID line is
  // parsed like the others, but no member field takes it.
  EXPECT_EQ(join->Description(), "Joins");
  EXPECT_EQ(join->UserMemID(), "0");
  EXPECT_EQ(join->MemberFlags(), "200");
  join->Parameters()->Refresh();
  EXPECT_EQ(join->Parameters()->Count(), 2);
  // The continuation runs out at the end of the file. The underscore is still removed, and the
  // member is kept with its list left open.
  EXPECT_EQ(members->Item(2)->Signature(), "Sub Last(ByVal x As Long,");
}

// A quoted value is the text between its quotes, each doubled quote one.
TEST_F(ReaderTest, AttributeValuesReadAsVBWroteThem) {
  // B's description is written as four quotes: the outer two delimit the text and the inner pair
  // stands for one quote. Its flags have no quotes at all and are taken as they are. C's line is
  // indented and lacks the closing quote, yet it still gives the text up to the line end.
  auto members = ReadBody(
      "Public Sub A()\r\n"
      "Attribute A.VB_Description = \"Says \"\"hi\"\", then \"\"bye\"\"\"\r\n"
      "Attribute A.VB_MemberFlags = \"40\"\r\n"
      "Public Sub B()\r\n"
      "Attribute B.VB_Description = \"\"\"\"\r\n"
      "Attribute B.VB_MemberFlags = 200\r\n"
      "Public Sub C()\r\n"
      "    Attribute C.VB_Description = \"open\r\n");
  ASSERT_EQ(members->Count(), 3);
  EXPECT_EQ(members->Item(1)->Description(), "Says \"hi\", then \"bye\"");
  EXPECT_EQ(members->Item(1)->MemberFlags(), "40");
  EXPECT_EQ(members->Item(2)->Description(), "\"");
  EXPECT_EQ(members->Item(2)->MemberFlags(), "200");
  EXPECT_EQ(members->Item(3)->Description(), "open");
}

TEST_F(ReaderTest, AttributeLinesWithoutDotOrEqualsArePassedOver) {
  // A malformed attribute line is skipped without ending the run of attribute lines, so the good
  // one below it is still reached. B has no such lines under it and must not inherit A's text.
  auto members = ReadBody(
      "Public Sub A()\r\n"
      "Attribute NoDot = 1\r\n"
      "Attribute A.VB_Description \"no equals\"\r\n"
      "Attribute A.VB_Description = \"kept\"\r\n"
      "Public Sub B()\r\n");
  ASSERT_EQ(members->Count(), 2);
  EXPECT_EQ(members->Item(1)->Description(), "kept");
  EXPECT_EQ(members->Item(2)->Description(), "");
}

TEST_F(ReaderTest, PublicVariablesOfEveryForm) {
  // The line with three variables shares two attribute lines, given in the opposite order, so each
  // value has to be found by its target name. Sink stands alone and takes all lines below it.
  // Items keeps "New" in its signature but not in its return type, and Total without a type reads
  // as Variant. The last line has no line end.
  auto members = ReadBody(
      "Public Total\r\n"
      "Public First As Long, Second As String, Third\r\n"
      "Attribute Second.VB_VarDescription = \"the second\"\r\n"
      "Attribute First.VB_VarUserMemId = 0\r\n"
      "Public WithEvents Sink As CWorker\r\n"
      "Attribute Sink.VB_VarDescription = \"events\"\r\n"
      "Attribute Sink.VB_VarMemberFlags = \"40\"\r\n"
      "Public Items As New Collection\r\n"
      "Public Last As Long");
  std::vector<std::string> found;
  for (const auto& m : *members)
    found.push_back(m->Signature() + "|" + m->Name() + "|" + m->ReturnTypeName() + "|" + m->UserMemID() + "|" +
                    m->Description() + "|" + m->MemberFlags());
  EXPECT_EQ(found, (V{"Property Total()|Total|Variant|||", "Property First() As Long|First|Long|0||",
                      "Property Second() As String|Second|String||the second|", "Property Third()|Third|Variant|||",
                      "Property Sink() As CWorker|Sink|CWorker||events|40",
                      "Property Items() As New Collection|Items|Collection|||", "Property Last() As Long|Last|Long|||"}));
  for (const auto& m : *members) EXPECT_EQ(m->MemberType(), mbrPropertyRW);
}

TEST_F(ReaderTest, SeveralVariablesFindTheirAttributesIgnoringCase) {
  // The targets alpha, Alpha and ALPHA fold to one key. Its description goes from "first" to
  // "later", while the flags set between the two stay. Delta names no variable of the line and is
  // ignored, and Gamma ends up with empty texts.
  auto members = ReadBody(
      "Public Alpha As Long, Beta As Long, Gamma As Long\r\n"
      "Attribute BETA.VB_VarDescription = \"b\"\r\n"
      "Attribute alpha.VB_VarDescription = \"first\"\r\n"
      "Attribute Alpha.VB_VarMemberFlags = \"40\"\r\n"
      "Attribute ALPHA.VB_VarDescription = \"later\"\r\n"
      "Attribute Delta.VB_VarDescription = \"nobody\"\r\n");
  std::vector<std::string> found;
  for (const auto& m : *members) found.push_back(m->Name() + "|" + m->Description() + "|" + m->MemberFlags());
  EXPECT_EQ(found, (V{"Alpha|later|40", "Beta|b|", "Gamma||"}));
}

TEST_F(ReaderTest, PropertyProceduresMerge) {
  // A Let or Set loses its last parameter, whose type becomes the property's: "Let Caption(ByVal
  // RHS As String)" gives "Property Caption() As String", the same text as the Get. Target has a
  // Let and a Set but no Get, hence 5. Mismatch starts as Long from its Let and becomes String
  // when the Get arrives. Grid's two procedures name their index differently and still merge,
  // because only the property name is compared.
  EXPECT_EQ(Found("Public Property Let Caption(ByVal RHS As String)\r\n"
                  "Public Property Get Caption() As String\r\n"
                  "Public Property Let Target(ByVal v As Variant)\r\n"
                  "Public Property Set Target(ByVal v As Variant)\r\n"
                  "Public Property Get Cell(ByVal Row As Long, ByVal Col As Long) As Double\r\n"
                  "Public Property Let Cell(ByVal row As Long, ByVal col As Long, ByVal RHS As Double)\r\n"
                  "Public Property Let Untyped(RHS)\r\n"
                  "Public Property Get Untyped()\r\n"
                  "Public Property Let Mismatch(ByVal RHS As Long)\r\n"
                  "Public Property Get Mismatch() As String\r\n"
                  "Public Property Set Handler(ByVal RHS As Object)\r\n"
                  "Public Property Get Grid(ByVal Row As Long) As Long\r\n"
                  "Public Property Let Grid(ByVal Index As Long, ByVal RHS As Long)\r\n"
                  "Public Property Get Bytes() As Byte()\r\n"
                  "Public Property Let Bytes(RHS() As Byte)\r\n"
                  "Public Property Get Tabbed() As Long\r\n"
                  "Public Property Let Tabbed(ByVal\tv\tAs\tLong)\r\n"),
            (V{"Property Caption() As String|3", "Property Target() As Variant|5",
               "Property Cell(ByVal Row As Long, ByVal Col As Long) As Double|3", "Property Untyped()|3",
               "Property Mismatch() As String|3", "Property Handler() As Object|5",
               "Property Grid(ByVal Row As Long) As Long|3", "Property Bytes() As Byte()|3",
               "Property Tabbed() As Long|3"}));
}

// One property per name, letter case ignored: the Get's signature, else the
// Let's, else the Set's, whatever order the procedures come in.
TEST_F(ReaderTest, PropertyProceduresOfOneNameAreOneMember) {
  // Value is created from the Set as "Value() As Object", rewritten by the Let as "value() As
  // Variant" and at last by the Get as "VALUE() As Variant", so the spelling follows the procedure
  // that ranks highest. For Item the Get comes first, and the later Set changes only the kind,
  // from 4 to 3.
  EXPECT_EQ(Found("Public Property Set Value(ByVal RHS As Object)\r\n"
                  "Public Property Let value(ByVal RHS As Variant)\r\n"
                  "Public Property Get VALUE() As Variant\r\n"
                  "Public Property Set Sink(ByVal RHS As Object)\r\n"
                  "Public Property Let Sink(ByVal RHS As Variant)\r\n"
                  "Public Property Set Only(ByVal RHS As Object)\r\n"
                  "Public Property Get Item(ByVal i As Long) As Variant\r\n"
                  "Public Property Set Item(ByVal i As Long, ByVal RHS As Object)\r\n"),
            (V{"Property VALUE() As Variant|3", "Property Sink() As Variant|5", "Property Only() As Object|5",
               "Property Item(ByVal i As Long) As Variant|3"}));
}

TEST_F(ReaderTest, MergedPropertyKeepsEarlierAttributesWhereTheLaterHasNone) {
  // The Let's attribute lines are applied to the member the Get created. A value that is present
  // overwrites, so 0 becomes -4; one that is absent leaves the old text, so the description
  // remains.
  auto members = ReadBody(
      "Public Property Get Title() As String\r\n"
      "Attribute Title.VB_Description = \"The title\"\r\n"
      "Attribute Title.VB_UserMemId = 0\r\n"
      "Public Property Let Title(ByVal RHS As String)\r\n"
      "Attribute Title.VB_UserMemId = -4\r\n");
  ASSERT_EQ(members->Count(), 1);
  EXPECT_EQ(members->Item(1)->Description(), "The title");
  EXPECT_EQ(members->Item(1)->UserMemID(), "-4");
}

TEST_F(ReaderTest, RefreshReadsTheFileAgain) {
  auto members = ReadBody("Public Sub A()\r\nPublic Sub B()\r\n");
  // A second refresh must replace the items; if it appended them, the count would be 4.
  members->Refresh();
  EXPECT_EQ(members->Count(), 2);
  // The path stays the same and only the text changes, so this fails if an earlier reading of the
  // file is served again.
  WriteFile(dir_ / "CTest.cls", std::string(kHeader) + "Public Sub C()\r\n");
  members->Refresh();
  ASSERT_EQ(members->Count(), 1);
  EXPECT_EQ(members->Item(1)->Name(), "C");
}

TEST_F(ReaderTest, FilesBeyondSixteenBitLineNumbersAreReadWhole) {
  std::string body;
  // 40000 lines exceed 32767, the largest signed 16-bit number, so a narrower line counter would
  // overflow before the declaration is reached.
  for (int i = 0; i < 40000; ++i) body += "' filler\r\n";
  body += "Public Sub AtTheEnd()";
  auto members = ReadBody(body);
  ASSERT_EQ(members->Count(), 1);
  EXPECT_EQ(members->Item(1)->Name(), "AtTheEnd");
}

TEST_F(ReaderTest, BadFilesCostTheClassItsMembersOnly) {
  EXPECT_EQ(Read("")->Count(), 0);
  // The length is passed because the text starts with a zero byte, where a plain C string would
  // end.
  EXPECT_EQ(Read(std::string("\0\xFF\x00\x01\r\n\x8F", 6))->Count(), 0);
  // A binary file holding the marker and a declaration still gives what it holds.
  EXPECT_EQ(Read(std::string(kHeader) + std::string("\0\0\xFF Public", 9) + "\rPublic Sub Go(\x81\0)\r")->Count(), 1);
  // A long run of continuation lines is joined whole, also up to the end of
  // the file.
  std::string endless = "Public Sub Endless(";
  // Each round adds one parameter "a" and one continued line. With the closing "z" that makes
  // 100001 parameters, and z is the last of them, counted from 1.
  for (int i = 0; i < 100000; ++i) endless += "a, _\r\n";
  auto members = ReadBody(endless + "z)\r\n");
  ASSERT_EQ(members->Count(), 1);
  members->Item(1)->Parameters()->Refresh();
  EXPECT_EQ(members->Item(1)->Parameters()->Count(), 100001);
  EXPECT_EQ(members->Item(1)->Parameters()->Item(100001)->Name(), "z");
  // Without the line that closes the list, the joining stops at the end of the file and still
  // yields one member, whose text ends at the last comma.
  members = ReadBody(endless);
  ASSERT_EQ(members->Count(), 1);
  EXPECT_EQ(members->Item(1)->Signature().substr(members->Item(1)->Signature().size() - 2), "a,");
}

TEST_F(ReaderTest, FilesInTheEncodingsVbSavesAreRead) {
  // Bytes 93 and 94 are curly quotes in Windows-1252, so they are part of the description and
  // don't end it. The literal is split before the "e" because that letter is a hex digit and would
  // be read into the escape.
  const std::string body = "Public Sub Ma\xDF(ByVal L\xE4nge As Long)\r\nAttribute Ma\xDF.VB_Description = \"\x93Gr\xF6\xDF" "e\x94\"\r\n";
  auto members = ReadBody(body);  // Windows-1252
  ASSERT_EQ(members->Count(), 1);
  EXPECT_EQ(members->Item(1)->Signature(), "Sub Maß(ByVal Länge As Long)");
  EXPECT_EQ(members->Item(1)->Description(), "“Größe”");

  std::string utf16 = "\xFF\xFE";  // UTF-16LE with its mark
  // Every character of this text is ASCII, so its UTF-16LE form is the character followed by a
  // zero byte.
  for (char c : std::string(member_test::kHeader) + "Public Function F() As Long\r\n") {
    utf16.push_back(c);
    utf16.push_back('\0');
  }
  members = Read(utf16);
  ASSERT_EQ(members->Count(), 1);
  EXPECT_EQ(members->Item(1)->Signature(), "Function F() As Long");

  // This text begins with the UTF-8 mark, and its declaration ends in a bare line feed instead of
  // the usual pair.
  members = Read("\xEF\xBB\xBF" + std::string(member_test::kHeader) + "Public Sub Gr\xC3\xBC\xC3\x9F" "e()\n");
  ASSERT_EQ(members->Count(), 1);
  EXPECT_EQ(members->Item(1)->Name(), "Grüße");
}

TEST_F(ReaderTest, MissingClassFileGivesNoMembers) {
  // The project lists Gone.cls, which this test never writes. The class must still appear in the
  // collection, and asking it for members must give an empty list and not throw.
  WriteFile(dir_ / "Test.vbp", "Class=CTest; Gone.cls\r\n");
  // project_ refers to the project inside class_, so the assignment replaces it there too.
  project_ = std::make_shared<CProject>();
  project_->ConstructObject(dir_ / "Test.vbp");
  project_->Classes()->Refresh();
  auto members = project_->Classes()->Item(1)->Members();
  members->Refresh();
  EXPECT_EQ(members->Count(), 0);
}

}  // namespace
