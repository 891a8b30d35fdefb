/*
 * Runs template lines through ExpandLine, and a short list through ExpandLines, against fake
 * objects and compares the complete text that comes back. Most cases are table rows handed to
 * ExpectRows; those without an object, with deep nesting or with a list call the functions
 * directly. An expected empty string stands both for a line that failed and for a form that kept
 * nothing, since no case asks for the reason.
 */
#include "writer/placeholder_expansion.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_model_object.h"

using namespace quorvex;

namespace {

using quorvex_test::FakeObject;

// Each row owns its object, so properties set for one line cannot reach the next. The expected
// text is a C string and ends at its first NUL.
struct Row {
  const char* line;
  FakeObject object;
  const char* written;
};

// EXPECT_EQ lets the later rows run after a mismatch, and the streamed template tells which row
// failed. Rows share the thread's node cache, so a template repeated with other properties also
// covers loading an already split line.
void ExpectRows(const std::vector<Row>& rows, const ExpansionOptions& options = {}) {
  for (const Row& row : rows) EXPECT_EQ(ExpandLine(row.line, &row.object, options), row.written) << row.line;
}

// The count is checked before any property is read: "50% of $Name%" has one "$" and two "%", so it
// comes out empty although Name is readable. The last two rows have equal counts and fail later,
// inside the pass.
TEST(Expansion, PlaceholdersAndTheCountRule) {
  ExpectRows({
      {"Class $Name% ends.", {{"Name", std::string("Reader")}}, "Class Reader ends."},
      {"$name%", {{"Name", std::string("Reader")}}, "Reader"},
      {"$ Name%", {{"Name", std::string("Reader")}}, ""},  // the blank belongs to the name
      {"Plain text", {}, "Plain text"},
      {"100% sure", {}, ""},
      {"Cost in $", {}, ""},
      {"50% of $Name%", {{"Name", std::string("Reader")}}, ""},
      {"$Nosuch%", {}, ""},
      {"$%", {{"", std::string("x")}}, ""},  // an empty name reads nothing
      {"$Name%$Name%", {{"Name", std::string("ab")}}, "abab"},
      {"n=$Count% ok=$Ok% no=$No%", {{"Count", -5}, {"Ok", true}, {"No", false}}, "n=-5 ok=True no=False"},
      {"[$Members%]", {{"Members", PropertyObject{}}}, ""},  // an object has no text form
      {"50% then $", {}, ""},           // a pass that changes nothing
      {"% then $Name~*?x", {}, ""},     // a form without its closing mark
  });
}

// In the nested rows the inner form is skipped as a whole, so ":none" belongs to the outer one.
// With A=1 and B=3 the first pass keeps "$B=2?both:first%" and the second keeps "first"; with A=2
// the inner form is dropped and B is never read.
TEST(Expansion, ConditionalForms) {
  // One alternative that holds is enough, also for "!": with "A|B" the value "A" differs from "B",
  // so the then-part is kept. A property that cannot be read fails the test under every operator.
  ExpectRows({
      {"$Mode=1?ByVal%", {{"Mode", 1}}, "ByVal"},
      {"$Mode=1?ByVal%", {{"Mode", 2}}, ""},
      {"$Name!Item?x:y%", {{"Name", std::string("iTEM")}}, "y"},
      {"$Name!Item?x:y%", {{"Name", std::string("Other")}}, "x"},
      {"$A=1?($B%):($C%)%", {{"A", 1}, {"B", std::string("x")}}, "(x)"},
      {"$A=1?$B=2?both:first%:none%", {{"A", 1}, {"B", 2}}, "both"},
      {"$A=1?$B=2?both:first%:none%", {{"A", 1}, {"B", 3}}, "first"},
      {"$A=1?$B=2?both:first%:none%", {{"A", 2}}, "none"},
      {"$A=1?yes% and $B=2?p:q%", {{"A", 1}, {"B", 2}}, "yes and p"},
      {"$Name% $A=1?yes%", {{"Name", std::string("AVeryLongName")}, {"A", 1}}, "AVeryLongName yes"},
      {"$Nosuch=1?a:b%", {}, "b"},
      {"$Name=x%", {{"Name", std::string("x")}}, ""},  // an operator but no "?"
      {"$Name=?x:y%", {{"Name", std::string("")}}, "y"},  // no alternative, no hold
      {"$Name!?x:y%", {{"Name", std::string("a")}}, "y"},
      {"$MemberType=1|2?method:property%", {{"MemberType", 1}}, "method"},
      {"$MemberType=1|2?method:property%", {{"MemberType", 2}}, "method"},
      {"$MemberType=1|2?method:property%", {{"MemberType", 4}}, "property"},
      {"$Name~Get*|Set*?accessor:other%", {{"Name", std::string("GetValue")}}, "accessor"},
      {"$Name~Get*|Set*?accessor:other%", {{"Name", std::string("getvalue")}}, "accessor"},
      {"$Name~Get*|Set*?accessor:other%", {{"Name", std::string("Value")}}, "other"},
      {"$Name!A|B?x:y%", {{"Name", std::string("A")}}, "x"},
      {"$Name!A|B?x:y%", {{"Name", std::string("B")}}, "x"},
      {"$Name!A|B?x:y%", {{"Name", std::string("C")}}, "x"},
      {"$Flag=true?on:off%", {{"Flag", true}}, "on"},
      {"$Name=größe?yes:no%", {{"Name", std::string("GRÖßE")}}, "yes"},
      {"$Members=x?a:b%", {{"Members", PropertyObject{}}}, "b"},
      {"a: $A=1?b:c%", {{"A", 1}}, "a: b"},  // ":" outside a form is text
  });
}

// A placeholder without an object empties the whole line, while a form merely fails its test, even
// with "!", and goes on with its else part or with nothing.
TEST(Expansion, WithoutAnObjectFormsKeepTheirElsePart) {
  EXPECT_EQ(ExpandLine("Classes of $Name%", nullptr), "");
  EXPECT_EQ(ExpandLine("$Name~*?object:no object%", nullptr), "no object");
  EXPECT_EQ(ExpandLine("$Name!x?a%", nullptr), "");
  EXPECT_EQ(ExpandLine("plain", nullptr), "plain");
}

// Values are text: marks that a value brings in are written as they stand.
TEST(Expansion, ValuesAreNeverExpanded) {
  ExpectRows({
      {"$Description%", {{"Description", std::string("Returns 50% of $Total")}}, "Returns 50% of $Total"},
      {"- $Description%", {{"Description", std::string("100% sure")}}, "- 100% sure"},
      {"$Description%", {{"Description", std::string("Shows $Name% literally")}, {"Name", std::string("N")}},
       "Shows $Name% literally"},
      // A kept part is template text: its placeholder is expanded, its value is not.
      {"[$A=1?$D%:none%]", {{"A", 1}, {"D", std::string("a:b%$")}}, "[a:b%$]"},
      // A value that looks like the head of a form stays text in later passes.
      {"$D%$A=1?x%", {{"A", 1}, {"D", std::string("$A=1?")}}, "$A=1?x"},
      {"$D% $A=1?y:n%", {{"A", 2}, {"D", std::string("$A=")}}, "$A= n"},
  });
}

TEST(Expansion, MarkupEscapingChangesValuesOnly) {
  ExpansionOptions escape;
  escape.escapeMarkup = true;
  ExpectRows({
      {"<p title=\"$Name%\">&amp;</p>", {{"Name", std::string("a<b> & \"c\"")}},
       "<p title=\"a&lt;b&gt; &amp; &quot;c&quot;\">&amp;</p>"},
      // Tests compare the value itself, not its escaped form.
      {"$Name=<b>?<i>yes</i>:no%", {{"Name", std::string("<b>")}}, "<i>yes</i>"},
      {"$A=1?<$D%>%", {{"A", 1}, {"D", std::string("&")}}, "<&amp;>"},
      // Control characters XML forbids become U+FFFD; tab, line ends and DEL stay.
      {"<p>$Name%</p>", {{"Name", std::string("n\0\x01\x1B[1m\tl\r\n\x7F", 12)}},
       "<p>n\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD[1m\tl\r\n\x7F</p>"},
  },
             escape);
  // With default options the value is written raw.
  FakeObject raw{{"Name", std::string("a<b>&")}};
  EXPECT_EQ(ExpandLine("$Name%", &raw), "a<b>&");
}

// Nested(2, "x") gives "$A=1?$A=1?x:else%:else%"; every level adds one "$" and one "%", so the
// count rule holds at any depth.
std::string Nested(int depth, const std::string& inner) {
  std::string line;
  for (int i = 0; i < depth; ++i) line += "$A=1?";
  line += inner;
  for (int i = 0; i < depth; ++i) line += ":else%";
  return line;
}

// Each pass opens one level, so the first line takes 10000 passes for the forms and one more for
// $Name%. When A is 2, the outermost test fails and a single pass leaves "else".
TEST(Expansion, DeepNestingNeedsNoStackAndIsBoundedByThePassLimit) {
  FakeObject obj{{"A", 1}, {"Name", std::string("deep")}};
  EXPECT_EQ(ExpandLine(Nested(10000, "$Name%"), &obj), "deep");
  FakeObject other{{"A", 2}};
  EXPECT_EQ(ExpandLine(Nested(10000, "x"), &other), "else");

  // A line with no "$" left is returned before the limit is checked, so 50 levels fit in exactly
  // 50 passes.
  ExpansionOptions few;
  few.maxPasses = 50;
  EXPECT_EQ(ExpandLine(Nested(50, "x"), &obj, few), "x");
  EXPECT_EQ(ExpandLine(Nested(51, "x"), &obj, few), "");  // one pass more than allowed
}

// A line that fails is emptied but keeps its place, and the call still returns true.
TEST(Expansion, ExpandLinesRewritesEveryLineInPlace) {
  FakeObject obj{{"Name", std::string("N")}};
  CStringList lines;
  lines.Add("a $Name%");
  lines.Add("");
  lines.Add("100%");
  EXPECT_TRUE(ExpandLines(lines, &obj));
  ASSERT_EQ(lines.Count(), 3);
  EXPECT_EQ(lines.Item(1)->Value, "a N");
  EXPECT_EQ(lines.Item(2)->Value, "");
  EXPECT_EQ(lines.Item(3)->Value, "");
}

}  // namespace
