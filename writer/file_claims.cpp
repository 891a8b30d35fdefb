#include "writer/file_claims.h"

#include "writer/file_names.h"

namespace quorvex {

CFileClaims::Claim CFileClaims::Take(const std::string& name, std::string_view ext, int64_t who, int32_t level) {
  if (auto known = names_.find(who); known != names_.end()) return {known->second, 0};
  std::string used = name;
  int64_t holder = 0;
  for (int32_t n = 2;; ++n) {
    auto held = holders_.find(OutputFileName(used, ext));
    if (held == holders_.end()) {
      holders_.emplace(OutputFileName(used, ext), Holder{who, level});
      break;
    }
    if (held->second.level == level && holder == 0) break;  // shared, as items of one level always were
    if (holder == 0) holder = held->second.who;
    used = name + "-" + std::to_string(n);
  }
  names_[who] = used;
  return {used, holder};
}

void CFileClaims::Hold(const std::string& fileName, int64_t who) {
  holders_.emplace(SafeFileName(fileName), Holder{who, 0});
}

void CFileClaims::Clear() {
  holders_.clear();
  names_.clear();
}

}  // namespace quorvex
