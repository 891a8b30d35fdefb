#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "components/decoding.h"

namespace quorvex {

// What the attribute lines at the top of a module file say. A control, page
// or document module first holds its form description ("Begin VB.UserControl
// Name" ... "End"), which is passed over.
struct ModuleHeader {
  bool named = false;  // an "Attribute VB_Name" line was seen
  std::string name;    // its value, quotes removed
  int32_t nameLine = 0;  // its 1-based line
  bool exposed = false;
  bool creatable = false;
  bool global = false;
  bool multiUse = false;  // the class's "MultiUse = -1" line
  bool described = false;  // an "Attribute VB_Description" line was seen
  std::string description;
  // The first line after the module's attribute lines, where its code
  // begins; the line count when the file has no module attribute line.
  size_t codeStart = 0;
};

// Reads the header among the first `limit` lines after the form description.
ModuleHeader ReadModuleHeader(const decoding::TextLines& lines, size_t limit = 20);

}  // namespace quorvex
