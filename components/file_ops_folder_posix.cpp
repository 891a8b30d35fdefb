#include "components/file_ops_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

// A file of the folder written through stdio's buffer: a run writes many
// megabytes in short lines.
class CPosixWrittenFile : public IWrittenFile {
 public:
  CPosixWrittenFile(std::FILE* file, bool hadContent) : file_(file), hadContent_(hadContent) {
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
  }
  ~CPosixWrittenFile() override {
    std::string ignored;
    Close(ignored);
  }

  bool Write(std::string_view bytes, std::string& reason) override {
    if (file_ == nullptr) {
      reason = "the file is closed";
      return false;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size()) return true;
    reason = SystemReason();
    return false;
  }

  bool Close(std::string& reason) override {
    if (file_ == nullptr) return true;
    const bool ok = std::fclose(file_) == 0;
    if (!ok) reason = SystemReason();
    file_ = nullptr;
    return ok;
  }

  bool HadContent() const override { return hadContent_; }

 private:
  std::FILE* file_;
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
    if (mode == OpenMode::Fresh) {
      if (::unlinkat(folder_.Get(), name.c_str(), 0) != 0 && errno != ENOENT) {
        reason = RemoveReason();
        return nullptr;
      }
      flags |= O_CREAT | O_EXCL;
    }
    UniqueFd fd(::openat(folder_.Get(), name.c_str(), flags, 0666));
    if (fd.Get() < 0) {
      reason = errno == ELOOP ? "is a link" : SystemReason();
      return nullptr;
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
      reason = "is not a regular file";
      return nullptr;
    }
    std::FILE* file = ::fdopen(fd.Get(), "ab");
    if (file == nullptr) {
      reason = SystemReason();
      return nullptr;
    }
    fd.Release();
    return std::make_unique<CPosixWrittenFile>(file, st.st_size > 0);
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
