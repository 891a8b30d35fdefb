/*
 * Compares and hashes names regardless of letter case while reading them byte by byte. At the
 * first byte of 0x80 or above, either function drops its partial result and starts over on the
 * whole name through text::Fold. Both hash paths share one basis and one step, so a name hashes as
 * its folded text does.
 */
#include "writer/folded_name.h"

#include <algorithm>
#include <string>

#include "components/text.h"

namespace quorvex {

namespace {

inline unsigned char Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// FNV-1a over the folded bytes.
constexpr size_t kBasis = 14695981039346656037ull;
constexpr size_t kPrime = 1099511628211ull;

size_t HashOfFolded(std::string_view folded) {
  size_t hash = kBasis;
  for (const char c : folded) hash = (hash ^ static_cast<unsigned char>(c)) * kPrime;
  return hash;
}

}  // namespace

int CompareFoldedNames(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if ((x | y) >= 0x80) return text::Fold(a).compare(text::Fold(b));
    // Both sides are lowered before ordering, as "_" (0x5F) lies between "S" (0x53) and "s"
    // (0x73): "SHAPE_" sorts before "SHAPES", just as "shape_" before "shapes".
    if (Lower(x) != Lower(y)) return Lower(x) < Lower(y) ? -1 : 1;
  }
  // Equal ASCII prefixes: folding keeps a text's byte length, so the longer is greater.
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

size_t FoldedHash(std::string_view name) {
  size_t hash = kBasis;
  for (const char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80) return HashOfFolded(text::Fold(name));
    hash = (hash ^ Lower(b)) * kPrime;
  }
  return hash;
}

}  // namespace quorvex
