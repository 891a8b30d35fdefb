/*
 * Checks the evaluator with tables of value texts and the numbers expected of them. Eval hands
 * each text on with Earlier as the lookup, which plays the constants declared before; the lookup
 * test passes a recording function and an empty one instead. EXPECT_EQ does not end a test, so a
 * failing row is reported with its text and the loop goes on. The last test builds very long
 * inputs around the nesting limit.
 */
#include "model/enum_value.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

using namespace quorvex;

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Earlier constants as a test enumeration would hold them.
std::optional<int32_t> Earlier(std::string_view name) {
  // std::less<> lets find take a string_view without building a string. The comparison heeds
  // letter case, so "fread" is not found.
  static const std::map<std::string, int32_t, std::less<>> known = {
      {"fRead", 1}, {"fWrite", 2}, {"fBoth", 3}, {"fHighLong", 32768}, {"_First", 1}, {"x", 7}};
  auto it = known.find(name);
  if (it == known.end()) return std::nullopt;
  return it->second;
}

std::optional<int32_t> Eval(std::string_view text) { return enum_value::Evaluate(text, Earlier); }

struct Case {
  const char* text;
  int32_t value;
};

TEST(EnumValue, LiteralsAreTypedAsVbTypesThem) {
  // The 32-bit range is checked on the result, not on the digits alone: -2147483648 gives kMin
  // although 2147483648 by itself gives nothing.
  const std::vector<Case> cases = {
      {"0", 0}, {"2", 2}, {"  42  ", 42}, {"-1", -1},
      {"2147483647", kMax}, {"-2147483648", kMin},
      {"&H1", 1}, {"&hff", 255}, {"&H8000", -32768}, {"&H8000&", 32768},
      {"&HFFFF", -1}, {"&HFFFF&", 65535}, {"&H10000", 65536},
      {"&HFFFFFFFF", -1}, {"&HFFFFFFFF&", -1}, {"&H80000000", kMin}, {"&H7FFFFFFF", kMax},
      {"&H00000001", 1}, {"&O17", 15}, {"&o177777", -1}, {"&O100000", -32768},
      {"&O200000", 65536}, {"&O37777777777", -1},
      {"5&", 5}, {"5%", 5}, {"7#", 7}, {"1E3", 1000},
      {"True", -1}, {"false", 0},
      // Doubles are stored rounded to the nearest whole number, halves to even.
      {"1.5", 2}, {"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"2.4999", 2}, {".5", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Eval(c.text), c.value) << c.text;
  }
}

TEST(EnumValue, OperatorsFollowVbPrecedence) {
  // Some rows traced: Not 3 is -4, and -4 And 255 is 252; 2 ^ 3 ^ 2 groups from the left, 8 ^ 2 =
  // 64; 3 > 2 > 1 compares True, -1, with 1 and gives 0. 1 / 3 * 3 is 1 because a quotient is not
  // rounded before the final result.
  const std::vector<Case> cases = {
      {"fRead Or fWrite", 3},
      {"Not fBoth And &HFF", 252},
      {"fRead Xor fBoth", 2},
      {"(fRead + 1) * 4 \\ 3", 2},
      {"17 Mod 5", 2}, {"-17 Mod 5", -2}, {"17 mod -5", 2},
      {"-7 \\ 2", -3}, {"7 \\ -2", -3},
      {"-fHighLong", -32768},
      {"[_First] + 5", 6},
      {"1 + 2 * 3", 7}, {"(1 + 2) * 3", 9}, {"10 - 4 - 3", 3},
      {"10 \\ 3 * 2", 1},      // * binds tighter than \ .
      {"7 Mod 4 \\ 2", 1},     // \ binds tighter than Mod.
      {"1 + 7 Mod 4", 4},      // Mod binds tighter than +.
      {"1 Or 2 And 3", 3}, {"1 Xor 3 Or 4", 6}, {"6 And 3 Xor 1", 3},
      {"Not 0", -1}, {"Not 1 + 1", -3}, {"Not Not 5", 5},
      {"2 ^ 3", 8}, {"-2 ^ 2", -4}, {"2 ^ 3 ^ 2", 64}, {"2 ^ -1", 0}, {"3 ^ 2 * 2", 18},
      {"7 / 2", 4}, {"5 / 2", 2}, {"1 / 3 * 3", 1}, {"10 ^ 10 / 10 ^ 5", 100000},
      {"2.5 And 3", 2}, {"3000000000 - 1000000000", 2000000000},
      {"-+-1", 1}, {"2 * -3", -6}, {"((((((x))))))", 7},
      // Comparisons bind looser than arithmetic, tighter than Not.
      {"1 < 2", -1}, {"1 = 1", -1}, {"2 <> 2", 0}, {"1 + 1 = 2", -1}, {"x >= 8", 0}, {"x <= 7", -1},
      {"Not x <> 0", 0}, {"(x <> 0) And 1", 1}, {"3 > 2 > 1", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Eval(c.text), c.value) << c.text;
  }
}

TEST(EnumValue, WhatCannotBeWorkedOutGivesNothing) {
  // Hex literals are Longs here, so negating &H80000000 leaves the 32-bit range, while the decimal
  // -2147483648 does not.
  const std::vector<const char*> cases = {
      "", "   ", "vbBlack", "Len(\"abc\")", "x(1)", "fRead &", "\"5\"",
      "1 / 0", "1 \\ 0", "1 Mod 0", "0 ^ -1",
      "2147483648", "2147483647 + 1", "-&H80000000", "&H80000000 \\ -1", "65536 * 65536",
      "10 ^ 10", "10 ^ 400", "1E400", "(-8) ^ 0.5", "&H100000000", "40000%", "1.5&",
      "(1", "1)", "1 +", "Not", "1 2", "[_First", "[]", "&H", "&HG", "&Q1", "12abc",
      "And 1", "1 <", "= 1", "fread",  // the lookup decides about letter case
  };
  for (const char* text : cases) {
    EXPECT_EQ(Eval(text), std::nullopt) << text;
  }
}

TEST(EnumValue, NamesReachTheLookupWithoutBrackets) {
  std::vector<std::string> asked;
  auto lookup = [&](std::string_view name) -> std::optional<int32_t> {
    asked.emplace_back(name);
    return 10;
  };
  // Each name is asked for once, from left to right, and 10 + 10 gives 20.
  EXPECT_EQ(enum_value::Evaluate("[_First] + Middle", lookup), 20);
  EXPECT_EQ(asked, (std::vector<std::string>{"_First", "Middle"}));
  // Calling an empty std::function throws, so a name without a lookup has to end as nullopt before
  // any call.
  EXPECT_EQ(enum_value::Evaluate("A", nullptr), std::nullopt);
}

TEST(EnumValue, HostileInputEndsWithoutCrashOrDeepRecursion) {
  const size_t n = 200000;
  EXPECT_EQ(Eval(std::string(n, '(') + "1" + std::string(n, ')')), std::nullopt);
  EXPECT_EQ(Eval(std::string(n, '-') + "1"), std::nullopt);
  std::string nots;
  for (size_t k = 0; k < n; ++k) nots += "Not ";
  EXPECT_EQ(Eval(nots + "1"), std::nullopt);
  // The operand after ^ takes unary signs by its own path, which must count levels as well.
  EXPECT_EQ(Eval("2 ^ " + std::string(n, '-') + "1"), std::nullopt);
  // Long flat chains need no recursion and are worked out.
  std::string sum = "1";
  // The loop adds 99999 terms to the first 1, hence 100000.
  for (int k = 1; k < 100000; ++k) sum += " + 1";
  EXPECT_EQ(Eval(sum), 100000);
  EXPECT_EQ(Eval(std::string(100000, '0') + "7"), 7);
  EXPECT_EQ(Eval(std::string(50, '(') + "1" + std::string(50, ')')), 1);
  // The documented limit: 66 nested parentheses are worked out, 67 are not.
  EXPECT_EQ(Eval(std::string(66, '(') + "1" + std::string(66, ')')), 1);
  // 67 pairs cost 67 * 3 + 2 = 203 levels, above kMaxDepth; 66 cost exactly 200.
  EXPECT_EQ(Eval(std::string(67, '(') + "1" + std::string(67, ')')), std::nullopt);
}

}  // namespace
