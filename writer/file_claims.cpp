#include "writer/file_claims.h"

#include <stdexcept>

#include "components/path_tools.h"
#include "writer/file_names.h"

namespace quorvex {

CFileClaims::CFileClaims(const std::string& folder) : prefix_(PathTools::CombinePath(folder, {})) {}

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

uint32_t CFileClaims::Record(std::string_view key) {
  const size_t hash = std::hash<std::string_view>{}(key);
  const uint32_t found = byKey_.Find(hash, [&](uint32_t file) { return KeyOf(file) == key; });
  if (found != kNone) return found;
  if (files_.size() >= kNone) throw std::length_error("too many files claimed");
  const auto file = static_cast<uint32_t>(files_.size());
  files_.push_back(File{keys_.Store(key), Holder{}});
  byKey_.Add(hash, file, [&](uint32_t other) { return std::hash<std::string_view>{}(KeyOf(other)); });
  return file;
}

CFileClaims::FileUse& CFileClaims::UseOf(uint32_t file) {
  uses_.GrowTo(file + 1);
  return uses_[file];
}

CFileClaims::Claim CFileClaims::Take(const std::string& name, std::string_view ext, int64_t who, int32_t level,
                                     const char* kind) {
  Claim claim;
  std::string used = name;
  for (int32_t n = 2;; ++n) {
    // The key of a file in the folder is its name.
    const std::string key = OutputFileName(used, ext);
    File& file = files_[Record(key)];
    if (file.holder.who == 0) {
      // A name made safe, or an empty one, is no prefix of its file's name.
      const bool prefix = !name.empty() && key.compare(0, name.size(), name) == 0;
      if (!prefix) names_.emplace(who, name);
      file.holder = Holder{who, level, prefix ? static_cast<uint32_t>(name.size()) : kApart, kind};
      break;
    }
    const Holder& held = file.holder;
    if (held.level == level && claim.holder == 0) break;  // shared, as items of one level always were
    if (claim.holder == 0) {
      claim.holder = held.who;
      claim.holderLevel = held.level;
      claim.holderKind = held.kind;
      if (held.nameLength != kApart) {
        claim.holderName = key.substr(0, held.nameLength);
      } else if (auto apart = names_.find(held.who); apart != names_.end()) {
        claim.holderName = apart->second;
      }
    }
    used = name + "-" + std::to_string(n);
  }
  claim.name = std::move(used);
  return claim;
}

void CFileClaims::Hold(const std::string& fileName, int64_t who) {
  Holder& holder = files_[Record(SafeFileName(fileName))].holder;
  if (holder.who == 0) holder = Holder{who, 0, kApart, ""};
}

void CFileClaims::Clear(const std::string& folder) {
  files_.Clear();
  uses_.Clear();
  byKey_.Clear();
  std::vector<uint32_t>().swap(started_);
  keys_.Clear();
  names_.clear();
  prefix_ = PathTools::CombinePath(folder, {});
}

const CFileClaims::FileUse* CFileClaims::FindUse(std::string_view path) const {
  std::string scratch;
  const uint32_t file = Find(Key(path, scratch));
  if (file == kNone) return nullptr;
  // A file made by a claim alone is not started and has no owner yet.
  static const FileUse kUnused;
  return file < uses_.size() ? &uses_[file] : &kUnused;
}

bool CFileClaims::Start(std::string_view path) {
  const uint32_t file = Record(Key(path));
  FileUse& use = UseOf(file);
  if (use.started) return false;
  use.started = true;
  started_.push_back(file);
  return true;
}

void CFileClaims::AppendStarted(std::vector<std::string>& paths) const {
  if (paths.size() >= started_.size()) return;
  paths.reserve(started_.size());
  for (size_t i = paths.size(); i < started_.size(); ++i) paths.push_back(PathOf(KeyOf(started_[i])));
}

}  // namespace quorvex
