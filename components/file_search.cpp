/*
 * Lists the entries of a folder that pass a mask and a set of flags. Search starts a new result
 * list and hands over to SearchFolder, which reads a whole folder, sorts it, filters it and calls
 * itself for subfolders, with every level adding to that same list. Masks and names are folded to
 * whole characters before they are compared.
 */
#include "components/file_search.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "components/text.h"
#include "components/native_path.h"

namespace quorvex {

namespace fs = std::filesystem;

bool CFoundFiles::Item(int32_t index, CFoundFile& record) const {
  if (index < 1 || index > Count()) return false;
  record = items_[static_cast<size_t>(index - 1)];
  return true;
}

std::vector<std::string> CFoundFiles::Paths() const {
  std::vector<std::string> paths;
  paths.reserve(items_.size());
  for (const CFoundFile& file : items_) paths.push_back(file.Path);
  return paths;
}

// The characters of `s` folded to lower case, so that a mask compares whole
// characters, letter case ignored, as names are compared everywhere else.
static std::u32string Folded(const std::string& s) {
  std::u32string out;
  out.reserve(s.size());
  // The loop has no step of its own; it relies on NextFoldedChar moving `pos` past the character
  // it read.
  for (size_t pos = 0; pos < s.size();) out.push_back(text::NextFoldedChar(s, pos));
  return out;
}

// Classic two-pointer wildcard match with backtracking to the last "*".
static bool Match(const std::u32string& name, const std::u32string& mask) {
  size_t n = 0, m = 0, starMask = std::u32string::npos, starName = 0;
  while (n < name.size()) {
    // "*" is excluded from the literal comparison so that it stays a wildcard even when the name
    // holds a "*" at that place.
    if (m < mask.size() && (mask[m] == U'?' || (mask[m] != U'*' && mask[m] == name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == U'*') {
      starMask = m++;
      starName = n;
    } else if (starMask != std::u32string::npos) {
      // The last "*" takes one more character and the rest of the mask is tried again. For "aab"
      // and "*ab", "b" fails against the second "a", so the "*" takes the first "a" and "ab" then
      // matches.
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == U'*') ++m;
  return m == mask.size();
}

bool MatchesFileMask(const std::string& name, const std::string& mask) {
  // "*.*" needs this shortcut because Match would insist on a dot.
  if (mask.empty() || mask == "*" || mask == "*.*") return true;
  return Match(Folded(name), Folded(mask));
}

bool CFileSearch::Search(const std::string& folder, const std::string& mask, int fRecurse, int fFolders,
                         int fSkipHidden, int fSkipLinks) {
  // A new list each time leaves one obtained earlier from Results unchanged.
  results_ = std::make_shared<CFoundFiles>();
  try {
    return SearchFolder(folder, mask, fRecurse != 0, fFolders != 0, fSkipHidden != 0, fSkipLinks != 0);
  } catch (...) {
    return false;
  }
}

bool CFileSearch::SearchFolder(const std::string& folder, const std::string& mask, bool recurse, bool folders,
                               bool skipHidden, bool skipLinks) {
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : PathOf(folder), ec);
  if (ec) return false;
  std::vector<fs::directory_entry> entries;
  // A failed step ends the iteration with `ec` set: the listing is incomplete.
  for (; it != fs::directory_iterator(); it.increment(ec)) entries.push_back(*it);
  if (ec) return false;
  // Directory iteration has no guaranteed order; sorting makes the results repeatable.
  std::sort(entries.begin(), entries.end(),
            [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
  bool ok = true;
  for (const fs::directory_entry& entry : entries) {
    std::string name = TextOf(entry.path().filename());
    fs::file_status own = entry.symlink_status(ec);
    // An entry whose status cannot be read is left out without making the search fail.
    if (ec) continue;
    bool link = fs::is_symlink(own);
    bool dir = !link && fs::is_directory(own);
    if (skipHidden && !name.empty() && name[0] == '.') continue;
    if (link && skipLinks) continue;
    // This precedes the folder and mask tests, so a subfolder is searched even if it is not listed
    // itself, and its contents come before it. A failure below is remembered while the remaining
    // entries are still handled.
    if (dir && recurse && !SearchFolder(TextOf(entry.path()), mask, recurse, folders, skipHidden, skipLinks))
      ok = false;
    if (dir && !folders) continue;
    if (!MatchesFileMask(name, mask)) continue;
    results_->Add(CFoundFile{TextOf(entry.path()), name, link});
  }
  return ok;
}

}  // namespace quorvex
