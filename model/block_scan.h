#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "components/string_list.h"
#include "components/text.h"

namespace quorvex {
class ModuleSource;
namespace vb_types {
class DefTypes;
}
}  // namespace quorvex

namespace quorvex {

class CClass;
class NClasses;

// The one scan behind the public user-defined types and the public
// enumerations of a project: it finds every block that begins with a head
// line ("Public Type Name", or "Type Name", which VB makes public) and ends
// with an end line ("End Type") in the source files of the exposed modules,
// and hands each one over to be made an item.
namespace block_scan {

struct Keywords {
  std::string_view head;  // "Type", "Enum"
  std::string_view end;   // "End Type", "End Enum"
};
inline constexpr Keywords kTypeKeywords{"Type", "End Type"};
inline constexpr Keywords kEnumKeywords{"Enum", "End Enum"};

// One block found: its name, its lines (head line through end line, as they
// stand in the file), the module file, the 1-based number of the head line
// in it, the DefType ranges of the module and the class that declares it.
struct Block {
  std::string name;
  std::shared_ptr<CStringList> lines;
  std::string file;
  int32_t line = 0;
  std::shared_ptr<const vb_types::DefTypes> defTypes;
  bool isPublic = true;  // false for a "Private" head
  std::shared_ptr<CClass> owner;  // nullptr for a standard module
};
using MakeItem = std::function<void(Block block)>;  // for ScanModule

// True when `line` is a public head line: at any indentation, "Public" or
// no access keyword, then the head keyword, ending at a word end.
bool IsHeadLine(std::string_view line, const Keywords& keywords);
// The same for a "Private" head line.
bool IsPrivateHeadLine(std::string_view line, const Keywords& keywords);
// True when `line` is an end line: after the comment is cut and the text
// trimmed, it begins with the end keyword, ending at a word end.
bool IsEndLine(std::string_view line, const Keywords& keywords);
// The name a head line gives: the text after the head keyword, comment cut,
// trimmed, square brackets removed.
std::string_view HeadName(std::string_view line, const Keywords& keywords);

// Calls `f(line, offset)` for each item line of a block that Scan made: the
// lines between its head line and its end line, each cut at its comment and
// trimmed; a line left empty (blank or a comment alone) is no item. `offset`
// counts lines from the head line (1 for the line after it).
template <class F>
void ForEachItemLine(const CStringList& block, F&& f) {
  for (int32_t i = 2; i < block.Count(); ++i) {
    std::string_view line = text::CutComment(block.Item(i)->Value);
    if (!line.empty()) f(line, i - 1);
  }
}

// Goes through the module files of `classes` (refreshed first when empty) in
// order, each read and decoded once, and gives every block of each kind of
// the exposed ones (VB_Exposed = True), in file order, from the line after
// the header's attribute lines: `found[k]` gets the blocks of `kinds[k]`. A
// head line without an end line after it, before the next head line, gives
// nothing; the next head line is still found. `threads` threads read and
// scan the files ahead of the pass; the blocks and the warnings come in the
// same order with any number.
void ScanKinds(NClasses& classes, const std::vector<Keywords>& kinds, std::vector<std::vector<Block>>& found,
               int threads);

// The same for the code of one module already read; `withPrivate` also
// hands over the blocks of "Private" heads.
void ScanModule(const ModuleSource& lines, const std::string& file, const Keywords& keywords, bool withPrivate,
                const MakeItem& make);

}  // namespace block_scan

}  // namespace quorvex
