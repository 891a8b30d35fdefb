#include "model/module_source.h"

#include "components/text.h"

namespace quorvex {

bool ModuleSource::Load(const std::string& path, const CompileContext* context) {
  bool ok = lines_.Load(path);
  Prepare(path, context);
  return ok;
}

void ModuleSource::LoadBytes(std::string_view bytes, const std::string& path, const CompileContext* context) {
  lines_.LoadBytes(bytes);
  Prepare(path, context);
}

// One pass finds the DefType statements and whether any directive stands
// in the code; only then are the branches worked out, and the DefType
// statements read again from the lines compiled.
void ModuleSource::Prepare(const std::string& path, const CompileContext* context) {
  header_ = ReadModuleHeader(lines_);
  compiled_.clear();
  auto defTypes = std::make_shared<vb_types::DefTypes>();
  bool directive = false;
  for (size_t i = header_.codeStart; i < lines_.Count(); ++i) {
    std::string_view t = text::TrimLeft(lines_[i]);
    if (t.empty()) continue;
    if (t.front() == '#') directive = true;
    else if (t.front() == 'D' || t.front() == 'd') defTypes->Read(t);
  }
  if (directive) {
    compiled_ = CompiledLines(lines_, header_.codeStart, context, path);
    defTypes = std::make_shared<vb_types::DefTypes>();
    for (size_t i = header_.codeStart; i < lines_.Count(); ++i) defTypes->Read((*this)[i]);
  }
  def_types_ = std::move(defTypes);
}

}  // namespace quorvex
