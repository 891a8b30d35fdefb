#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <vector>

#include "components/decoding.h"
#include "model/conditional_compilation.h"
#include "model/module_header.h"
#include "model/vb_types.h"

namespace quorvex {

// The code of one module file as VB compiles it: its decoded lines, its
// header and the DefType ranges of its code. Conditional compilation is
// applied: the lines of branches VB leaves out, and the directive lines,
// read as empty.
class ModuleSource {
 public:
  // Reads the file; false (and no lines) when it cannot be read. `context`
  // (may be null: VB's own constants alone) decides the #If branches.
  bool Load(const std::string& path, const CompileContext* context = nullptr);
  // The same for bytes already read from `path`, which it copies as it decodes them.
  void LoadBytes(std::string_view bytes, const std::string& path, const CompileContext* context = nullptr);

  size_t Count() const { return lines_.Count(); }
  std::string_view operator[](size_t index) const {
    return compiled_.empty() || compiled_[index] ? lines_[index] : std::string_view();
  }
  const ModuleHeader& Header() const { return header_; }
  // Shared with the members and parameters read from this module.
  const std::shared_ptr<const vb_types::DefTypes>& DefTypes() const { return def_types_; }

 private:
  void Prepare(const std::string& path, const CompileContext* context);

  decoding::TextLines lines_;
  std::vector<bool> compiled_;  // empty: every line is compiled
  ModuleHeader header_;
  std::shared_ptr<const vb_types::DefTypes> def_types_;
};

}  // namespace quorvex
