/*
 * Checks the path functions on plain strings and, where letter case matters, on real files in
 * temporary folders. The resolving tests write a file under one spelling, ask for another and
 * compare the result with the name on disk. Some also load the result through CStringList, so that
 * a path counts as right only when it opens. The last two tests change a folder between two calls,
 * when an answer kept from an earlier listing would be stale.
 */
#include "components/path_tools.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "components/string_list.h"
#include "temp_dir.h"

using namespace quorvex;

namespace fs = std::filesystem;

namespace {

TEST(PathTools, NamesAndFolders) {
  EXPECT_EQ(PathTools::FileTitle("/a/b/Geometry.vbp"), "Geometry.vbp");
  EXPECT_EQ(PathTools::FileTitle("C:\\x\\Geo.vbp"), "Geo.vbp");
  EXPECT_EQ(PathTools::FileTitle("Geo.vbp"), "Geo.vbp");
  EXPECT_EQ(PathTools::FileTitle(""), "");
  EXPECT_EQ(PathTools::FolderOf("/a/b/Geo.vbp"), "/a/b");
  EXPECT_EQ(PathTools::FolderOf("/Geo.vbp"), "/");
  EXPECT_EQ(PathTools::FolderOf("Geo.vbp"), "");
  EXPECT_EQ(PathTools::CombinePath("/out", "Classes.htm"), "/out/Classes.htm");
  // A separator that the folder already ends in is not doubled.
  EXPECT_EQ(PathTools::CombinePath("/out/", "Classes.htm"), "/out/Classes.htm");
  EXPECT_EQ(PathTools::CombinePath("", "Classes.htm"), "Classes.htm");
}

TEST(PathTools, FullPathIsAbsoluteAndNormalised) {
  EXPECT_EQ(PathTools::FullPath(""), "");
  EXPECT_EQ(PathTools::FullPath("/a/./b/../c.vbp"), "/a/c.vbp");
  std::string full = PathTools::FullPath("x/y.vbp");
  EXPECT_TRUE(fs::path(full).is_absolute());
  EXPECT_EQ(full, (fs::current_path() / "x/y.vbp").string());
}

TEST(PathTools, ResolvesWindowsPathsAgainstTheProjectFolder) {
  quorvex_test::TempDir dir;
  quorvex_test::WriteFile(dir.path() / "proj" / "CA.cls", "a");
  quorvex_test::WriteFile(dir.path() / "shared" / "mstrings.bas", "b");
  quorvex_test::WriteFile(dir.path() / "proj" / "Sub" / "Deep.cls", "c");
  const std::string base = dir / "proj";
  struct Case {
    const char* path;
    fs::path expected;
  };
  // The third case climbs out of proj and needs both "Shared" and "MStrings.bas" matched to
  // lower-case names; the fourth needs its folder and its file matched.
  const Case cases[] = {
      {"CA.cls", dir.path() / "proj/CA.cls"},
      {"ca.CLS", dir.path() / "proj/CA.cls"},
      {"..\\Shared\\MStrings.bas", dir.path() / "shared/mstrings.bas"},
      {"SUB\\deep.cls", dir.path() / "proj/Sub/Deep.cls"},
  };
  for (const auto& c : cases) {
    std::string resolved = PathTools::ResolvePath(c.path, base);
    // Compared as paths, not as strings, so that another spelling of the separators is no
    // difference.
    EXPECT_EQ(fs::path(resolved), c.expected) << c.path;
    CStringList list;
    EXPECT_TRUE(list.LoadFromFile(resolved)) << c.path;
  }
  std::string absolute = (dir.path() / "proj/CA.cls").string();
  // An absolute path leaves the base folder out of account, even one unrelated to it.
  EXPECT_EQ(PathTools::ResolvePath(absolute, "/elsewhere"), absolute);
}

TEST(PathTools, MissingAndWindowsAbsolutePathsStayUnreadable) {
  quorvex_test::TempDir dir;
  CStringList list;
  std::string drive = PathTools::ResolvePath("C:\\Projects\\CA.cls", dir.str());
  // The base folder is not put in front of a path with a drive.
  EXPECT_EQ(drive, "C:/Projects/CA.cls");
  EXPECT_FALSE(list.LoadFromFile(drive));
  std::string missing = PathTools::ResolvePath("No\\Such.cls", dir.str());
  // With no entry to match, the components keep the spelling they were asked for in.
  EXPECT_EQ(fs::path(missing), dir.path() / "No/Such.cls");
  EXPECT_FALSE(list.LoadFromFile(missing));
  EXPECT_EQ(PathTools::ResolvePath("", dir.str()), "");
}

TEST(PathTools, SeesAFolderChangedBetweenTwoResolves) {
  quorvex_test::TempDir dir;
  quorvex_test::WriteFile(dir / "a.cls", "a");
  EXPECT_EQ(fs::path(PathTools::ResolvePath("A.CLS", dir.str())), dir.path() / "a.cls");
  // The two changes follow the first resolve at once, so the folder's time stamp may hardly differ
  // from the one seen then.
  fs::remove(dir / "a.cls");
  quorvex_test::WriteFile(dir / "b.cls", "b");
  EXPECT_EQ(fs::path(PathTools::ResolvePath("B.CLS", dir.str())), dir.path() / "b.cls");
}

TEST(PathTools, AFolderLeftAloneForLongIsStillSeenToChange) {
  // A name missing from such a folder is taken as missing without listing
  // it again; a file added later changes the folder's stamp and is found.
  quorvex_test::TempDir dir;
  quorvex_test::WriteFile(dir / "a.cls", "a");
  // The stamp is set an hour back so that the folder looks long settled; writing b.cls below then
  // moves it by far more than a clock's coarseness.
  fs::last_write_time(dir.path(), fs::file_time_type::clock::now() - std::chrono::hours(1));
  EXPECT_EQ(fs::path(PathTools::ResolvePath("A.CLS", dir.str())), dir.path() / "a.cls");
  EXPECT_EQ(fs::path(PathTools::ResolvePath("B.CLS", dir.str())), dir.path() / "B.CLS");
  quorvex_test::WriteFile(dir / "b.cls", "b");
  EXPECT_EQ(fs::path(PathTools::ResolvePath("B.CLS", dir.str())), dir.path() / "b.cls");
}

}  // namespace
