/*
 * Exercises mask matching, and listing, deletion and existence checks on temporary folders. The
 * links that have a target point into a second temporary folder, so a deletion that followed one
 * would show as a lost target. Listed reduces a search to bare names, in result order, so that one
 * comparison covers both content and order.
 */
#include "components/file_ops.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "components/file_search.h"
#include "temp_dir.h"

using namespace quorvex;

namespace fs = std::filesystem;
using quorvex_test::TempDir;
using quorvex_test::WriteFile;

namespace {

std::vector<std::string> Listed(const std::string& folder) {
  CFileSearch search;
  search.Search(folder, "*.*", 0, 0, 0, 0);
  std::vector<std::string> names;
  CFoundFile record;
  for (int32_t i = 1; i <= search.Results()->Count(); ++i) {
    EXPECT_TRUE(search.Results()->Item(i, record));
    names.push_back(fs::path(record.Path).filename().string());
  }
  return names;
}

}  // namespace

TEST(FileSearch, ListsFilesAndLinksDirectlyInFolderOnly) {
  TempDir dir;
  TempDir outside;
  WriteFile(dir / "a.htm", "a");
  WriteFile(dir / "noext", "b");
  WriteFile(dir / ".quorvex", "");
  WriteFile(dir / "sub/inner.htm", "c");
  WriteFile(outside / "target.txt", "t");
  fs::create_symlink(outside / "target.txt", dir / "link.txt");
  fs::create_directory_symlink(outside.path(), dir / "dirlink");
  // The target is never created: a status that followed the link would find nothing, yet the link
  // itself must be listed.
  fs::create_symlink(dir / "missing", dir / "dangling");

  // The order counts too, with "." sorting before letters. "sub" and its inner.htm are absent
  // because the folder and recursion flags are 0.
  EXPECT_EQ(Listed(dir.str()),
            (std::vector<std::string>{".quorvex", "a.htm", "dangling", "dirlink", "link.txt", "noext"}));
}

TEST(FileSearch, MaskAndMissingFolder) {
  EXPECT_TRUE(MatchesFileMask("README", "*.*"));
  EXPECT_TRUE(MatchesFileMask("Page.HTM", "*.htm"));
  // "?" takes "1" and the closing "*" takes "xt".
  EXPECT_TRUE(MatchesFileMask("a1.txt", "a?.t*"));
  EXPECT_FALSE(MatchesFileMask("a.txt", "*.htm"));
  // A mask must cover the whole name: "a?" takes "ab" and leaves ".txt" over.
  EXPECT_FALSE(MatchesFileMask("ab.txt", "a?"));
  EXPECT_TRUE(MatchesFileMask("ÄRGER.HTM", "är*.htm"));  // letter case folded beyond ASCII
  EXPECT_TRUE(MatchesFileMask("ü.txt", "?.txt"));         // "?" is one character, not one byte

  CFileSearch search;
  EXPECT_FALSE(search.Search("/nonexistent/quorvex", "*.*", 0, 0, 0, 0));
  EXPECT_EQ(search.Results()->Count(), 0);
  CFoundFile record;
  EXPECT_FALSE(search.Results()->Item(1, record));
}

TEST(FileOps, DeletesFilesAndLinksButNeverTargetsOrFolders) {
  TempDir dir;
  TempDir outside;
  WriteFile(dir / "a.htm", "a");
  WriteFile(dir / "sub/inner.htm", "c");
  WriteFile(outside / "target.txt", "t");
  fs::create_symlink(outside / "target.txt", dir / "link.txt");
  fs::create_directory_symlink(outside.path(), dir / "dirlink");

  CFileOps ops;
  EXPECT_TRUE(ops.DeleteFiles({dir / "a.htm", dir / "link.txt", dir / "dirlink", dir / "already-gone"}, 0));
  // The status of the link itself is asked for, since plain fs::exists would also say false for a
  // link left behind with its target deleted.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "link.txt")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "dirlink")));
  EXPECT_TRUE(fs::exists(outside / "target.txt"));
  EXPECT_FALSE(ops.DeleteFiles({dir / "sub"}, 0));
  EXPECT_EQ(ops.Failed(), std::vector<std::string>{dir / "sub"});
  EXPECT_TRUE(fs::exists(dir / "sub/inner.htm"));
}

TEST(FileOps, FileExistsByKind) {
  TempDir dir;
  WriteFile(dir / "f.txt", "x");
  CFileOps ops;
  // The second argument picks the kind: 1 for a file, 0 for a folder.
  EXPECT_TRUE(ops.FileExists(dir / "f.txt", 1));
  EXPECT_FALSE(ops.FileExists(dir / "f.txt", 0));
  EXPECT_TRUE(ops.FileExists(dir.str(), 0));
  EXPECT_FALSE(ops.FileExists(dir.str(), 1));
  EXPECT_FALSE(ops.FileExists(dir / "missing", 1));
  EXPECT_FALSE(ops.FileExists("", 0));
}
