#include "writer/chunk_list.h"

#include <gtest/gtest.h>

#include <string>

using namespace quorvex;

namespace {

TEST(ChunkList, ItemsStayWhereTheyAreAsTheListGrows) {
  CChunkList<std::string, 4> list;  // chunks of 16
  list.push_back("first");
  const std::string* first = &list[0];
  for (int i = 1; i < 100; ++i) list.push_back(std::to_string(i));
  EXPECT_EQ(first, &list[0]);
  EXPECT_EQ(list.size(), 100u);
  EXPECT_EQ(list[0], "first");
  EXPECT_EQ(list[16], "16");
  EXPECT_EQ(list[99], "99");
  // Grown past its items, the new ones are default-made; it never shrinks.
  list.GrowTo(130);
  EXPECT_EQ(list.size(), 130u);
  EXPECT_EQ(list[129], "");
  list.GrowTo(5);
  EXPECT_EQ(list.size(), 130u);
  list.Clear();
  EXPECT_TRUE(list.empty());
  list.GrowTo(1);
  EXPECT_EQ(list[0], "");
}

}  // namespace
