// Writing behind: the queue keeps every byte in order however little it
// may hold.

#include "writer/write_behind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_dir.h"

using namespace quorvex;

namespace {

using quorvex_test::ReadFile;
using quorvex_test::TempDir;

// A queue that holds one byte: the caller waits for every batch, and the
// file still gets every section whole and in order, across a reopen that
// the caller may or may not know to be one.
TEST(WriteBehind, ABoundOfOneByteKeepsEveryByteInOrder) {
  TempDir dir;
  std::string why;
  std::shared_ptr<IRunFolder> folder = OpenRunFolder(dir.str(), why);
  ASSERT_TRUE(folder) << why;
  std::vector<WriterLoss> losses;
  std::string expected;
  {
    std::vector<std::string> started;
    CWriteBehind behind(
        losses, [&](const std::string& path) { started.push_back(path); }, 1);
    CWriteBehind::Opening fresh(folder, "big.txt", dir.str() + "/big.txt", "");
    behind.Open(0, fresh);
    SectionText text;
    for (int i = 0; i < 200; ++i) {
      text.Clear();
      text.text = std::string(5000, static_cast<char>('a' + i % 26)) + "\r\n";
      text.ends = {text.text.size()};
      behind.Write(0, "StartClass", text);
      expected += text.text;
      if (i == 100) {  // the same file closed and continued
        behind.Close(0);
        CWriteBehind::Opening again = fresh;
        again.started = !started.empty();  // as the caller knows it now
        behind.Open(0, again);
      }
    }
    behind.Close(0);
    EXPECT_TRUE(behind.Settle());
    EXPECT_EQ(started, std::vector<std::string>{dir.str() + "/big.txt"});
  }
  EXPECT_TRUE(losses.empty());
  EXPECT_EQ(ReadFile(dir.path() / "big.txt"), expected);
}

}  // namespace
