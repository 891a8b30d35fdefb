/*
 * Reads named properties of model objects as text, at most once per slot between two resets. Names
 * get their slots first, Seal then gives each slot a place to remember where its property was
 * found, and a cache is reset against those slots before it reads. A null object, an empty name, a
 * value that is not text and an exception all give nullopt.
 */
#include "writer/value_cache.h"

#include "model/model_object.h"
#include "model/property_table.h"

namespace quorvex {

namespace {

// The property's text through the object's table when it has one, its
// place in that table found once and kept in `found`.
std::optional<std::string_view> ReadText(const CModelObject* obj, std::string_view name,
                                         std::atomic<uint64_t>* found, std::string& scratch) {
  if (obj == nullptr || name.empty()) return std::nullopt;
  try {
    const PropertyTextRead read =
        found ? ReadKeptText(*obj, name, *found, scratch) : TextOf(obj->GetProperty(name), scratch);
    if (read.kind != PropertyTextRead::Text) return std::nullopt;
    return read.text;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

uint32_t CNameSlots::SlotOf(std::string_view name) {
  // A name met before keeps its slot; a new one gets the next, counting from 0.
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
  values_.assign(count, Value{});
  if (kept_.size() < count) kept_.resize(count);
}

// A nullopt is kept too, so a failed read is not tried again before the next Reset. The object is
// not compared, so another object needs a Reset first.
std::optional<std::string_view> CValueCache::Read(uint32_t slot, const CModelObject* obj, std::string_view name,
                                                  std::string& scratch) {
  if (slot >= values_.size()) return ReadText(obj, name, nullptr, scratch);
  Value& value = values_[slot];
  if (!value.known) {
    value.text = ReadText(obj, name, slots_->Found(slot), kept_[slot]);
    value.known = true;
  }
  return value.text;
}

}  // namespace quorvex
