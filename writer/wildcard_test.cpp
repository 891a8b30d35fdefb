#include "writer/wildcard.h"

#include <gtest/gtest.h>

using namespace quorvex;

namespace {

struct Case {
  const char* value;
  const char* pattern;
  bool matches;
};

TEST(Wildcard, MatchesOnCharactersIgnoringCase) {
  const Case cases[] = {
      {"GetValue", "Get*", true},
      {"getvalue", "GET*", true},
      {"Get", "Get*", true},          // "*" also stands for nothing
      {"XGet", "Get*", false},        // the whole value must match
      {"abc", "a?c", false},          // "?" is no wildcard here
      {"a?c", "a?c", true},
      {"Item1", "*#", true},
      {"Item", "*#", false},
      {"7", "#", true},
      {"Changed", "[a-f]*", true},    // ranges ignore letter case too
      {"Reset", "[!a-m]*", true},
      {"Item", "[!a-m]*", false},
      {"Z", "[a-z]", true},
      {"-", "[a-]", true},            // "-" at the end stands for itself
      {"b", "[]", false},             // an empty list holds no character
      {"b", "[!]", true},
      {"a[b", "a[b", true},           // "[" without "]" stands for itself
      {"", "*", true},
      {"", "", true},
      {"x", "", false},
      {"aXbXc", "a*b*c", true},
      {"ab", "a*b*c", false},
      {"mississippi", "*sip*", true},
      {"aaa", "a*a*a*a", false},
      {"Ärger", "ä*", true},          // non-ASCII letters fold
      {"Größe", "*[äöüß]*", true},
      {"é", "[!a-z]", true},          // one character, not two bytes
      {"éx", "[é]x", true},
      {"Größe", "Gr[!x][!x]e", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WildcardMatch(c.value, c.pattern), c.matches) << c.value << " ~ " << c.pattern;
}

TEST(Wildcard, LongValuesAndManyStarsNeedNoRecursion) {
  std::string value(200000, 'a');
  std::string pattern;
  for (int i = 0; i < 1000; ++i) pattern += "a*";
  EXPECT_TRUE(WildcardMatch(value, pattern));
  EXPECT_FALSE(WildcardMatch(value, pattern + "b"));
}

}  // namespace
