#include "components/file_ops_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace quorvex {

namespace {

std::string SystemReason() { return std::strerror(errno); }

// A descriptor that is closed on every path out of the scope that owns it.
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// A file of the folder written through a buffer of its own: a run writes
// many megabytes in short lines, and stdio would pass them to the system in
// pieces of the file system's block size, with a look at the file on the way.
class CPosixWrittenFile : public IWrittenFile {
 public:
  CPosixWrittenFile(int fd, bool hadContent) : fd_(fd), hadContent_(hadContent) { buffer_.reserve(kBufferSize); }
  ~CPosixWrittenFile() override {
    std::string ignored;
    Close(ignored);
  }

  bool Write(std::string_view bytes, std::string& reason) override {
    if (fd_.Get() < 0) {
      reason = "the file is closed";
      return false;
    }
    if (buffer_.size() + bytes.size() <= kBufferSize) {
      buffer_.append(bytes);
      return true;
    }
    if (!Flush(reason)) return false;
    if (bytes.size() >= kBufferSize) return WriteAll(bytes, reason);
    buffer_.append(bytes);
    return true;
  }

  bool Close(std::string& reason) override {
    if (fd_.Get() < 0) return true;
    bool ok = Flush(reason);
    if (::close(fd_.Release()) != 0 && ok) {
      reason = SystemReason();
      ok = false;
    }
    buffer_.clear();
    return ok;
  }

  bool HadContent() const override { return hadContent_; }

 private:
  static constexpr size_t kBufferSize = size_t{1} << 16;

  bool Flush(std::string& reason) {
    if (buffer_.empty()) return true;
    const bool ok = WriteAll(buffer_, reason);
    buffer_.clear();  // what could not be written is lost, and said so once
    return ok;
  }

  bool WriteAll(std::string_view bytes, std::string& reason) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_.Get(), bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        reason = n == 0 ? "nothing could be written" : SystemReason();
        return false;
      }
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }

  UniqueFd fd_;
  std::string buffer_;
  bool hadContent_;
};

bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Why a folder entry could not be removed, in a few words.
std::string RemoveReason() { return errno == EISDIR ? "is a folder" : SystemReason(); }

class CPosixRunFolder : public IRunFolder {
 public:
  explicit CPosixRunFolder(int folderFd) : folder_(folderFd) {}

  std::unique_ptr<IWrittenFile> Open(const std::string& name, OpenMode mode, std::string& reason) override {
    if (!Usable(name, reason)) return nullptr;
    // O_NONBLOCK: a FIFO put in the file's place fails the open instead of
    // waiting for a reader.
    int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    if (mode == OpenMode::Fresh) flags |= O_CREAT | O_EXCL;
    UniqueFd fd(::openat(folder_.Get(), name.c_str(), flags, 0666));
    // A fresh file replaces whatever has the name (a link too, never what it
    // points to); what appears again in between is refused by O_EXCL.
    if (fd.Get() < 0 && mode == OpenMode::Fresh && errno == EEXIST) {
      if (::unlinkat(folder_.Get(), name.c_str(), 0) != 0 && errno != ENOENT) {
        reason = RemoveReason();
        return nullptr;
      }
      fd.Reset(::openat(folder_.Get(), name.c_str(), flags, 0666));
    }
    if (fd.Get() < 0) {
      reason = errno == ELOOP ? "is a link" : SystemReason();
      return nullptr;
    }
    // O_CREAT | O_EXCL made an empty regular file: nothing to check.
    if (mode == OpenMode::Fresh) return std::make_unique<CPosixWrittenFile>(fd.Release(), false);
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
      reason = "is not a regular file";
      return nullptr;
    }
    return std::make_unique<CPosixWrittenFile>(fd.Release(), st.st_size > 0);
  }

  bool Remove(const std::string& name, std::string& reason) override {
    if (!Usable(name, reason)) return false;
    if (::unlinkat(folder_.Get(), name.c_str(), 0) == 0 || errno == ENOENT) return true;
    reason = RemoveReason();
    return false;
  }

  LockResult Lock(const std::string& name, bool create, std::string& reason) override {
    if (!IsPlainName(name)) {
      reason = "is not a name in the folder";
      return LockResult::Failed;
    }
    const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (create ? O_CREAT : 0);
    UniqueFd fd(::openat(folder_.Get(), name.c_str(), flags, 0666));
    if (fd.Get() < 0 && errno == ELOOP && create && ::unlinkat(folder_.Get(), name.c_str(), 0) == 0)
      fd.Reset(::openat(folder_.Get(), name.c_str(), flags, 0666));
    if (fd.Get() < 0) {
      if (!create && (errno == ENOENT || errno == ELOOP)) return LockResult::Missing;
      reason = SystemReason();
      return LockResult::Failed;
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
      reason = "is not a regular file";
      return LockResult::Failed;
    }
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) return LockResult::Busy;
      reason = SystemReason();
      return LockResult::Failed;
    }
    lock_.Reset(fd.Release());
    lockName_ = name;
    return LockResult::Locked;
  }

  bool WriteLockFile(std::string_view text, std::string& reason) override {
    if (lock_.Get() < 0) {
      reason = "the folder is not locked";
      return false;
    }
    // Written over the old content before it is cut to length, so that an
    // unchanged file needs no new space on a full disk.
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::pwrite(lock_.Get(), text.data() + done, text.size() - done, static_cast<off_t>(done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        reason = SystemReason();
        return false;
      }
      done += static_cast<size_t>(n);
    }
    if (::ftruncate(lock_.Get(), static_cast<off_t>(text.size())) == 0) return true;
    reason = SystemReason();
    return false;
  }

 private:
  bool Usable(const std::string& name, std::string& reason) const {
    if (!IsPlainName(name)) {
      reason = "is not a name in the folder";
      return false;
    }
    if (!lockName_.empty() && name == lockName_) {
      reason = "is the folder's lock file";
      return false;
    }
    return true;
  }

  UniqueFd folder_;
  UniqueFd lock_;  // the lock ends when the descriptor is closed
  std::string lockName_;
};

}  // namespace

std::unique_ptr<IRunFolder> OpenRunFolder(const std::string& path, std::string& reason) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    reason = errno == ENOTDIR ? "is not a folder" : SystemReason();
    return nullptr;
  }
  return std::make_unique<CPosixRunFolder>(fd);
}

}  // namespace quorvex
