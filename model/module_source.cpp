#include "model/module_source.h"

namespace quorvex {

bool ModuleSource::Load(const std::string& path, const CompileContext* context) {
  bool ok = lines_.Load(path);
  Prepare(path, context);
  return ok;
}

void ModuleSource::LoadBytes(std::string&& bytes, const std::string& path, const CompileContext* context) {
  lines_.LoadBytes(std::move(bytes));
  Prepare(path, context);
}

void ModuleSource::Prepare(const std::string& path, const CompileContext* context) {
  header_ = ReadModuleHeader(lines_);
  compiled_ = CompiledLines(lines_, header_.codeStart, context, path);
  auto defTypes = std::make_shared<vb_types::DefTypes>();
  for (size_t i = header_.codeStart; i < lines_.Count(); ++i) defTypes->Read((*this)[i]);
  def_types_ = std::move(defTypes);
}

}  // namespace quorvex
