#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <quorvex/components/export.h>

namespace quorvex {

// One line of text in a CStringList. Text is UTF-8.
struct CStringItem {
  std::string Value;
};

// An ordered list of text lines, numbered from 1. Templates arrive through
// LoadFromFile; project files and class modules are read by the model through
// decoding::TextLines, which decodes them the same way.
class QUORVEX_EXPORT CStringList {
 public:
  // Replaces the content by the lines of the file at `path`, decoded to UTF-8
  // (byte-order marks, UTF-16 with a mark, UTF-8, else Windows-1252; CRLF, LF
  // and lone CR line ends). A file that cannot be read leaves the list empty.
  // Returns whether the file was read.
  bool LoadFromFile(const std::string& path);

  // Replaces the content by the lines of `bytes`, decoded as LoadFromFile does.
  void LoadFromBytes(std::string_view bytes);

  // Replaces the content by the pieces of `text` between occurrences of
  // `delimiter` (matched whole). An empty text gives no piece; adjacent
  // delimiters give empty pieces.
  void Split(std::string_view text, std::string_view delimiter);

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }

  // The item at 1-based `index`, or nullptr outside 1..Count.
  CStringItem* Item(int32_t index);
  const CStringItem* Item(int32_t index) const;

  void Add(std::string value) { items_.push_back(CStringItem{std::move(value)}); }

  // A new list with copies of the items first..last (1-based, both included);
  // nullptr when the range is not inside the list.
  std::shared_ptr<CStringList> SubList(int32_t first, int32_t last) const;

  void Clear() { items_.clear(); }
  void Reserve(size_t n) { items_.reserve(n); }

  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<CStringItem> items_;
};

}  // namespace quorvex
