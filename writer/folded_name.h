#pragma once

#include <cstddef>
#include <string_view>

namespace quorvex {

// Names compared as text::Fold folds them, without keeping a folded copy:
// an ASCII name is folded byte by byte as it is read, any other through
// text::Fold.

// Fold(a) compared with Fold(b): <0, 0 or >0.
int CompareFoldedNames(std::string_view a, std::string_view b);
inline bool FoldedLess(std::string_view a, std::string_view b) { return CompareFoldedNames(a, b) < 0; }
// The hash of Fold(name): the same for all names of one folded text.
size_t FoldedHash(std::string_view name);

}  // namespace quorvex
