#include "components/string_list.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "components/decoding.h"

namespace {

// The whole content of a regular file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& out) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out.clear();
  auto size = std::filesystem::file_size(path, ec);
  if (!ec) out.reserve(static_cast<size_t>(size));
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, got);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

}  // namespace

bool CStringList::LoadFromFile(const std::string& path) {
  items_.clear();
  try {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return false;
    LoadFromBytes(bytes);
    return true;
  } catch (...) {
    items_.clear();
    return false;
  }
}

void CStringList::LoadFromBytes(std::string_view bytes) {
  items_.clear();
  std::string textUtf8 = decoding::ToUtf8(bytes);
  size_t lines = 0;
  decoding::ForEachLine(textUtf8, [&](std::string_view) { ++lines; });
  items_.reserve(lines);
  decoding::ForEachLine(textUtf8, [&](std::string_view line) { items_.push_back(CStringItem{std::string(line)}); });
}

void CStringList::Split(std::string_view text, std::string_view delimiter) {
  items_.clear();
  if (text.empty()) return;
  if (delimiter.empty()) {
    Add(std::string(text));
    return;
  }
  size_t start = 0;
  for (;;) {
    size_t p = text.find(delimiter, start);
    if (p == std::string_view::npos) {
      Add(std::string(text.substr(start)));
      return;
    }
    Add(std::string(text.substr(start, p - start)));
    start = p + delimiter.size();
  }
}

CStringItem* CStringList::Item(int32_t index) {
  if (index < 1 || index > Count()) return nullptr;
  return &items_[static_cast<size_t>(index - 1)];
}

const CStringItem* CStringList::Item(int32_t index) const {
  if (index < 1 || index > Count()) return nullptr;
  return &items_[static_cast<size_t>(index - 1)];
}

std::shared_ptr<CStringList> CStringList::SubList(int32_t first, int32_t last) const {
  if (first < 1 || last < first || last > Count()) return nullptr;
  auto list = std::make_shared<CStringList>();
  list->items_.assign(items_.begin() + (first - 1), items_.begin() + last);
  return list;
}
