// The held folder meeting a FIFO, which only POSIX systems make in a folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "components/file_ops_folder.h"
#include "temp_dir.h"

using namespace quorvex;

namespace {

TEST(HeldFolder, OpensNeverWaitOnAFifo) {
  // Made new: the FIFO is removed and a file written; continued: refused.
  for (OpenMode mode : {OpenMode::Fresh, OpenMode::Continue}) {
    SCOPED_TRACE(mode == OpenMode::Fresh ? "made new" : "continued");
    quorvex_test::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "page.txt").c_str(), 0600), 0);
    std::string why;
    std::unique_ptr<IRunFolder> folder = OpenRunFolder(dir.str(), why);
    ASSERT_TRUE(folder) << why;
    std::unique_ptr<IWrittenFile> file = folder->Open("page.txt", mode, why);
    if (mode == OpenMode::Fresh) {
      ASSERT_TRUE(file) << why;
      EXPECT_TRUE(file->Write("new", why) && file->Close(why)) << why;
      EXPECT_EQ(quorvex_test::ReadFile(dir / "page.txt"), "new");
    } else {
      EXPECT_FALSE(file);
    }
  }
}

}  // namespace
