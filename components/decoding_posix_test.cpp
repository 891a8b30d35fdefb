// Reads that meet a FIFO, which only POSIX systems make in a folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>

#include "components/decoding.h"
#include "temp_dir.h"

using namespace quorvex;

namespace {

// A file that says it is empty when opened but has content, as the
// system's own status files do, is read to its end.
TEST(Decoding, AFileLargerThanItsOpenedSizeIsReadWhole) {
  std::string bytes, why;
  ASSERT_TRUE(decoding::ReadFileBytes("/proc/self/status", bytes, &why)) << why;
  EXPECT_NE(bytes.find("Name:"), std::string::npos);
}

TEST(Decoding, AFifoSwappedInAfterTheLookNeverBlocksARead) {
  quorvex_test::TempDir dir;
  const std::string path = dir / "swapped.cls", spare = dir / "spare";
  quorvex_test::WriteFile(dir / "plain", "Attribute VB_Name = \"A\"\r\n");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  ASSERT_EQ(::link((dir / "plain").c_str(), path.c_str()), 0);  // renames keep it there from now on
  // With a writer holding the FIFO, opening it for reading returns at once
  // and only a read would wait.
  const int writer = ::open((dir / "fifo").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  std::atomic<bool> stop{false}, abandon{false};
  std::thread swapper([&] {
    for (bool fifo = true; !stop; fifo = !fifo) {
      ::unlink(spare.c_str());  // left when it named the file in place already
      ::link((dir / (fifo ? "fifo" : "plain")).c_str(), spare.c_str());
      std::rename(spare.c_str(), path.c_str());
    }
  });
  auto reads = std::async(std::launch::async, [&] {
    int refused = 0;
    for (int i = 0; i < 3000 && !abandon; ++i) {
      std::string bytes, why;
      decoding::TextLines lines;
      const std::string problem = decoding::ReadProblem(path);
      refused += !decoding::ReadFileBytes(path, bytes, &why) + !lines.LoadHead(path, 20) + !problem.empty();
      if (!why.empty() && why != "is not a regular file") ADD_FAILURE() << why;
    }
    return refused;
  });
  if (reads.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ADD_FAILURE() << "a read waits on the FIFO";
    abandon = true;
  }
  ::close(writer);  // a read waiting now sees the end, and an open waiting is let go
  while (reads.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
    ::close(::open((dir / "fifo").c_str(), O_WRONLY | O_NONBLOCK));
  const int refused = reads.get();
  stop = true;
  swapper.join();
  EXPECT_GT(refused, 0);  // the FIFO was met
}

}  // namespace
