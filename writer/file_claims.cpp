#include "writer/file_claims.h"

#include "components/path_tools.h"
#include "writer/file_names.h"

namespace quorvex {

CFileClaims::CFileClaims(const std::string& folder) : prefix_(PathTools::CombinePath(folder, {})) {}

CFileClaims::Claim CFileClaims::Take(const std::string& name, std::string_view ext, int64_t who, int32_t level,
                                     const char* kind) {
  Claim claim;
  std::string used = name;
  for (int32_t n = 2;; ++n) {
    std::string path = prefix_ + OutputFileName(used, ext);
    File& file = files_[path];
    if (file.holder.who == 0) {
      // A name made safe, or an empty one, is no prefix of its file's name.
      const bool prefix = !name.empty() && path.compare(prefix_.size(), name.size(), name) == 0;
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
        claim.holderName = path.substr(prefix_.size(), held.nameLength);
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
  Holder& holder = files_[prefix_ + SafeFileName(fileName)].holder;
  if (holder.who == 0) holder = Holder{who, 0, kApart, ""};
}

void CFileClaims::Clear(const std::string& folder) {
  files_.clear();
  names_.clear();
  prefix_ = PathTools::CombinePath(folder, {});
}

const CFileClaims::FileUse* CFileClaims::FindUse(const std::string& path) const {
  auto it = files_.find(path);
  return it == files_.end() ? nullptr : &it->second.use;
}

}  // namespace quorvex
