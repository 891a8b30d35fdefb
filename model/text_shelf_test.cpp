#include "model/text_shelf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorvex;

namespace {

// Every text kept is found at its place however many are kept after it:
// sizes on both sides of each size byte's bound, texts longer than a block,
// and enough of them to fill many blocks.
TEST(TextShelf, EveryTextStaysAtItsPlace) {
  TextShelf shelf;
  std::vector<std::string> texts;
  for (size_t size : {1, 2, 127, 128, 255, 16383, 16384, 70000, 200000}) texts.push_back(std::string(size, 'a'));
  for (int i = 0; i < 5000; ++i) texts.push_back("text " + std::to_string(i) + std::string(i % 97, 'x'));
  std::vector<uint32_t> places;
  for (const auto& text : texts) {
    auto place = shelf.Keep(text);
    ASSERT_TRUE(place.has_value());
    ASSERT_NE(*place, 0u);
    places.push_back(*place);
  }
  for (size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(shelf.At(places[i]), texts[i]) << i;
}

TEST(TextShelf, TheEmptyTextIsPlaceZero) {
  TextShelf shelf;
  EXPECT_EQ(shelf.Keep(""), 0u);
  EXPECT_EQ(shelf.At(0), "");
  const auto place = shelf.Keep("x");
  EXPECT_EQ(shelf.At(0), "");
  EXPECT_EQ(shelf.At(*place), "x");
}

}  // namespace
