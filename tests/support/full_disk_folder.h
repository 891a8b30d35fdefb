#pragma once

// A run folder for tests whose files of some names take no byte, as on a
// full disk; every other call goes to the real folder.

#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "components/file_ops_folder.h"

namespace quorvex {

namespace quorvex_test {

class FullDiskFolder : public IRunFolder {
 public:
  FullDiskFolder(std::unique_ptr<IRunFolder> real, std::set<std::string> full)
      : real_(std::move(real)), full_(std::move(full)) {}

  std::unique_ptr<IWrittenFile> Open(const std::string& name, OpenMode mode, std::string& reason) override {
    if (full_.count(name)) return std::make_unique<FullFile>();
    return real_->Open(name, mode, reason);
  }
  bool Remove(const std::string& name, std::string& reason) override { return real_->Remove(name, reason); }
  LockResult Lock(const std::string& name, bool create, std::string& reason) override {
    return real_->Lock(name, create, reason);
  }
  bool WriteLockFile(std::string_view text, std::string& reason) override {
    return real_->WriteLockFile(text, reason);
  }

 private:
  struct FullFile : IWrittenFile {
    bool Write(std::string_view, std::string& reason) override {
      reason = std::strerror(ENOSPC);
      return false;
    }
    bool Close(std::string&) override { return true; }
    bool HadContent() const override { return false; }
  };

  std::unique_ptr<IRunFolder> real_;
  std::set<std::string> full_;
};

}  // namespace quorvex_test

}  // namespace quorvex
