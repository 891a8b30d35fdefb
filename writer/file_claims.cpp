#include "writer/file_claims.h"

#include "writer/file_names.h"

namespace quorvex {

CFileClaims::Claim CFileClaims::Take(const std::string& name, std::string_view ext, int64_t who, int32_t level,
                                     const char* kind) {
  Claim claim;
  std::string used = name;
  for (int32_t n = 2;; ++n) {
    std::string file = OutputFileName(used, ext);
    auto held = holders_.find(file);
    if (held == holders_.end()) {
      // A name made safe, or an empty one, is no prefix of its file's name.
      const bool prefix = !name.empty() && file.compare(0, name.size(), name) == 0;
      if (!prefix) names_.emplace(who, name);
      holders_.emplace(std::move(file),
                       Holder{who, level, prefix ? static_cast<uint32_t>(name.size()) : kNameApart, kind});
      break;
    }
    if (held->second.level == level && claim.holder == 0) break;  // shared, as items of one level always were
    if (claim.holder == 0) {
      const Holder& h = held->second;
      claim.holder = h.who;
      claim.holderLevel = h.level;
      claim.holderKind = h.kind;
      if (h.nameLength != kNameApart) {
        claim.holderName = held->first.substr(0, h.nameLength);
      } else if (auto apart = names_.find(h.who); apart != names_.end()) {
        claim.holderName = apart->second;
      }
    }
    used = name + "-" + std::to_string(n);
  }
  claim.name = std::move(used);
  return claim;
}

void CFileClaims::Hold(const std::string& fileName, int64_t who) {
  holders_.emplace(SafeFileName(fileName), Holder{who, 0, kNameApart, ""});
}

void CFileClaims::Clear() {
  holders_.clear();
  names_.clear();
}

}  // namespace quorvex
