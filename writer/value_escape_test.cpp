// The escapings of values by the kind of file, and the link texts.

#include "writer/value_escape.h"

#include <gtest/gtest.h>

#include "writer/link_text.h"
#include "writer/markup_escape.h"

using namespace quorvex;

namespace {

struct Case {
  const char* in;
  const char* out;
};

TEST(ValueEscape, TheExtensionChoosesTheEscaping) {
  EXPECT_EQ(EscapeForExtension(".HTML"), &EscapeMarkup);
  EXPECT_EQ(EscapeForExtension("xml"), &EscapeMarkup);
  EXPECT_EQ(EscapeForExtension(".js"), &EscapeScript);
  EXPECT_EQ(EscapeForExtension(".Json"), &EscapeScript);
  EXPECT_EQ(EscapeForExtension(".md"), &EscapeMarkdown);
  EXPECT_EQ(EscapeForExtension(".txt"), nullptr);
  EXPECT_EQ(EscapeForExtension(".css"), nullptr);
}

TEST(ValueEscape, ScriptStringsCannotBeLeft) {
  for (const Case& c : std::initializer_list<Case>{{"plain", "plain"},
                                                   {"a\"b'c\\d", "a\\\"b\\'c\\\\d"},
                                                   {"</script>", "\\u003c/script>"},
                                                   {"tab\tnul\x01", "tab\\u0009nul\\u0001"},
                                                   {"line\xE2\x80\xA8sep\xE2\x80\xA9", "line\\u2028sep\\u2029"},
                                                   {"caf\xC3\xA9", "caf\xC3\xA9"}})
    EXPECT_EQ(EscapeScript(c.in), c.out) << c.in;
}

TEST(ValueEscape, MarkdownShowsValuesAsWritten) {
  for (const Case& c : std::initializer_list<Case>{
           {"Shape_Area and a_b", "Shape_Area and a_b"},  // inside words underscores start nothing
           {"_lead trail_", "&#95;lead trail&#95;"},
           {"<b>bold</b> & <tag>", "&lt;b&gt;bold&lt;/b&gt; &amp; &lt;tag&gt;"},
           {"*x* `y` [z](w) a|b ~c~ \\", "&#42;x&#42; &#96;y&#96; &#91;z&#93;(w) a&#124;b &#126;c&#126; &#92;"},
           {"# not a heading", "&#35; not a heading"},
           {"- not a list", "&#45; not a list"},
           {"bell\x07", "bell\xEF\xBF\xBD"}})
    EXPECT_EQ(EscapeMarkdown(c.in), c.out) << c.in;
}

TEST(ValueEscape, MarkupReplacesNonCharacters) {
  EXPECT_EQ(EscapeMarkup("a\xEF\xBF\xBE"
                         "b\xEF\xBF\xBF"
                         "c"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD"
            "c");
  EXPECT_EQ(EscapeMarkup("\xEF\xBF\xBD ok \xEF\xBF\xBC"), "\xEF\xBF\xBD ok \xEF\xBF\xBC");  // U+FFFD, U+FFFC stay
  // Entities, control characters and non-characters side by side and at
  // both ends; a cut-off sequence at the end stays as it is.
  EXPECT_EQ(EscapeMarkup("<a&\"\x01\xEF\xBF\xBF>"), "&lt;a&amp;&quot;\xEF\xBF\xBD\xEF\xBF\xBD&gt;");
  EXPECT_EQ(EscapeMarkup("x\xEF\xBF"), "x\xEF\xBF");
  EXPECT_EQ(EscapeMarkup("tab\tcr\rlf\n"), "tab\tcr\rlf\n");
}

// Markup text is searched many bytes at a time: a byte to change is found
// wherever it stands in a long value, and the bytes that stay (a tab, a
// line end, another character that starts with 0xEF) stop nothing.
TEST(ValueEscape, MarkupFindsEveryChangeAtAnyPlace) {
  const Case changes[] = {{"&", "&amp;"},
                          {"<", "&lt;"},
                          {">", "&gt;"},
                          {"\"", "&quot;"},
                          {"\x01", "\xEF\xBF\xBD"},
                          {"\x1F", "\xEF\xBF\xBD"},
                          {"\xEF\xBF\xBF", "\xEF\xBF\xBD"},
                          {"\t", "\t"},
                          {"\r\n", "\r\n"},
                          {"\xEF\xBC\x81", "\xEF\xBC\x81"},
                          {" \x7F\x80\xFF", " \x7F\x80\xFF"}};
  for (const Case& c : changes) {
    for (size_t at = 0; at <= 40; ++at) {
      const std::string before(at, 'a'), after(40 - at, 'b');
      EXPECT_EQ(EscapeMarkup(before + c.in + after), before + c.out + after) << at << " " << c.out;
    }
  }
}

// Appending gives what the escaping gives, after what the buffer held.
TEST(ValueEscape, AppendingEscapesAsTheFunctions) {
  const std::string value = "<a href=\"x\">it's_\\ \x01</a>";
  for (ValueEscape escape : {&EscapeMarkup, &EscapeScript, &EscapeMarkdown, ValueEscape{}}) {
    std::string out = "kept ";
    AppendEscaped(escape, value, out);
    EXPECT_EQ(out, "kept " + (escape ? escape(value) : value));
  }
}

TEST(LinkText, FilesAndAnchorsArePercentEncoded) {
  EXPECT_EQ(LinkText("Shape.htm"), "Shape.htm");
  EXPECT_EQ(LinkText("My Lib-2.htm", "Get_Item"), "My%20Lib-2.htm#Get%5FItem");
  EXPECT_EQ(LinkText("a#b?c%.md"), "a%23b%3Fc%25.md");
  EXPECT_EQ(LinkText("\xC3\xA9.htm"), "%C3%A9.htm");
}

TEST(LinkText, AnchorsAndFirstSentences) {
  EXPECT_EQ(AnchorText("Points(1 To 10)"), "Points");
  EXPECT_EQ(AnchorText("a b<c>"), "a_b_c_");
  EXPECT_EQ(AnchorText(""), "_");
  EXPECT_EQ(FirstSentence("One. Two."), "One.");
  EXPECT_EQ(FirstSentence("  Version 1.5 works! Then more"), "Version 1.5 works!");
  EXPECT_EQ(FirstSentence("No end"), "No end");
  EXPECT_EQ(FirstSentence(""), "");
}

}  // namespace
