#pragma once

#include <string_view>

namespace quorvex {

// Whether `value` matches the wildcard `pattern`, letter case ignored, on
// characters: "*" any run of characters (also none), "#" one digit,
// "[list]" one character of the list (ranges such as a-f allowed), "[!list]"
// one character not in it; every other character stands for itself, and a
// "[" without its "]" too. Runs without recursion.
bool WildcardMatch(std::string_view value, std::string_view pattern);

}  // namespace quorvex
