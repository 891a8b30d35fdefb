#include "writer/value_cache.h"

#include "model/model_object.h"

namespace quorvex {

namespace {

std::optional<std::string> ReadText(const CModelObject* obj, std::string_view name) {
  if (obj == nullptr || name.empty()) return std::nullopt;
  return obj->GetPropertyText(name);
}

}  // namespace

uint32_t CNameSlots::SlotOf(std::string_view name) {
  return slots_.emplace(std::string(name), static_cast<uint32_t>(slots_.size())).first->second;
}

void CValueCache::Reset(size_t count) {
  known_.assign(count, 0);
  if (values_.size() < count) values_.resize(count);
}

const std::optional<std::string>& CValueCache::Read(uint32_t slot, const CModelObject* obj, std::string_view name,
                                                    std::optional<std::string>& scratch) {
  if (slot >= known_.size()) {
    scratch = ReadText(obj, name);
    return scratch;
  }
  if (!known_[slot]) {
    values_[slot] = ReadText(obj, name);
    known_[slot] = 1;
  }
  return values_[slot];
}

}  // namespace quorvex
