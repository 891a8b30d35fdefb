#include "writer/file_claims.h"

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

CFileClaims::Files::value_type& CFileClaims::Record(std::string_view key) {
  if (auto it = files_.find(key); it != files_.end()) return *it;
  return *files_.emplace(keys_.Keep(key), File{}).first;
}

CFileClaims::Claim CFileClaims::Take(const std::string& name, std::string_view ext, int64_t who, int32_t level,
                                     const char* kind) {
  Claim claim;
  std::string used = name;
  for (int32_t n = 2;; ++n) {
    // The key of a file in the folder is its name.
    const std::string key = OutputFileName(used, ext);
    File& file = Record(key).second;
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
  Holder& holder = Record(SafeFileName(fileName)).second.holder;
  if (holder.who == 0) holder = Holder{who, 0, kApart, ""};
}

void CFileClaims::Clear(const std::string& folder) {
  files_.clear();
  started_.clear();
  keys_.Clear();
  names_.clear();
  prefix_ = PathTools::CombinePath(folder, {});
}

const CFileClaims::FileUse* CFileClaims::FindUse(std::string_view path) const {
  std::string scratch;
  auto it = files_.find(Key(path, scratch));
  return it == files_.end() ? nullptr : &it->second.use;
}

bool CFileClaims::Start(std::string_view path) {
  auto& [key, file] = Record(Key(path));
  if (file.use.started) return false;
  file.use.started = true;
  started_.push_back(&key);
  return true;
}

void CFileClaims::AppendStarted(std::vector<std::string>& paths) const {
  if (paths.size() >= started_.size()) return;
  paths.reserve(started_.size());
  for (size_t i = paths.size(); i < started_.size(); ++i) paths.push_back(PathOf(*started_[i]));
}

}  // namespace quorvex
