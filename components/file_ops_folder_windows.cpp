#include <windows.h>
#include <winternl.h>

#include <utility>

#include "components/file_ops_folder.h"
#include "components/file_ops_folder_windows.h"
#include "components/wide_text.h"

namespace quorvex {

namespace {

// What a failed call left in GetLastError, or a status of the native
// calls, in a few words; a full disk says so as on other systems.
std::string Reason(DWORD error) {
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return "No space left on device";
  return wide::ErrorText(error);
}
std::string StatusReason(NTSTATUS status) { return Reason(::RtlNtStatusToDosError(status)); }

constexpr NTSTATUS kNotFound = static_cast<NTSTATUS>(0xC0000034L);      // STATUS_OBJECT_NAME_NOT_FOUND
constexpr NTSTATUS kPathNotFound = static_cast<NTSTATUS>(0xC000003AL);  // STATUS_OBJECT_PATH_NOT_FOUND
constexpr NTSTATUS kIsFolder = static_cast<NTSTATUS>(0xC00000BAL);      // STATUS_FILE_IS_A_DIRECTORY

// A handle that is closed on every path out of the scope that owns it.
class UniqueHandle {
 public:
  explicit UniqueHandle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  ~UniqueHandle() { Reset(); }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  HANDLE Get() const { return h_; }
  bool Valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  HANDLE Release() { return std::exchange(h_, INVALID_HANDLE_VALUE); }
  void Reset(HANDLE h = INVALID_HANDLE_VALUE) {
    if (Valid()) ::CloseHandle(h_);
    h_ = h;
  }

 private:
  HANDLE h_;
};

// Opens `name` relative to the held folder, as openat does: the folder's
// path is never looked up again, and a link is opened as itself
// (FILE_OPEN_REPARSE_POINT), never followed.
NTSTATUS OpenIn(HANDLE folder, const std::wstring& name, ACCESS_MASK access, ULONG disposition, ULONG options,
                UniqueHandle& out) {
  UNICODE_STRING text;
  text.Buffer = const_cast<wchar_t*>(name.c_str());
  text.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  text.MaximumLength = text.Length;
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, folder, nullptr);
  IO_STATUS_BLOCK status{};
  HANDLE h = nullptr;
  const NTSTATUS rc = ::NtCreateFile(&h, access | SYNCHRONIZE, &attributes, &status, nullptr, FILE_ATTRIBUTE_NORMAL,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, disposition,
                                     options | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_REPARSE_POINT, nullptr, 0);
  out.Reset(rc >= 0 ? h : INVALID_HANDLE_VALUE);
  return rc;
}

bool IsLink(const BY_HANDLE_FILE_INFORMATION& info) { return (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
bool IsFolder(const BY_HANDLE_FILE_INFORMATION& info) { return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// A file of the folder, written through a buffer of its own: a run writes
// many megabytes in short lines.
class CWindowsWrittenFile : public IWrittenFile {
 public:
  CWindowsWrittenFile(HANDLE file, bool hadContent) : file_(file), hadContent_(hadContent) {}
  ~CWindowsWrittenFile() override {
    std::string ignored;
    Close(ignored);
  }

  bool Write(std::string_view bytes, std::string& reason) override {
    if (!file_.Valid()) {
      reason = "the file is closed";
      return false;
    }
    buffer_.append(bytes);
    return buffer_.size() < kBufferSize || Flush(reason);
  }

  bool Close(std::string& reason) override {
    if (!file_.Valid()) return true;
    const bool ok = Flush(reason);
    file_.Reset();
    return ok;
  }

  bool HadContent() const override { return hadContent_; }

 private:
  static constexpr size_t kBufferSize = 1 << 16;

  bool Flush(std::string& reason) {
    size_t done = 0;
    while (done < buffer_.size()) {
      DWORD wrote = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(buffer_.size() - done, 1 << 20));
      if (!::WriteFile(file_.Get(), buffer_.data() + done, chunk, &wrote, nullptr) || wrote == 0) {
        reason = Reason(::GetLastError());
        buffer_.clear();
        return false;
      }
      done += wrote;
    }
    buffer_.clear();
    return true;
  }

  UniqueHandle file_;
  bool hadContent_;
  std::string buffer_;
};

// One entry of the folder: no separator, no drive or stream colon, not "." or "..".
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

class CWindowsRunFolder : public IRunFolder {
 public:
  explicit CWindowsRunFolder(HANDLE folder) : folder_(folder) {}

  std::unique_ptr<IWrittenFile> Open(const std::string& name, OpenMode mode, std::string& reason) override {
    if (!Usable(name, reason)) return nullptr;
    const std::wstring wname = wide::FromUtf8(name);
    if (mode == OpenMode::Fresh && !RemoveEntry(wname, reason)) return nullptr;
    UniqueHandle file;
    const NTSTATUS rc = OpenIn(folder_.Get(), wname, FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                               mode == OpenMode::Fresh ? FILE_CREATE : FILE_OPEN, FILE_NON_DIRECTORY_FILE, file);
    if (rc < 0) {
      reason = rc == kIsFolder ? "is a folder" : StatusReason(rc);
      return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file.Get(), &info) || ::GetFileType(file.Get()) != FILE_TYPE_DISK) {
      reason = "is not a regular file";
      return nullptr;
    }
    if (IsLink(info)) {
      reason = "is a link";
      return nullptr;
    }
    const bool hadContent = info.nFileSizeHigh != 0 || info.nFileSizeLow != 0;
    return std::make_unique<CWindowsWrittenFile>(file.Release(), hadContent);
  }

  bool Remove(const std::string& name, std::string& reason) override {
    return Usable(name, reason) && RemoveEntry(wide::FromUtf8(name), reason);
  }

  LockResult Lock(const std::string& name, bool create, std::string& reason) override {
    if (!IsPlainName(name)) {
      reason = "is not a name in the folder";
      return LockResult::Failed;
    }
    const std::wstring wname = wide::FromUtf8(name);
    UniqueHandle file;
    NTSTATUS rc = OpenIn(folder_.Get(), wname, GENERIC_READ | GENERIC_WRITE, create ? FILE_OPEN_IF : FILE_OPEN,
                         FILE_NON_DIRECTORY_FILE, file);
    if (rc < 0 && !create && (rc == kNotFound || rc == kPathNotFound)) return LockResult::Missing;
    if (rc < 0) {
      reason = StatusReason(rc);
      return LockResult::Failed;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file.Get(), &info)) {
      reason = Reason(::GetLastError());
      return LockResult::Failed;
    }
    if (IsLink(info)) {  // a link in the marker's place is removed as a link, its target left alone
      file.Reset();
      if (!create) return LockResult::Missing;
      if (!RemoveEntry(wname, reason)) return LockResult::Failed;
      rc = OpenIn(folder_.Get(), wname, GENERIC_READ | GENERIC_WRITE, FILE_CREATE, FILE_NON_DIRECTORY_FILE, file);
      if (rc < 0) {
        reason = StatusReason(rc);
        return LockResult::Failed;
      }
    }
    if (::GetFileType(file.Get()) != FILE_TYPE_DISK) {
      reason = "is not a regular file";
      return LockResult::Failed;
    }
    // One byte far past any content is locked: the lock keeps a second run
    // out and never stands in the way of reading the marker.
    OVERLAPPED at{};
    at.OffsetHigh = 0x7FFFFFFF;
    if (!::LockFileEx(file.Get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return LockResult::Busy;
      reason = Reason(error);
      return LockResult::Failed;
    }
    lock_.Reset(file.Release());
    lockName_ = name;
    return LockResult::Locked;
  }

  // Written over the old content before it is cut to length, so that an
  // unchanged file needs no new space on a full disk.
  bool WriteLockFile(std::string_view text, std::string& reason) override {
    if (!lock_.Valid()) {
      reason = "the folder is not locked";
      return false;
    }
    OVERLAPPED at{};
    DWORD wrote = 0;
    if (!::WriteFile(lock_.Get(), text.data(), static_cast<DWORD>(text.size()), &wrote, &at) || wrote != text.size()) {
      reason = Reason(::GetLastError());
      return false;
    }
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(text.size());
    if (::SetFileInformationByHandle(lock_.Get(), FileEndOfFileInfo, &end, sizeof end)) return true;
    reason = Reason(::GetLastError());
    return false;
  }

 private:
  bool Usable(const std::string& name, std::string& reason) const {
    if (!IsPlainName(name)) {
      reason = "is not a name in the folder";
      return false;
    }
    if (!lockName_.empty() && CompareStringOrdinal(wide::FromUtf8(name).c_str(), -1,
                                                   wide::FromUtf8(lockName_).c_str(), -1, TRUE) == CSTR_EQUAL) {
      reason = "is the folder's lock file";
      return false;
    }
    return true;
  }

  // Removes the entry itself: a link (to a file or a folder, a junction
  // too) goes as a link and its target stays. A folder is refused; a name
  // that is gone counts as removed.
  bool RemoveEntry(const std::wstring& name, std::string& reason) {
    UniqueHandle entry;
    const NTSTATUS rc = OpenIn(folder_.Get(), name, DELETE | FILE_READ_ATTRIBUTES, FILE_OPEN, 0, entry);
    if (rc == kNotFound) return true;
    if (rc < 0) {
      reason = StatusReason(rc);
      return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(entry.Get(), &info)) {
      reason = Reason(::GetLastError());
      return false;
    }
    if (RemovalOf(info.dwFileAttributes) == RemovalRule::Refuse) {
      reason = "is a folder";
      return false;
    }
    FILE_DISPOSITION_INFO dispose{};
    dispose.DeleteFile = TRUE;
    if (::SetFileInformationByHandle(entry.Get(), FileDispositionInfo, &dispose, sizeof dispose)) return true;
    reason = Reason(::GetLastError());
    return false;
  }

  UniqueHandle folder_;
  UniqueHandle lock_;  // the lock ends when the handle is closed
  std::string lockName_;
};

}  // namespace

// A junction and a link to a folder carry the folder attribute too; the
// reparse attribute tells them from a real folder.
RemovalRule RemovalOf(unsigned long attributes) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return RemovalRule::RemoveAsLink;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return RemovalRule::Refuse;
  return RemovalRule::Remove;
}

// The folder stays open for the run; sharing delete lets the user rename it
// as on other systems, and every name is opened relative to this handle.
std::unique_ptr<IRunFolder> OpenRunFolder(const std::string& path, std::string& reason) {
  HANDLE h = ::CreateFileW(wide::FromUtf8(path).c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    reason = Reason(::GetLastError());
    return nullptr;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(h, &info) || !IsFolder(info)) {
    ::CloseHandle(h);
    reason = "is not a folder";
    return nullptr;
  }
  return std::make_unique<CWindowsRunFolder>(h);
}

}  // namespace quorvex
