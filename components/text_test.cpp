/*
 * Checks the text helpers on short UTF-8 samples, from case folding and searching to comments,
 * literals, character counts and trimming. The larger sets of cases are tables run through one
 * helper in a loop, and a failing row prints its input so that it can be told apart. The tests do
 * not build on each other; the one that sets the process locale puts it back.
 */
#include "components/text.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace quorvex;

namespace {

struct CaseCompare {
  const char* a;
  const char* b;
  bool equal;
};

TEST(Text, CaseInsensitiveEqualityFoldsLatinLettersOnly) {
  // "Größe" and "GRÖSSE" are both 7 bytes long, so the length check lets them through and the
  // folded letters have to differ. Likewise [ and { differ only in the case bit, which gets them
  // past the first-byte check.
  const CaseCompare cases[] = {
      {"Title", "TITLE", true},     {"ä", "Ä", true},         {"Größe", "GRÖSSE", false},
      {"ÀÉÎÕÜÝ", "àéîõüý", true},   {"Þorn", "þORN", true},   {"×", "÷", false},
      {"Ÿ", "ÿ", true},             {"Łódź", "łÓDŹ", true},   {"Ωμέγα", "ωΜέΓΑ", true},
      {"Дом", "дОМ", true},         {"a", "ab", false},       {"", "", true},
      {"[", "{", false},            {"\xC4", "\xE4", false},  // stray bytes are no letters
      {"İ", "ı", false},            {"İ", "i", false},        {"ı", "I", false},  // no pair
      {"Ĳ", "ĳ", true},             {"Ķ", "ķ", true},         // their neighbours pair
      {"abcÄ", "ABCä", true},       {"abcÄ", "ABDä", false},  // ASCII first, then the rest
      {"Ѐто", "ѐТО", true},  // a pair whose first bytes differ in more than the case bit
  };
  for (const auto& c : cases) EXPECT_EQ(text::EqualsNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST(Text, FoldingIgnoresTheProcessLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  // A copy, because the next setlocale call may overwrite the string that `old` points to.
  std::string saved = old ? old : "C";
  std::setlocale(LC_ALL, "C");
  EXPECT_TRUE(text::EqualsNoCase("Übersicht", "üBERSICHT"));
  EXPECT_EQ(text::Fold("ÄÖÜ Straße"), "äöü straße");
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(Text, KeywordsEndAtAWordEnd) {
  EXPECT_TRUE(text::StartsWithKeyword("Public Sub Go()", "Public Sub"));
  EXPECT_TRUE(text::StartsWithKeyword("PUBLIC SUB", "Public Sub"));
  EXPECT_TRUE(text::StartsWithKeyword("Public Sub\tGo", "Public Sub"));
  // The prefix matches, but a "t" follows it instead of a blank.
  EXPECT_FALSE(text::StartsWithKeyword("Public Subtotal As Currency", "Public Sub"));
  // Leading blanks are not skipped, so a caller has to trim first.
  EXPECT_FALSE(text::StartsWithKeyword("  Public Sub Go()", "Public Sub"));
  EXPECT_FALSE(text::StartsWithKeyword("Public", "Public Sub"));
  EXPECT_TRUE(text::StartsWithNoCase("public types as long", "Public Type"));
  EXPECT_TRUE(text::StartsWithNoCase("Größe", "GRÖ"));
  EXPECT_FALSE(text::StartsWithNoCase("Gr", "GRÖ"));
  EXPECT_TRUE(text::StartsWithKeyword("Maß x", "MAß"));
  EXPECT_FALSE(text::StartsWithKeyword("Maßx", "MAß"));
}

TEST(Text, FindsIgnoringCaseWithByteOffsets) {
  // 7 is the blank before "AS", as the needle includes it; FindWordNoCase would give 8.
  EXPECT_EQ(text::FindNoCase("ByVal x AS Long", " as "), 7u);
  EXPECT_EQ(text::FindNoCase("xxÄbc", "äB"), 2u);
  EXPECT_EQ(text::FindNoCase("abc", "x"), text::npos);
}

TEST(Text, WholeWordsHaveABlankOnEachSide) {
  struct Case {
    const char* text;
    size_t from;
    size_t found;
  };
  // `found` is the offset of the word, not of the blank before it. With `from` 3 the search begins
  // at the "s" of the first "As", so it gives the second one, at 7.
  const Case cases[] = {
      {"x As Long", 0, 2},
      {"ByVal\tx\tAs Long", 0, 8},
      {"x\tAS\tLong", 0, 2},
      {"Alias As Long", 0, 6},    // "As" inside a word is passed over
      {"Ask As Long", 0, 4},
      {"As Long", 0, text::npos},  // nothing before it
      {"x As", 0, text::npos},     // nothing after it
      {"a As b As c", 3, 7},
      {"", 0, text::npos},
      {"x As y", 9, text::npos},
  };
  for (const auto& c : cases) EXPECT_EQ(text::FindWordNoCase(c.text, "As", c.from), c.found) << c.text;
}

TEST(Text, CommentsStartAtTheFirstApostropheOutsideLiterals) {
  struct Case {
    const char* line;
    const char* kept;
  };
  // Doubled quotes keep a literal open, so the apostrophes around "hi" belong to it and the cut
  // comes before 'c. An unclosed literal runs to the end of the line.
  const Case cases[] = {
      {"Public Sub Go() ' it's fine", "Public Sub Go()"},
      {"Red = 2   ' the first", "Red = 2"},
      {"x = \"it's\" ' note", "x = \"it's\""},
      {"x = \"say \"\"'hi'\"\"\" 'c", "x = \"say \"\"'hi'\"\"\""},
      {"  no comment  ", "no comment"},
      {"' only a comment", ""},
      {"x = \"unclosed ' literal", "x = \"unclosed ' literal"},
  };
  for (const auto& c : cases) EXPECT_EQ(text::CutComment(c.line), c.kept) << c.line;
}

TEST(Text, StringLiteralsGiveTheirValue) {
  struct Case {
    const char* literal;
    const char* value;
  };
  // Four quotes are an opening one, a doubled pair and a closing one, which leaves a single quote
  // as the value. Where an unclosed text ends in a doubled quote, that pair gives one quote and
  // closes nothing.
  const Case cases[] = {
      {"\"Adds an item.\"", "Adds an item."},
      {"  \"padded\"  ", "padded"},
      {"\"say \"\"hi\"\"\"", "say \"hi\""},  // a doubled quote is one
      {"\"\"\"\"", "\""},
      {"\"\"", ""},
      {"\"first\" then more", "first"},  // the literal ends at its closing quote
      {"\"unclosed", "unclosed"},
      {"\"ends in a quote\"\"", "ends in a quote\""},
      {"bare words", "bare words"},  // not a literal: the trimmed text
  };
  for (const auto& c : cases) EXPECT_EQ(text::StringLiteralValue(c.literal), c.value) << c.literal;
}

TEST(Text, CountsAndCutsByCharacters) {
  // Five characters in eight bytes: ä takes two and € three.
  std::string s = "äbc€d";
  EXPECT_EQ(text::CharCount(s), 5u);
  EXPECT_EQ(text::MidChars(s, 2, 3), "bc€");
  EXPECT_EQ(text::MidChars(s, 4), "€d");
  EXPECT_EQ(text::MidChars(s, 9), "");
  EXPECT_EQ(text::LeftChars(s, 1), "ä");
  EXPECT_EQ(text::CharCount("\xFF\xFE"), 2u);  // stray bytes count one each
}

TEST(Text, TrimsBlanksOnly) {
  EXPECT_EQ(text::Trim(" \t x y \t"), "x y");
  EXPECT_EQ(text::Trim("   "), "");
  // Line ends are not blanks and stay.
  EXPECT_EQ(text::Trim("\r\nx"), "\r\nx");
}

}  // namespace
