#include "components/file_search.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

bool CFoundFiles::Item(int32_t index, CFoundFile& record) const {
  if (index < 1 || index > Count()) return false;
  record = items_[static_cast<size_t>(index - 1)];
  return true;
}

static bool Same(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// Classic two-pointer wildcard match with backtracking to the last "*".
static bool Match(const std::string& name, const std::string& mask) {
  size_t n = 0, m = 0, starMask = std::string::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || (mask[m] != '*' && Same(mask[m], name[n])))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (starMask != std::string::npos) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

bool MatchesFileMask(const std::string& name, const std::string& mask) {
  if (mask.empty() || mask == "*" || mask == "*.*") return true;
  return Match(name, mask);
}

bool CFileSearch::Search(const std::string& folder, const std::string& mask, int fRecurse, int fFolders,
                         int fSkipHidden, int fSkipLinks) {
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
  fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
  if (ec) return false;
  std::vector<fs::directory_entry> entries;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return false;
    entries.push_back(*it);
  }
  std::sort(entries.begin(), entries.end(),
            [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
  bool ok = true;
  for (const fs::directory_entry& entry : entries) {
    std::string name = entry.path().filename().string();
    fs::file_status own = entry.symlink_status(ec);
    if (ec) continue;
    bool link = fs::is_symlink(own);
    bool dir = !link && fs::is_directory(own);
    if (skipHidden && !name.empty() && name[0] == '.') continue;
    if (link && skipLinks) continue;
    if (dir && recurse && !SearchFolder(entry.path().string(), mask, recurse, folders, skipHidden, skipLinks))
      ok = false;
    if (dir && !folders) continue;
    if (!MatchesFileMask(name, mask)) continue;
    results_->Add(CFoundFile{entry.path().string(), name, link});
  }
  return ok;
}
