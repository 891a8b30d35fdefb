#pragma once

#include <string>
#include <string_view>

// An item name made safe as a file name inside the output folder: "/", "\"
// and control characters become "_", and a name "." or ".." has its dots
// replaced by "_", so that no name leads out of the folder.
std::string SafeFileName(std::string_view name);

// The extension as typed, with "." put in front when missing.
std::string NormalizeExtension(std::string_view ext);

// True for the markup extensions .htm, .html, .xhtml and .xml (case ignored).
bool IsMarkupExtension(std::string_view ext);
