#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace quorvex {

// A file a run writes, open for appending. Closed when it goes.
class IWrittenFile {
 public:
  virtual ~IWrittenFile() = default;
  // Appends `bytes` (buffered). False with the system's reason.
  virtual bool Write(std::string_view bytes, std::string& reason) = 0;
  // Writes what is buffered and closes; afterwards the file is closed
  // whether or not that worked. False with the reason.
  virtual bool Close(std::string& reason) = 0;
  // The file held bytes when it was opened.
  virtual bool HadContent() const = 0;
};

// How a run opens a file of its folder.
enum class OpenMode {
  Fresh,     // the first time in this run: made new
  Continue,  // the run made it earlier and writes on at its end
};

// What taking the folder's lock gave.
enum class LockResult { Locked, Busy, Missing, Failed };

// The output folder of one run, held from the moment it is opened, so that
// every name is looked up in that one folder whatever happens to its path
// (renamed, replaced by a link) while the run goes on. A platform gives its
// own through OpenRunFolder; tests may wrap it.
class IRunFolder {
 public:
  virtual ~IRunFolder() = default;

  // Opens `name` (directly in the folder) for appending; links are never
  // followed. Fresh: whatever has the name is removed first (a link as a
  // link) and the file is created new; an entry that appears in between, a
  // folder of that name or the lock file's name makes the open fail.
  // Continue: the regular file of that name, else a failure. Null on
  // failure, with `reason`.
  virtual std::unique_ptr<IWrittenFile> Open(const std::string& name, OpenMode mode, std::string& reason) = 0;

  // Removes the entry `name` of the folder, a link as a link. Folders and
  // the lock file are refused. A name that is gone already counts as removed.
  virtual bool Remove(const std::string& name, std::string& reason) = 0;

  // Takes an exclusive lock on the file `name` of the folder for as long as
  // this object lives; the file is made when missing and `create` allows
  // (a link in its place is removed first). Busy: another holder has it.
  virtual LockResult Lock(const std::string& name, bool create, std::string& reason) = 0;

  // Replaces the content of the locked file by `text`. False with the
  // system's reason (a full disk says so).
  virtual bool WriteLockFile(std::string_view text, std::string& reason) = 0;
};

// Opens the folder `path` of this system for a run; null with `reason`
// when it cannot be opened as a folder.
std::unique_ptr<IRunFolder> OpenRunFolder(const std::string& path, std::string& reason);

}  // namespace quorvex
