#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorvex {

class CModelObject;

// The property names of a compiled section, each given a slot once, so
// that one expansion of the section reads each property once however often
// its lines name it. Names are told apart as written.
class CNameSlots {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;
  uint32_t SlotOf(std::string_view name);
  size_t Count() const { return slots_.size(); }

 private:
  std::unordered_map<std::string, uint32_t> slots_;
};

// The values one expansion has read, by slot. An object's properties do not
// change while a section is expanded for it, so a second read gives what
// the first gave.
class CValueCache {
 public:
  // Forgets every value; `count` slots from now on.
  void Reset(size_t count);
  // The text of property `name` of `obj` (nullopt when it cannot be read),
  // read once per slot; a slot of kNone is read every time into `scratch`.
  const std::optional<std::string>& Read(uint32_t slot, const CModelObject* obj, std::string_view name,
                                         std::optional<std::string>& scratch);

 private:
  std::vector<std::optional<std::string>> values_;
  std::vector<char> known_;
};

}  // namespace quorvex
