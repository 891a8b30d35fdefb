#pragma once

#include <string>
#include <string_view>

namespace quorvex {

// An item name made safe as a file name inside the output folder: "/", "\"
// and control characters become "_", and a name "." or ".." has its dots
// replaced by "_", so that no name leads out of the folder.
std::string SafeFileName(std::string_view name);

// The name of an output file: the item name made safe as above, then the
// extension with the same characters replaced. The extension comes from
// whatever the user typed, so it is no safer than an item name.
std::string OutputFileName(std::string_view name, std::string_view ext);

// The extension as typed, with "." put in front when missing.
std::string NormalizeExtension(std::string_view ext);

// True for the markup extensions .htm, .html, .xhtml and .xml (case ignored).
bool IsMarkupExtension(std::string_view ext);

}  // namespace quorvex
