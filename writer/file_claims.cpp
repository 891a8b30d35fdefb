#include "writer/file_claims.h"

#include <cstring>
#include <stdexcept>

#include "components/path_tools.h"
#include "writer/file_names.h"

namespace quorvex {

CFileClaims::CFileClaims(const std::string& folder)
    : prefix_(PathTools::CombinePath(folder, {})), keys_(std::make_shared<CTextStore>()) {}

std::string_view CFileClaims::Key(std::string_view path, std::string& scratch) const {
  if (path.substr(0, prefix_.size()) == prefix_) return path.substr(prefix_.size());
  scratch.assign(1, '\0');
  scratch += path;
  return scratch;
}

std::string CFileClaims::PathOf(std::string_view key) const {
  if (!key.empty() && key.front() == '\0') return std::string(key.substr(1));
  std::string path = prefix_;
  path += key;
  return path;
}

uint32_t CFileClaims::Find(std::string_view key) const {
  return byKey_.Find(std::hash<std::string_view>{}(key), [&](uint32_t file) { return KeyOf(file) == key; });
}

uint32_t CFileClaims::Record(std::string_view key, StoredText known) {
  const size_t hash = std::hash<std::string_view>{}(key);
  const uint32_t found = byKey_.Find(hash, [&](uint32_t file) { return KeyOf(file) == key; });
  if (found != kNone) return found;
  if (files_.size() >= kNone) throw std::length_error("too many files claimed");
  const auto file = static_cast<uint32_t>(files_.size());
  files_.push_back(File{!known.empty() && keys_->View(known) == key ? known : keys_->Store(key)});
  byKey_.Add(hash, file, [&](uint32_t other) { return std::hash<std::string_view>{}(KeyOf(other)); });
  return file;
}

uint8_t CFileClaims::KindNumber(const char* kind) {
  for (size_t i = 0; i < kinds_.size(); ++i)
    if (kinds_[i] == kind || (kind != nullptr && std::strcmp(kinds_[i], kind) == 0)) return static_cast<uint8_t>(i);
  if (kind == nullptr) return 0;
  if (kinds_.size() > UINT8_MAX) throw std::length_error("too many kinds of items");
  kinds_.push_back(kind);
  return static_cast<uint8_t>(kinds_.size() - 1);
}

CFileClaims::Claim CFileClaims::Take(const std::string& name, std::string_view ext, int64_t who, int32_t level,
                                     const char* kind, StoredText known) {
  Claim claim;
  std::string used = name;
  for (int32_t n = 2;; ++n) {
    // The key of a file in the folder is its name.
    const std::string key = OutputFileName(used, ext);
    File& file = files_[Record(key, known)];
    if (file.who == 0) {
      // A name made safe, or an empty one, is no prefix of its file's name.
      const bool prefix = !name.empty() && key.compare(0, name.size(), name) == 0;
      if (!prefix) names_.emplace(who, name);
      file.who = who;
      file.holderLevel = level;
      file.holderName = prefix ? static_cast<uint32_t>(name.size()) : kApart;
      file.holderKind = KindNumber(kind);
      break;
    }
    if (file.holderLevel == level && claim.holder == 0) break;  // shared, as items of one level always were
    if (claim.holder == 0) {
      claim.holder = file.who;
      claim.holderLevel = file.holderLevel;
      claim.holderKind = kinds_[file.holderKind];
      if (file.holderName != kApart) {
        claim.holderName = key.substr(0, file.holderName);
      } else if (auto apart = names_.find(file.who); apart != names_.end()) {
        claim.holderName = apart->second;
      }
    }
    used = name + "-" + std::to_string(n);
  }
  claim.name = std::move(used);
  return claim;
}

void CFileClaims::Hold(const std::string& fileName, int64_t who) {
  File& file = files_[Record(SafeFileName(fileName))];
  if (file.who == 0) {
    file.who = who;
    file.holderLevel = 0;
    file.holderName = kApart;
    file.holderKind = 0;
  }
}

void CFileClaims::Clear(const std::string& folder) {
  files_.Clear();
  kinds_.assign(1, "");
  byKey_.Clear();
  std::vector<uint32_t>().swap(started_);
  // The store may be shared still (an index of the run before): a new one.
  keys_ = std::make_shared<CTextStore>();
  names_.clear();
  prefix_ = PathTools::CombinePath(folder, {});
}

std::optional<CFileClaims::FileUse> CFileClaims::FindUse(std::string_view path) const {
  std::string scratch;
  const uint32_t number = Find(Key(path, scratch));
  if (number == kNone) return std::nullopt;
  const File& file = files_[number];
  return FileUse{file.started, file.owned, file.level, file.id, kinds_[file.kind], file.nameAt, file.nameLength};
}

void CFileClaims::SetUse(std::string_view path, const FileUse& use) {
  File& file = files_[Record(Key(path))];
  file.started = use.started;
  file.owned = use.owned;
  file.level = use.level;
  file.id = use.id;
  file.kind = KindNumber(use.kind);
  file.nameAt = use.nameAt;
  file.nameLength = use.nameLength;
}

bool CFileClaims::Start(std::string_view path) {
  const uint32_t number = Record(Key(path));
  File& file = files_[number];
  if (file.started) return false;
  file.started = true;
  started_.push_back(number);
  return true;
}

void CFileClaims::AppendStarted(std::vector<std::string>& paths) const {
  if (paths.size() >= started_.size()) return;
  paths.reserve(started_.size());
  for (size_t i = paths.size(); i < started_.size(); ++i) paths.push_back(PathOf(KeyOf(started_[i])));
}

}  // namespace quorvex
