#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "components/read_handle.h"

namespace quorvex {

namespace {

std::string Kind(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "is a folder, not a file";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  return "";
}

// A link that leads nowhere is named as such: its own entry exists.
std::string Missing(const std::string& path) {
  const int error = errno;
  struct stat own {};
  if (error == ENOENT)
    return ::lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode) ? "is a link to nothing" : "no such file";
  return std::strerror(error);
}

}  // namespace

CReadHandle::~CReadHandle() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

// One open and one fstat: O_NONBLOCK keeps the open of a FIFO from waiting
// for a writer and O_NOCTTY a terminal from becoming the process's; what is
// opened is then told by its handle. What cannot be opened at all (a
// socket) is named by its kind.
std::string CReadHandle::Open(const std::string& path) {
  if (path.empty()) return "no file named";
  struct stat st {};
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return Missing(path);
    const std::string why = std::strerror(errno);
    if (::stat(path.c_str(), &st) == 0 && !Kind(st).empty()) return Kind(st);
    return why;
  }
  handle_ = fd;
  if (::fstat(fd, &st) != 0) return std::strerror(errno);
  size_ = static_cast<uint64_t>(st.st_size);
  return Kind(st);
}

std::ptrdiff_t CReadHandle::Read(char* buffer, size_t size) {
  for (;;) {
    const ssize_t got = ::read(static_cast<int>(handle_), buffer, size);
    if (got >= 0 || errno != EINTR) return got;
  }
}

}  // namespace quorvex
