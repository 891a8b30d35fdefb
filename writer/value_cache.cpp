#include "writer/value_cache.h"

#include "model/model_object.h"
#include "model/property_table.h"

namespace quorvex {

namespace {

// The property's text through the object's table when it has one, its
// place in that table found once and kept in `found`.
std::optional<std::string> ReadText(const CModelObject* obj, std::string_view name, std::atomic<uint64_t>* found) {
  if (obj == nullptr || name.empty()) return std::nullopt;
  if (found == nullptr) return obj->GetPropertyText(name);
  try {
    return PropertyText(ReadKept(*obj, name, *found));
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

uint32_t CNameSlots::SlotOf(std::string_view name) {
  return slots_.emplace(std::string(name), static_cast<uint32_t>(slots_.size())).first->second;
}

void CNameSlots::Seal() {
  sealed_ = slots_.size();
  found_ = std::make_unique<std::atomic<uint64_t>[]>(sealed_);
  for (size_t i = 0; i < sealed_; ++i) found_[i].store(0, std::memory_order_relaxed);
}

void CValueCache::Reset(const CNameSlots& slots) {
  slots_ = &slots;
  const size_t count = slots.Count();
  known_.assign(count, 0);
  if (values_.size() < count) values_.resize(count);
}

const std::optional<std::string>& CValueCache::Read(uint32_t slot, const CModelObject* obj, std::string_view name,
                                                    std::optional<std::string>& scratch) {
  if (slot >= known_.size()) {
    scratch = ReadText(obj, name, nullptr);
    return scratch;
  }
  if (!known_[slot]) {
    values_[slot] = ReadText(obj, name, slots_->Found(slot));
    known_[slot] = 1;
  }
  return values_[slot];
}

}  // namespace quorvex
