/*
 * Exercises a held output folder on real temporary directories: what an open does with an entry
 * already there, how written bytes reach the disk, and who may hold the lock. Each test opens the
 * folder first and works through that handle, then reads the results back by path. Files are
 * closed before they are read, because writes stay in a buffer until then.
 */
#include "components/file_ops_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "temp_dir.h"

using namespace quorvex;

namespace fs = std::filesystem;
using quorvex_test::ReadFile;
using quorvex_test::TempDir;
using quorvex_test::WriteFile;

namespace {

TEST(HeldFolder, OpensNeverFollowALink) {
  TempDir outside;
  WriteFile(outside / "target", "target");
  struct Row {
    const char* what;
    std::function<void(const fs::path&)> plant;
    OpenMode mode;
    const char* refusal;  // nullptr: the open works and the file is written
  };
  const Row rows[] = {
      {"a link, made new", [&](const fs::path& p) { fs::create_symlink(outside / "target", p); }, OpenMode::Fresh,
       nullptr},
      {"a link, continued", [&](const fs::path& p) { fs::create_symlink(outside / "target", p); },
       OpenMode::Continue, "is a link"},
      {"a folder, made new", [](const fs::path& p) { fs::create_directory(p); }, OpenMode::Fresh, "is a folder"},
      {"nothing, continued", [](const fs::path&) {}, OpenMode::Continue, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TempDir dir;
    row.plant(dir.path() / "page.txt");
    std::string why;
    std::unique_ptr<IRunFolder> folder = OpenRunFolder(dir.str(), why);
    ASSERT_TRUE(folder) << why;
    std::unique_ptr<IWrittenFile> file = folder->Open("page.txt", row.mode, why);
    if (row.refusal == nullptr) {
      ASSERT_TRUE(file) << why;
      EXPECT_TRUE(file->Write("new", why) && file->Close(why)) << why;
      EXPECT_EQ(ReadFile(dir / "page.txt"), "new");
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "page.txt")));
    } else {
      EXPECT_FALSE(file);
      // An empty refusal checks only that the open failed, since the reason is then the system's
      // own wording.
      if (*row.refusal) {
        EXPECT_EQ(why, row.refusal);
      }
    }
    EXPECT_EQ(ReadFile(outside / "target"), "target");
  }
}

TEST(HeldFolder, ContinuingAppendsAndTellsThatTheFileHadContent) {
  TempDir dir;
  std::string why;
  auto folder = OpenRunFolder(dir.str(), why);
  ASSERT_TRUE(folder) << why;
  auto first = folder->Open("index.htm", OpenMode::Fresh, why);
  ASSERT_TRUE(first && first->Write("start ", why) && first->Close(why)) << why;
  // The answer dates from the open, so the bytes written since do not change it.
  EXPECT_FALSE(first->HadContent());
  auto again = folder->Open("index.htm", OpenMode::Continue, why);
  ASSERT_TRUE(again && again->Write("end", why) && again->Close(why)) << why;
  EXPECT_TRUE(again->HadContent());
  EXPECT_EQ(ReadFile(dir / "index.htm"), "start end");
  // A name with a slash, or "..", is refused before the system is asked, so nothing outside the
  // folder can be reached.
  EXPECT_FALSE(folder->Open("a/b", OpenMode::Fresh, why));
  EXPECT_FALSE(folder->Open("..", OpenMode::Fresh, why));
  EXPECT_FALSE(OpenRunFolder(dir / "index.htm", why));
  EXPECT_EQ(why, "is not a folder");
}

// Short and long pieces, across the size of the file's buffer, arrive
// whole and in order.
TEST(HeldFolder, WrittenPiecesArriveInOrder) {
  TempDir dir;
  std::string why;
  auto folder = OpenRunFolder(dir.str(), why);
  ASSERT_TRUE(folder) << why;
  auto file = folder->Open("big.txt", OpenMode::Fresh, why);
  ASSERT_TRUE(file) << why;
  std::string expected;
  // With a buffer of 65536 bytes, 3 + 65533 fills it exactly and the next 1 forces a flush. 70000
  // and 200000 are too large for it and go straight to the file after a flush, while 65536 just
  // fits the empty buffer. The last 5 reach the disk only through Close.
  const size_t sizes[] = {3, 65533, 1, 2, 70000, 65536, 10, 200000, 5};
  char fill = 'a';
  for (size_t size : sizes) {
    const std::string piece(size, fill++);
    ASSERT_TRUE(file->Write(piece, why)) << why;
    expected += piece;
  }
  ASSERT_TRUE(file->Close(why)) << why;
  EXPECT_EQ(ReadFile(dir / "big.txt"), expected);
  EXPECT_FALSE(file->Write("late", why));
}

TEST(HeldFolder, OneHolderOfTheLockAtATimeAndItsFileIsNeverReplaced) {
  TempDir dir;
  std::string why;
  auto first = OpenRunFolder(dir.str(), why);
  auto second = OpenRunFolder(dir.str(), why);
  ASSERT_TRUE(first && second) << why;
  EXPECT_EQ(first->Lock(".lock", false, why), LockResult::Missing);
  EXPECT_FALSE(fs::exists(dir / ".lock"));
  EXPECT_EQ(first->Lock(".lock", true, why), LockResult::Locked) << why;
  // The lock belongs to the opened file, not to the process, so two folder objects in one process
  // do compete for it.
  EXPECT_EQ(second->Lock(".lock", true, why), LockResult::Busy);
  EXPECT_TRUE(first->WriteLockFile("held\n", why)) << why;
  EXPECT_EQ(ReadFile(dir / ".lock"), "held\n");
  // The holder can neither make its lock file new nor remove it.
  EXPECT_FALSE(first->Open(".lock", OpenMode::Fresh, why));
  EXPECT_FALSE(first->Remove(".lock", why));
  EXPECT_EQ(ReadFile(dir / ".lock"), "held\n");
  // Destroying the holder closes its descriptor, which ends the lock but leaves the file, so the
  // second can lock it without create.
  first.reset();
  EXPECT_EQ(second->Lock(".lock", false, why), LockResult::Locked) << why;
}

}  // namespace
