#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace quorvex {

// One file-type filter of a file dialog. The default extension is either a
// text (".vbp", added to a typed name that has none) or a number, which
// selects no extension.
struct CFileFilter {
  using DefaultExtension = std::variant<std::string, int>;

  std::string Description;  // "Visual Basic Projects (*.vbp)"
  std::string Pattern;      // "*.vbp"; several patterns separated by ";"
  int Flags = 0;            // reserved, 0
  DefaultExtension Default;
};

// The filters offered by a file dialog, in the order they were added; a new
// list is empty.
class CFileFilters {
 public:
  void Add(std::string description, std::string pattern, int flags = 0,
           CFileFilter::DefaultExtension defaultExtension = 0) {
    filters_.push_back(CFileFilter{std::move(description), std::move(pattern), flags, std::move(defaultExtension)});
  }

  int32_t Count() const { return static_cast<int32_t>(filters_.size()); }
  // The filter at 1-based `index`; nullptr outside 1..Count.
  const CFileFilter* Item(int32_t index) const {
    if (index < 1 || index > Count()) return nullptr;
    return &filters_[static_cast<size_t>(index - 1)];
  }

  auto begin() const { return filters_.begin(); }
  auto end() const { return filters_.end(); }

 private:
  std::vector<CFileFilter> filters_;
};

// The file and folder pickers. The program shows the toolkit's dialogs;
// tests answer them.
class FileDialogs {
 public:
  virtual ~FileDialogs() = default;

  // Shows a dialog for opening one file and returns the chosen path, or the
  // empty text when the user cancels. `owner` and `flags` are reserved and 0.
  virtual std::string OpenFile(intptr_t owner, const std::string& title, int flags, const CFileFilters& filters,
                               const std::string& startFolder) = 0;

  // Shows a folder picker and returns the chosen folder, or the empty text.
  virtual std::string PickFolder(const std::string& title, const std::string& startFolder) = 0;
};

}  // namespace quorvex
