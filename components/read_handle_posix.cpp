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

// O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
std::string CReadHandle::Open(const std::string& path) {
  if (path.empty()) return "no file named";
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Missing(path);
  if (std::string why = Kind(st); !why.empty()) return why;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? Missing(path) : std::string(std::strerror(errno));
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
