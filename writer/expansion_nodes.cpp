/*
 * Splits a line in one left-to-right scan into linked nodes, and pairs each "%" with the latest
 * "$" still open.
 */
#include "writer/expansion_nodes.h"

namespace quorvex::expansion {

void SplitNodes(std::string_view s, SplitLine& out, std::vector<int32_t>& open) {
  std::vector<Node>& nodes = out.nodes;
  nodes.clear();
  open.clear();
  out.dollars = out.percents = 0;
  const size_t n = s.size();
  for (size_t at = 0; at < n;) {
    Node node;
    node.start = static_cast<int32_t>(at);
    if (IsMark(s[at])) {
      node.c = s[at++];
    } else {
      while (at < n && !IsMark(s[at])) ++at;
    }
    node.length = static_cast<int32_t>(at) - node.start;
    const auto i = static_cast<int32_t>(nodes.size());
    node.prev = i - 1;
    node.next = at < n ? i + 1 : kEnd;
    if (node.c == '$') {
      ++out.dollars;
      open.push_back(i);
    } else if (node.c == '%') {
      ++out.percents;
      // A "%" with no open "$" is counted but paired with nothing. In "$A=1?$B%%" the first "%"
      // closes node 5, the second node 0.
      if (!open.empty()) {
        nodes[static_cast<size_t>(open.back())].match = i;
        open.pop_back();
      }
    }
    nodes.push_back(node);
  }
}

}  // namespace quorvex::expansion
