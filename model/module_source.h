#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "components/decoding.h"
#include "model/module_header.h"
#include "model/vb_types.h"

namespace quorvex {

// The code of one module file as VB compiles it: its decoded lines, its
// header and the DefType ranges of its code.
class ModuleSource {
 public:
  // Reads the file; false (and no lines) when it cannot be read.
  bool Load(const std::string& path);
  // The same for bytes already read; their buffer is left for reuse.
  void LoadBytes(std::string&& bytes);

  size_t Count() const { return lines_.Count(); }
  std::string_view operator[](size_t index) const { return lines_[index]; }
  const ModuleHeader& Header() const { return header_; }
  // Shared with the members and parameters read from this module.
  const std::shared_ptr<const vb_types::DefTypes>& DefTypes() const { return def_types_; }

 private:
  void Prepare();

  decoding::TextLines lines_;
  ModuleHeader header_;
  std::shared_ptr<const vb_types::DefTypes> def_types_;
};

}  // namespace quorvex
