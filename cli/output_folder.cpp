/*
 * Gets an output folder ready for a run by emptying it under strict conditions. Every check that
 * can refuse, and the question to the user, comes before the first deletion, so a refusal leaves
 * the existing files alone. The marker file ties runs together: it is written last and lets the
 * next run empty the folder without --force.
 */
#include "cli/output_folder.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "components/file_ops.h"
#include "components/file_search.h"

namespace fs = std::filesystem;

namespace {

// On an error the iterator equals the end iterator, so an unreadable folder looks empty. The
// caller must look at `ec` before using the result.
bool IsEmpty(const fs::path& folder, std::error_code& ec) {
  return fs::directory_iterator(folder, ec) == fs::directory_iterator();
}

// The status of the entry itself is taken, so a symbolic link with the marker's name does not
// count as a marker.
bool HoldsMarker(const fs::path& folder) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(folder / kMarkerFile, ec));
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// Links are followed here, so a link to an existing folder is accepted as the folder.
std::string CheckOrCreate(const std::string& folder) {
  std::error_code ec;
  fs::file_status status = fs::status(folder, ec);
  if (fs::exists(status)) {
    return fs::is_directory(status) ? "" : "output folder " + Quoted(folder) + " is not a folder";
  }
  fs::create_directories(folder, ec);
  if (ec) return "cannot create output folder " + Quoted(folder) + ": " + ec.message();
  return "";
}

std::vector<std::string> FilesIn(const std::string& folder, bool& ok) {
  CFileSearch search;
  ok = search.Search(folder, "*.*", 0, 0, 0, 0);
  return search.Results()->Paths();
}

std::string WriteMarker(const fs::path& folder) {
  std::ofstream out(folder / kMarkerFile, std::ios::binary | std::ios::trunc);
  out << "This folder holds documentation written by quorvex-cli.\n"
         "The next run into this folder deletes every file directly in it.\n";
  out.close();
  if (!out) return "output folder " + Quoted(folder.string()) + " is not writable";
  return "";
}

}  // namespace

std::string PrepareOutputFolder(const std::string& folder, const std::vector<ProtectedInput>& inputs,
                                const FolderRules& rules) {
  if (std::string problem = CheckOrCreate(folder); !problem.empty()) return problem;
  fs::path path(folder);
  // Comes before the marker test and does not look at the rules, so neither --force nor --yes gets
  // past it.
  if (ProtectedInput input = FindInputIn(folder, inputs); !input.Path.empty())
    return "refusing to empty output folder " + Quoted(folder) + ": it holds " + input.What + " " +
           Quoted(input.Path);
  std::error_code ec;
  bool empty = IsEmpty(path, ec);
  if (ec) return "cannot read output folder " + Quoted(folder) + ": " + ec.message();
  // A folder holding nothing but subfolders is not empty either, and needs the marker or --force.
  if (!empty && !HoldsMarker(path) && !rules.Force)
    return "refusing to empty output folder " + Quoted(folder) + ": it holds no " + kMarkerFile +
           " marker of an earlier run; check the path, and add --force to empty it anyway";
  bool listed = false;
  std::vector<std::string> files = FilesIn(folder, listed);
  if (!listed) return "cannot read output folder " + Quoted(folder);
  // Removing directory entries takes both write and search permission. Testing them now spares the
  // user a question about a deletion that could not happen.
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return "output folder " + Quoted(folder) + " is not writable";
  // The marker alone is the run's own housekeeping: deleting it needs no question.
  int foreign = static_cast<int>(std::count_if(files.begin(), files.end(), [](const std::string& file) {
    return fs::path(file).filename() != kMarkerFile;
  }));
  // With .quorvex, a.htm and b.htm in the folder the count is 2. Force plays no part here: it
  // replaces the marker, not the consent.
  if (foreign > 0 && !rules.Yes) {
    if (!rules.Confirm)
      return "refusing to empty output folder " + Quoted(folder) + " without --yes (no terminal to ask)";
    if (!rules.Confirm(folder, foreign)) return "cancelled: nothing in " + Quoted(folder) + " was deleted";
  }
  CFileOps ops;
  if (!files.empty() && !ops.DeleteFiles(files, 0))
    return "cannot delete " + Quoted(ops.Failed().front()) + " in output folder " + Quoted(folder);
  return WriteMarker(path);
}
