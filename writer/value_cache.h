#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorvex {

class CModelObject;

// The property names of a compiled section, each given a slot once, so
// that one expansion of the section reads each property once however often
// its lines name it. Names are told apart as written. Each slot also keeps
// where its name was last found in an object's property table, so that the
// name is looked up once per table rather than once per read.
class CNameSlots {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;
  uint32_t SlotOf(std::string_view name);
  size_t Count() const { return slots_.size(); }
  // Makes room for the places found; called once every slot is numbered.
  void Seal();
  // The slot's last place found: the table's Id in the upper half, the
  // place in the lower; 0 when none was found yet. nullptr before Seal.
  // Threads that expand one section may race on it: each writes what any
  // other would for the same table.
  std::atomic<uint64_t>* Found(uint32_t slot) const { return slot < sealed_ ? &found_[slot] : nullptr; }

 private:
  std::unordered_map<std::string, uint32_t> slots_;
  std::unique_ptr<std::atomic<uint64_t>[]> found_;
  size_t sealed_ = 0;
};

// The values one expansion has read, by slot. An object's properties do not
// change while a section is expanded for it, so a second read gives what
// the first gave. A value is a view: of the object's own text, or of a text
// the cache keeps for its slot (each slot's room is kept for the next
// expansion, so that most reads allocate nothing).
class CValueCache {
 public:
  // Forgets every value; the slots of `slots` from now on.
  void Reset(const CNameSlots& slots);
  // The text of property `name` of `obj` (nullopt when it cannot be read),
  // read once per slot; a slot of kNone is read every time, into `scratch`.
  // Valid until the next Reset, the next read into `scratch` and while
  // `obj` lives unchanged.
  std::optional<std::string_view> Read(uint32_t slot, const CModelObject* obj, std::string_view name,
                                       std::string& scratch);

 private:
  struct Value {
    bool known = false;
    std::optional<std::string_view> text;
  };
  const CNameSlots* slots_ = nullptr;
  std::vector<Value> values_;
  std::vector<std::string> kept_;  // by slot; only grows, so views of it hold
};

}  // namespace quorvex
