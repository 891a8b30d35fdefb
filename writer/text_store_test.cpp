#include "writer/text_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorvex;

namespace {

TEST(TextStore, KeptTextsStayWhereTheyAreAcrossBlocks) {
  CTextStore store;
  std::vector<std::string> texts;
  std::vector<std::string_view> kept;
  // Enough to fill several blocks, and one text longer than a block.
  for (int i = 0; i < 20000; ++i) texts.push_back("Name" + std::to_string(i));
  texts.insert(texts.begin() + 5000, std::string(200 * 1024, 'x'));
  for (const std::string& text : texts) kept.push_back(store.Keep(text));
  for (size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(kept[i], texts[i]) << i;
  EXPECT_TRUE(store.Keep("").empty());
}

}  // namespace
