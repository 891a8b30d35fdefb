#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quorvex {

// A regular file open for reading, closed on every path out of the scope
// that owns it. Each platform gives its own implementation.
class CReadHandle {
 public:
  CReadHandle() = default;
  ~CReadHandle();
  CReadHandle(const CReadHandle&) = delete;
  CReadHandle& operator=(const CReadHandle&) = delete;

  // Opens `path` (UTF-8) for reading; empty when it is a regular file (or a
  // link to one), else why not ("no such file", "is a folder, not a file",
  // "is not a regular file", "is a link to nothing", the system's reason).
  // The file is looked at before it is opened, so that a device is never
  // opened, and again through the open handle, so that a FIFO put in its
  // place in between is refused too; the open never waits for a writer.
  std::string Open(const std::string& path);

  // Reads up to `size` bytes; 0 at the end, -1 on an error.
  std::ptrdiff_t Read(char* buffer, size_t size);

  uint64_t Size() const { return size_; }

 private:
  intptr_t handle_ = -1;  // a descriptor or a system handle
  uint64_t size_ = 0;
};

}  // namespace quorvex
