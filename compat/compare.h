#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compat/interface.h"

namespace quorvex {

// What a difference does to the component's clients.
enum class Impact {
  Compatible,  // additions and text: clients keep working
  Source,      // recompiled or late-bound clients may fail
  Break,       // compiled clients fail
};

// "break", "source" or "compatible".
const char* ImpactName(Impact impact);

struct Difference {
  Impact impact = Impact::Compatible;
  std::string item;    // Class.Member(Parameter), Enum.Constant, Structure.Element
  std::string change;  // what changed, in a few words
  std::string before;  // the old value; empty for additions
  std::string after;   // the new value; empty for removals
  std::string file;    // where to look: the new version, the old one for removals
  int32_t line = 0;
};

// Every difference of the public interface from `before` to `after`, in the
// order of the new project (removals where the old one had them). Classes,
// members, structures, enumerations and their items are matched by name,
// letter case ignored, as VB matches them; parameters by position. What
// lies in a module file that one side could not read is not compared.
std::vector<Difference> CompareInterfaces(const ApiProject& before, const ApiProject& after);

}  // namespace quorvex
