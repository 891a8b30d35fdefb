// The Windows run folder's rules for links and junctions. Wine makes
// neither, so the rule is checked on the attributes Windows gives for them,
// and the removal itself on what Wine can make.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "components/file_ops_folder.h"
#include "components/file_ops_folder_windows.h"
#include "temp_dir.h"

using namespace quorvex;

namespace {

TEST(WindowsRunFolder, JunctionsAndLinksAreRemovedAsLinksFoldersNever) {
  struct Row {
    const char* what;
    unsigned long attributes;
    RemovalRule rule;
  };
  const Row rows[] = {
      {"a file", FILE_ATTRIBUTE_ARCHIVE, RemovalRule::Remove},
      {"a read-only file", FILE_ATTRIBUTE_READONLY, RemovalRule::Remove},
      {"a link to a file", FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_ARCHIVE, RemovalRule::RemoveAsLink},
      {"a junction", FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY, RemovalRule::RemoveAsLink},
      {"a folder", FILE_ATTRIBUTE_DIRECTORY, RemovalRule::Refuse},
      {"a hidden folder", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN, RemovalRule::Refuse},
  };
  for (const Row& row : rows) EXPECT_EQ(RemovalOf(row.attributes), row.rule) << row.what;
}

TEST(WindowsRunFolder, NamesAreOneEntryOfTheFolderInAnyLetterCase) {
  quorvex_test::TempDir dir;
  std::filesystem::create_directory(dir.path() / "sub");
  std::string why;
  auto folder = OpenRunFolder(dir.str(), why);
  ASSERT_TRUE(folder) << why;
  // Drive, stream and folder separators never reach the system.
  for (const char* name : {"C:x.htm", "a\\b.htm", "page.htm:stream", "..", ""})
    EXPECT_FALSE(folder->Open(name, OpenMode::Fresh, why)) << name;
  EXPECT_FALSE(folder->Remove("sub", why));
  EXPECT_EQ(why, "is a folder");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "sub"));
  ASSERT_EQ(folder->Lock(".quorvex", true, why), LockResult::Locked) << why;
  EXPECT_FALSE(folder->Open(".QUORVEX", OpenMode::Fresh, why));  // the lock file, named in other letters
  auto file = folder->Open("Page.htm", OpenMode::Fresh, why);
  ASSERT_TRUE(file && file->Write("a", why) && file->Close(why)) << why;
  auto again = folder->Open("PAGE.HTM", OpenMode::Continue, why);
  ASSERT_TRUE(again && again->Write("b", why) && again->Close(why)) << why;
  EXPECT_EQ(quorvex_test::ReadFile(dir.path() / "Page.htm"), "ab");
  EXPECT_TRUE(folder->Remove("page.HTM", why)) << why;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "Page.htm"));
}

}  // namespace
