#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/type_library.h"

namespace quorvex {
namespace typelib {

// A compiled component as the VB source that declares its public
// interface: a project file and one class module per class, written as VB
// writes them. The model reads it with its own readers, so a binary and its
// source are documented alike. Enumerations and structures, whose declaring
// class a type library does not record, go into the first class module.
struct SourceView {
  std::string projectFile;  // the file name, e.g. "VbFcgiLib.vbp"
  std::string project;      // its text
  std::vector<std::pair<std::string, std::string>> modules;  // file name, text
};

SourceView SourceOf(const Library& library);

// Whether `bytes` begin as a compiled component (a PE file) or a bare type
// library rather than as text.
bool LooksCompiled(std::string_view bytes);
// Whether the file `path` does; false for a file that cannot be read.
bool IsCompiledFile(const std::string& path);

}  // namespace typelib
}  // namespace quorvex
