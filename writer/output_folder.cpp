/*
 * Prepares an output folder in three steps: CheckOutputFolder inspects and lists it,
 * LockOutputFolder claims its marker, and EmptyOutputFolder deletes what the check listed. The
 * list travels in FolderContents, so a file with a new name that appears after the check is not
 * deleted. Emptying writes the marker's text through the lock file, so the lock has to be taken
 * first. Failures come back as a FolderCheck whose problem is not None.
 */
#include "writer/output_folder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "components/diagnostics.h"
#include "components/file_search.h"
#include "components/system_folders.h"
#include "components/native_path.h"

namespace quorvex {

namespace fs = std::filesystem;

namespace {

FolderCheck Problem(FolderProblem problem, std::string message) {
  FolderCheck check;
  check.problem = problem;
  check.message = std::move(message);
  return check;
}

// The status is read without following links, so a link named like the marker does not count as
// one. A missing marker or a failed query gives false.
bool HoldsMarker(const fs::path& folder) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(folder / kMarkerFile, ec));
}

std::string Named(const std::string& folder) { return "output folder " + Quote(folder, 400); }

constexpr const char* kMarkerText =
    "This folder holds documentation written by Quorvex.\n"
    "The next run into this folder deletes every file directly in it.\n";

}  // namespace

FolderCheck CheckOutputFolder(const std::string& folder, const std::vector<ProtectedInput>& inputs, bool create,
                              bool force) {
  FolderCheck check;
  std::error_code ec;
  const fs::path path = PathOf(folder);
  // Links are followed here, so a link to a folder is accepted as a folder. A path whose status
  // cannot be read is treated like a missing one.
  fs::file_status status = fs::status(path, ec);
  if (fs::exists(status)) {
    if (!fs::is_directory(status)) return Problem(FolderProblem::NotAFolder, Named(folder) + " is not a folder");
  } else if (!create) {
    return Problem(FolderProblem::CannotCreate, Named(folder) + " does not exist");
  } else {
    fs::create_directories(path, ec);
    if (ec) return Problem(FolderProblem::CannotCreate, "cannot create " + Named(folder) + ": " + ec.message());
    check.contents.created = true;
  }
  if (system_folders::IsRoot(folder))
    return Problem(FolderProblem::Forbidden, "refusing to use the root folder as " + Named(folder));
  if (system_folders::IsHome(folder))
    return Problem(FolderProblem::Forbidden, "refusing to use the home folder as " + Named(folder));
  // An empty Path is the answer for "no input found".
  if (ProtectedInput input = FindInputIn(folder, inputs); !input.Path.empty())
    return Problem(FolderProblem::HoldsInput, "refusing to empty " + Named(folder) + ": it holds " + input.What +
                                                  " " + Quote(input.Path, 400));
  CFileSearch search;
  if (!search.Search(folder, "*.*", 0, 0, 0, 0)) return Problem(FolderProblem::CannotRead, "cannot read " + Named(folder));
  check.contents.files = search.Results()->Paths();
  check.contents.marked = HoldsMarker(path);
  // The marker itself is not counted: a folder with the marker and two pages has 2 foreign files,
  // while one with the marker alone has 0 and passes without `force`.
  for (const std::string& file : check.contents.files)
    if (PathOf(file).filename() != kMarkerFile) ++check.contents.foreign;
  if (check.contents.foreign > 0 && !check.contents.marked && !force)
    return Problem(FolderProblem::Unmarked, "refusing to empty " + Named(folder) + ": it holds no " + kMarkerFile +
                                                " marker of an earlier run");
  if (!system_folders::IsWritable(folder))
    return Problem(FolderProblem::NotWritable, Named(folder) + " is not writable");
  return check;
}

FolderCheck LockOutputFolder(IRunFolder& held, const std::string& folder, bool create, bool& locked) {
  locked = false;
  std::string why;
  switch (held.Lock(kMarkerFile, create, why)) {
    case LockResult::Locked:
      locked = true;
      return {};
    // No problem is reported, yet nothing is locked, so a caller has to look at `locked` as well.
    case LockResult::Missing:
      return {};
    case LockResult::Busy:
      return Problem(FolderProblem::InUse, Named(folder) + " is in use by another run; nothing was changed");
    case LockResult::Failed:
      break;
  }
  return Problem(FolderProblem::NotWritable, "cannot lock the marker " + std::string(kMarkerFile) + " of " +
                                                 Named(folder) + ": " + why);
}

FolderCheck EmptyOutputFolder(IRunFolder& held, const std::string& folder, const FolderContents& contents,
                              const std::function<void()>& tick) {
  std::string why;
  if (!held.WriteLockFile(kMarkerText, why))
    return Problem(FolderProblem::NotWritable, "cannot write the marker into " + Named(folder) + ": " + why);
  std::vector<std::string> names;
  for (const std::string& file : contents.files) {
    std::string name = TextOf(PathOf(file).filename());
    if (name != kMarkerFile) names.push_back(std::move(name));
  }
  constexpr size_t kBatch = 256;
  // 600 names make three batches: 0 to 255, 256 to 511 and 512 to 599. A failed deletion does not
  // stop its own batch, but the batches after it are not started, and only the first failure is
  // reported.
  for (size_t first = 0; first < names.size(); first += kBatch) {
    const size_t last = std::min(names.size(), first + kBatch);
    std::string failed;
    for (size_t i = first; i < last; ++i)
      if (!held.Remove(names[i], why) && failed.empty()) failed = Quote(names[i], 400) + ": " + why;
    if (!failed.empty())
      return Problem(FolderProblem::CannotDelete, "cannot delete " + failed + " in " + Named(folder));
    if (tick) tick();
  }
  FolderCheck done;
  // These are the contents as the check found them, not what is left after deleting.
  done.contents = contents;
  return done;
}

}  // namespace quorvex
