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

TEST(TextStore, StoredPlacesGiveTheirTextsBackAcrossBlocks) {
  CTextStore store;
  std::vector<std::string> texts;
  for (int i = 0; i < 20000; ++i) texts.push_back("Name" + std::to_string(i));
  // A text longer than a block, one that fills a block exactly and an empty one.
  texts.insert(texts.begin() + 5000, std::string(200 * 1024, 'x'));
  texts.insert(texts.begin() + 9000, std::string(64 * 1024, 'y'));
  texts.insert(texts.begin() + 9001, std::string());
  std::vector<StoredText> stored;
  for (const std::string& text : texts) stored.push_back(store.Store(text));
  for (size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(store.View(stored[i]), texts[i]) << i;
  store.Clear();
  EXPECT_EQ(store.View(store.Store("again")), "again");
}

}  // namespace
