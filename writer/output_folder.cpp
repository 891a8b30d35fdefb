#include "writer/output_folder.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "components/diagnostics.h"
#include "components/file_ops.h"
#include "components/file_search.h"

namespace quorvex {

namespace fs = std::filesystem;

namespace {

FolderCheck Problem(FolderProblem problem, std::string message) {
  FolderCheck check;
  check.problem = problem;
  check.message = std::move(message);
  return check;
}

bool HoldsMarker(const fs::path& folder) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(folder / kMarkerFile, ec));
}

std::string Named(const std::string& folder) { return "output folder " + Quote(folder, 400); }

}  // namespace

FolderCheck CheckOutputFolder(const std::string& folder, const std::vector<ProtectedInput>& inputs, bool create,
                              bool force) {
  FolderCheck check;
  std::error_code ec;
  fs::file_status status = fs::status(folder, ec);
  if (fs::exists(status)) {
    if (!fs::is_directory(status)) return Problem(FolderProblem::NotAFolder, Named(folder) + " is not a folder");
  } else if (!create) {
    return Problem(FolderProblem::CannotCreate, Named(folder) + " does not exist");
  } else {
    fs::create_directories(folder, ec);
    if (ec) return Problem(FolderProblem::CannotCreate, "cannot create " + Named(folder) + ": " + ec.message());
    check.contents.created = true;
  }
  if (ProtectedInput input = FindInputIn(folder, inputs); !input.Path.empty())
    return Problem(FolderProblem::HoldsInput, "refusing to empty " + Named(folder) + ": it holds " + input.What +
                                                  " " + Quote(input.Path, 400));
  CFileSearch search;
  if (!search.Search(folder, "*.*", 0, 0, 0, 0)) return Problem(FolderProblem::CannotRead, "cannot read " + Named(folder));
  check.contents.files = search.Results()->Paths();
  check.contents.marked = HoldsMarker(folder);
  for (const std::string& file : check.contents.files)
    if (fs::path(file).filename() != kMarkerFile) ++check.contents.foreign;
  if (check.contents.foreign > 0 && !check.contents.marked && !force)
    return Problem(FolderProblem::Unmarked, "refusing to empty " + Named(folder) + ": it holds no " + kMarkerFile +
                                                " marker of an earlier run");
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return Problem(FolderProblem::NotWritable, Named(folder) + " is not writable");
  return check;
}

FolderCheck EmptyOutputFolder(const std::string& folder, const FolderContents& contents,
                              const std::function<void()>& tick) {
  const fs::path marker = fs::path(folder) / kMarkerFile;
  std::error_code ec;
  // A link in the marker's place would carry the write out of the folder.
  if (fs::is_symlink(fs::symlink_status(marker, ec))) fs::remove(marker, ec);
  {
    std::ofstream out(marker, std::ios::binary | std::ios::trunc);
    out << "This folder holds documentation written by Quorvex.\n"
           "The next run into this folder deletes every file directly in it.\n";
    out.close();
    if (!out) return Problem(FolderProblem::NotWritable, "cannot write the marker into " + Named(folder));
  }
  std::vector<std::string> files;
  for (const std::string& file : contents.files)
    if (fs::path(file).filename() != kMarkerFile) files.push_back(file);
  constexpr size_t kBatch = 256;
  CFileOps ops;
  for (size_t first = 0; first < files.size(); first += kBatch) {
    const size_t last = std::min(files.size(), first + kBatch);
    if (!ops.DeleteFiles(std::vector<std::string>(files.begin() + first, files.begin() + last), 0))
      return Problem(FolderProblem::CannotDelete,
                     "cannot delete " + Quote(ops.Failed().front(), 400) + " in " + Named(folder));
    if (tick) tick();
  }
  FolderCheck done;
  done.contents = contents;
  return done;
}

}  // namespace quorvex
