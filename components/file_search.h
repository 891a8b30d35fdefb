#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorvex {

// One entry found by CFileSearch. The first field names the file.
struct CFoundFile {
  std::string Path;   // folder and name, usable with CFileOps
  std::string Name;   // the name alone
  bool IsLink = false;
};

// The list of entries a search found, numbered from 1, in name order.
class CFoundFiles {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // Fills `record` with entry `index`; false outside 1..Count.
  bool Item(int32_t index, CFoundFile& record) const;

  void Add(CFoundFile file) { items_.push_back(std::move(file)); }
  // The paths of all entries, in their order (what CFileOps deletes).
  std::vector<std::string> Paths() const;

 private:
  std::vector<CFoundFile> items_;
};

// Lists the entries of a folder whose names match a mask.
class CFileSearch {
 public:
  // Searches `folder` for entries whose names match `mask` ("*" any run,
  // "?" one character, letter case ignored; "*.*" matches every name, also
  // one without a dot, and names starting with "." are included). With all
  // flags 0 it lists the files directly in the folder: regular files and
  // links of any kind (listed as links, never followed), but no subfolders.
  // fRecurse also searches subfolders (links to folders are not entered);
  // fFolders lists subfolders too; fSkipHidden leaves out names starting
  // with "."; fSkipLinks leaves out links. Returns false when the folder
  // cannot be read; Results then holds what was found before. Never throws.
  bool Search(const std::string& folder, const std::string& mask, int fRecurse = 0, int fFolders = 0,
              int fSkipHidden = 0, int fSkipLinks = 0);

  std::shared_ptr<CFoundFiles> Results() const { return results_; }

 private:
  bool SearchFolder(const std::string& folder, const std::string& mask, bool recurse, bool folders,
                    bool skipHidden, bool skipLinks);

  std::shared_ptr<CFoundFiles> results_ = std::make_shared<CFoundFiles>();
};

// Whether `name` matches the mask as Search matches it.
bool MatchesFileMask(const std::string& name, const std::string& mask);

}  // namespace quorvex
