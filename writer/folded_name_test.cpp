/*
 * Checks the comparison and hash of folded names against text::Fold itself, over every ordered
 * pair from a small list of names, each name paired with itself too.
 */
#include "writer/folded_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/text.h"

using namespace quorvex;

namespace {

// Reduces a comparison to -1, 0 or 1, because std::string::compare promises only the sign of its
// result: 5 gives 1 - 0 = 1, and -3 gives 0 - 1 = -1.
int Sign(int n) { return (n > 0) - (n < 0); }

// Every comparison and hash must agree with text::Fold, ASCII or not, also
// where a name stops being ASCII after a common beginning.
TEST(FoldedName, ComparisonsAndHashesAgreeWithFold) {
  // Latin-1 A and a with diaeresis, Greek capital and small sigma, a stray byte.
  const std::vector<std::string> names = {"",
                                          "a",
                                          "A",
                                          "Shape",
                                          "SHAPE",
                                          "shapes",
                                          "Shape2",
                                          "Shape_",
                                          "Zeta",
                                          "alpha",
                                          "\xC3\x84rger",
                                          "\xC3\xA4rger",
                                          "Sh\xC3\x84pe",
                                          "Sh\xC3\xA4pe",
                                          "ShApe\xC3\x84",
                                          "\xCE\xA3igma",
                                          "\xCF\x83igma",
                                          "Stray\xFF",
                                          "stray\xFF",
                                          "[",
                                          "_",
                                          "~"};
  for (const std::string& a : names) {
    // Running over both orders of a pair also shows that swapping the arguments flips the sign.
    for (const std::string& b : names) {
      const int expected = Sign(text::Fold(a).compare(text::Fold(b)));
      EXPECT_EQ(Sign(CompareFoldedNames(a, b)), expected) << a << " / " << b;
      EXPECT_EQ(FoldedLess(a, b), expected < 0) << a << " / " << b;
      // Only equal names are held to equal hashes; two different names may collide without
      // breaking any rule.
      if (expected == 0) {
        EXPECT_EQ(FoldedHash(a), FoldedHash(b)) << a << " / " << b;
      }
    }
  }
  // Guards against a hash that ignores its input, which the loop above would accept.
  EXPECT_NE(FoldedHash("Shape"), FoldedHash("Shapes"));
}

}  // namespace
