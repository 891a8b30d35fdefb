/*
 * Checks how comments are picked for members and classes and how commented-out code is told from
 * prose. The first test calls IsCode directly; the others read a class body and compare the
 * comment that each member, or the class itself, ends up with.
 */
#include "model/doc_comment.h"

#include <gtest/gtest.h>

#include <string>

#include "member_test_class.h"
#include "model/class_module.h"
#include "model/project.h"

using namespace quorvex;

namespace {

// Several pairs share a first word and differ in what follows: "If" needs a closing "Then", "For"
// and "Set" need an equals sign, and "Call" needs a single word or a closing parenthesis.
TEST(DocComment, CommentedOutCodeIsToldFromProse) {
  for (const char* code : {"Debug.Print x", "Set mo_Sock = Nothing", "x = 5", "m_Items(1) = vbNullString",
                           "If m_Open Then", "End If", "Dim l_Count As Long", "Call Flush(True)",
                           "oSock.Close(True)", "Private Sub Old()", "For i = 1 To 10", "a = b + _", "Exit Sub"})
    EXPECT_TRUE(doc_comment::IsCode(code)) << code;
  for (const char* prose : {"If the socket is closed, nothing is sent.", "Set this before connecting",
                            "Returns the number of bytes", "Call Close when done", "Note: x == y here",
                            "For each request", "End of the list", ""})
    EXPECT_FALSE(doc_comment::IsCode(prose)) << prose;
}

// After the declaration and its attributes, else the block directly above,
// else the end of the line; banners and code left out.
TEST(DocComment, MembersTakeTheCommentVBProgrammersWrite) {
  member_test::TestClass testClass;
  auto members = testClass.ReadBody(
      "' Above the first\r\n"
      "Public Function Send(ByVal s As String) As Long\r\n"
      "Attribute Send.VB_Description = \"Sends\"\r\n"
      "   '=============\r\n"
      "   ' Sends the text.\r\n"
      "   '\r\n"
      "   ''' Returns the count.\r\n"
      "   ' Debug.Print s\r\n"
      "   Send = Len(s)\r\n"
      "End Function\r\n"
      "\r\n"
      "'-------------------\r\n"
      "' Closes the socket.\r\n"
      "Rem Safe to call twice.\r\n"
      "Public Sub Close()\r\n"
      "End Sub\r\n"
      "Public Timeout As Long ' in milliseconds, it's said\r\n"
      "' Not for the event above.\r\n"
      "Public Event Done()\r\n"
      "\r\n"
      "Public Sub Plain() ' x = 1\r\n");
  ASSERT_EQ(members->Count(), 5);
  // The comment inside the body wins over the one above. The banner and the Debug.Print line are
  // dropped, while the bare marker stays as an empty line between the two sentences.
  EXPECT_EQ(members->Item(1)->Comment(), "Sends the text.\r\n\r\nReturns the count.");
  EXPECT_EQ(members->Item(2)->Comment(), "Closes the socket.\r\nSafe to call twice.");
  // The comment starts at the first apostrophe; the one in "it's" belongs to the text.
  EXPECT_EQ(members->Item(3)->Comment(), "in milliseconds, it's said");
  // A variable has no body, so Timeout does not claim this line although it stands directly below.
  EXPECT_EQ(members->Item(4)->Comment(), "Not for the event above.");
  // The only candidate reads as an assignment, so nothing is left.
  EXPECT_EQ(members->Item(5)->Comment(), "");
  EXPECT_EQ(members->Item(1)->GetPropertyText("comment"), "Sends the text.\r\n\r\nReturns the count.");
}

TEST(DocComment, ClassesGiveImplementsProgIdAndTheirComment) {
  member_test::TestClass testClass;
  testClass.ReadBody(
      "'==========\r\n"
      "' A socket.\r\n"
      "'==========\r\n"
      "Option Explicit\r\n"
      "Implements IStream\r\n"
      "  Implements Lib.IClosable ' and closable\r\n"
      "' Implements INot\r\n");
  // Replaces the project file with one that has a Name, the first half of the expected ProgID. The
  // project object created next reads this version.
  quorvex_test::WriteFile(testClass.dir / "Test.vbp", "Type=OleDll\r\nClass=CTest; CTest.cls\r\nName=\"SockLib\"\r\n");
  auto project = std::make_shared<CProject>();
  project->ConstructObject(testClass.dir / "Test.vbp");
  project->Classes()->Refresh();
  auto cls = project->Classes()->Item(1);
  cls->Refresh();
  // Indentation and a comment at the end of the line do not matter, but a commented-out Implements
  // is not counted.
  EXPECT_EQ(cls->Implements(), "IStream, Lib.IClosable");
  EXPECT_EQ(cls->ProgID(), "SockLib.CTest");
  EXPECT_EQ(cls->Comment(), "A socket.");
  EXPECT_EQ(cls->GetPropertyText("PROGID"), "SockLib.CTest");
  project->CleanUp();
}

}  // namespace
