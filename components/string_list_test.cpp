/*
 * Checks the list through its public calls: splitting, access by index, copying ranges, and
 * loading files written to a temporary folder. Values turns a list into a plain vector, so that
 * one comparison covers the count, the order and the text. The tests of failed loads put an old
 * item in first, so that anything left over would show.
 */
#include "components/string_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_dir.h"

using namespace quorvex;

namespace {

std::vector<std::string> Values(const CStringList& list) {
  std::vector<std::string> out;
  for (const auto& item : list) out.push_back(item.Value);
  return out;
}

using V = std::vector<std::string>;

TEST(StringList, SplitPieces) {
  struct Case {
    const char* text;
    const char* delimiter;
    V pieces;
  };
  // Pieces are not trimmed, so " ca.cls" keeps its blank, and ", " is matched whole, so the comma
  // in "y,z" does not split.
  const Case cases[] = {
      {"", ",", {}},
      {"a", ",", {"a"}},
      {"a,b,,c", ",", {"a", "b", "", "c"}},
      {",a,", ",", {"", "a", ""}},
      {"x, y,z", ", ", {"x", "y,z"}},
      {"CA; ca.cls; more", ";", {"CA", " ca.cls", " more"}},
      {"a b", " ", {"a", "b"}},
      {"p|q", "|", {"p", "q"}},
  };
  for (const auto& c : cases) {
    CStringList list;
    list.Split(c.text, c.delimiter);
    EXPECT_EQ(Values(list), c.pieces) << c.text << " / " << c.delimiter;
  }
}

TEST(StringList, ItemsAreTheListsOwnAndOutOfRangeGivesNone) {
  CStringList list;
  list.Split("a,b", ",");
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Item(0), nullptr);
  EXPECT_EQ(list.Item(3), nullptr);
  list.Item(2)->Value = "changed";
  // Both ways of access change the list's own items: "b" becomes "changed" and then "changed!".
  for (auto& item : list) item.Value += "!";
  EXPECT_EQ(Values(list), (V{"a!", "changed!"}));
  EXPECT_EQ(list.Count(), 2);
}

TEST(StringList, SubListCopiesARangeThatOutlivesTheSource) {
  auto source = std::make_shared<CStringList>();
  source->Split("1 2 3 4", " ");
  auto sub = source->SubList(2, 3);
  // The source goes before `sub` is read, so its items have to be copies.
  source.reset();
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(Values(*sub), (V{"2", "3"}));
  CStringList list;
  list.Split("1 2", " ");
  // A reversed range, a start below 1 and an end past the count give no list at all, not a
  // shortened one.
  EXPECT_EQ(list.SubList(2, 1), nullptr);
  EXPECT_EQ(list.SubList(0, 1), nullptr);
  EXPECT_EQ(list.SubList(1, 3), nullptr);
  EXPECT_EQ(Values(*list.SubList(2, 2)), (V{"2"}));
}

TEST(StringList, LoadFromFileDecodesAndSplitsLines) {
  quorvex_test::TempDir dir;
  // The three lines end in CRLF, in a lone CR and at the end of the file. The byte E4 before a CR
  // is not valid UTF-8, so it is read as Windows-1252, where it is "ä", in spite of the UTF-8 mark
  // in front.
  quorvex_test::WriteFile(dir / "p.vbp", "\xEF\xBB\xBFTitle=\"x\"\r\nName=\xE4\rlast");
  CStringList list;
  EXPECT_TRUE(list.LoadFromFile(dir / "p.vbp"));
  EXPECT_EQ(Values(list), (V{"Title=\"x\"", "Name=ä", "last"}));
}

TEST(StringList, UnreadableFilesLeaveTheListEmpty) {
  quorvex_test::TempDir dir;
  quorvex_test::WriteFile(dir / "empty.cls", "");
  CStringList list;
  list.Add("old");
  EXPECT_FALSE(list.LoadFromFile(dir / "missing.cls"));
  EXPECT_EQ(list.Count(), 0);
  list.Add("old");
  // The path of a folder exists but has no lines to read, so it fails as a missing file does.
  EXPECT_FALSE(list.LoadFromFile(dir.str()));
  EXPECT_EQ(list.Count(), 0);
  // An empty file counts as read: only the return value tells it from a failure, as the count is 0
  // either way.
  EXPECT_TRUE(list.LoadFromFile(dir / "empty.cls"));
  EXPECT_EQ(list.Count(), 0);
}

TEST(StringList, LongLinesAndManyLinesAreReadWhole) {
  quorvex_test::TempDir dir;
  std::string line(10 * 1024 * 1024, 'x');
  std::string many;
  for (int i = 0; i < 100000; ++i) many += "l\r\n";
  quorvex_test::WriteFile(dir / "long.cls", line + "\r\nend");
  quorvex_test::WriteFile(dir / "many.cls", many);
  CStringList list;
  ASSERT_TRUE(list.LoadFromFile(dir / "long.cls"));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Item(1)->Value.size(), line.size());
  ASSERT_TRUE(list.LoadFromFile(dir / "many.cls"));
  // The last line end starts no further, empty line, or the count would be 100001.
  EXPECT_EQ(list.Count(), 100000);
}

}  // namespace
