#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quorvex {

// The types VB gives declared names: the type after "As", else the type of a
// suffix character ("Count&" is a Long), else the letter range of a DefType
// statement of the module ("DefLng A-Z"), else Variant; an array adds its
// bounds to the type ("Long()", "Long(1 To 10)").
namespace vb_types {

// The letter ranges of one module's DefType statements.
class DefTypes {
 public:
  // Takes the ranges of `line` when it is a DefType statement ("DefObj A-Z",
  // "DefInt I-N, X"); false for any other line.
  bool Read(std::string_view line);
  // The type a name without type or suffix gets from its first letter.
  std::string_view TypeOf(std::string_view name) const;

 private:
  std::array<std::string_view, 26> types_{};
};

// The type a suffix character gives ("&" Long, "%" Integer, "!" Single,
// "#" Double, "@" Currency, "$" String); empty for any other character.
std::string_view SuffixType(char c);

// One declared name as written, e.g. "Points(1 To 10) As Long", "Count&",
// "[_First]"; the views point into the text parsed.
struct Declarator {
  std::string_view name;    // with brackets and suffix, as written
  std::string_view bounds;  // inside the parentheses; "" for "()"
  bool array = false;
  std::string_view type;    // after "As", trimmed; empty without it
};
Declarator ParseDeclarator(std::string_view text);

// The name without square brackets and without a suffix character.
std::string_view BareName(std::string_view name);

// The type VB gives `d`; `defTypes` may be null (no DefType statements).
std::string TypeName(const Declarator& d, const DefTypes* defTypes);

// The type of a name declared without "As": its suffix's, else its letter
// range's, else Variant.
std::string_view ImplicitType(std::string_view name, const DefTypes* defTypes);

}  // namespace vb_types

}  // namespace quorvex
