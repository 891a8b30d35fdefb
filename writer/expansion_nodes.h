#pragma once

// The nodes a template line is split into for expansion (see
// placeholder_expansion.cpp), shared with the compiled template lines,
// which split each line once per loaded template.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvex {

class CModelObject;
struct ExpansionOptions;

namespace expansion {

constexpr int32_t kEnd = -1;

struct Node {
  char c = 0;            // the mark character; 0 for a run of other text
  int32_t start = 0;     // the node's template text: `length` bytes from `start`
  int32_t length = 0;
  int32_t prev = kEnd;
  int32_t next = kEnd;
  int32_t match = kEnd;  // template "$": the "%" that balances it
  int32_t value = kEnd;  // index of its text among the line's values; kEnd: template text
};

// The characters that take part in placeholders and conditional forms, as
// a table: every template byte is tested.
inline constexpr std::array<bool, 256> kMarks = [] {
  std::array<bool, 256> marks{};
  for (unsigned char c : std::string_view("$%=~!?:|")) marks[c] = true;
  return marks;
}();
inline bool IsMark(char c) { return kMarks[static_cast<unsigned char>(c)]; }

// A line split into one node per mark and per run of other text, with the
// balance links, and its counts of "$" and "%".
struct SplitLine {
  std::vector<Node> nodes;
  size_t dollars = 0;
  size_t percents = 0;
};

// Splits `s` into `out`; `open` is a buffer for the "$" not yet balanced.
void SplitNodes(std::string_view s, SplitLine& out, std::vector<int32_t>& open);

// ExpandLine(line, obj, options, why) for a line that `split` holds split.
std::string ExpandSplitLine(std::string_view line, const SplitLine& split, const CModelObject* obj,
                            const ExpansionOptions& options, std::string* why);

}  // namespace expansion
}  // namespace quorvex
