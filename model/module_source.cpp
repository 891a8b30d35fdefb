#include "model/module_source.h"

namespace quorvex {

bool ModuleSource::Load(const std::string& path) {
  bool ok = lines_.Load(path);
  Prepare();
  return ok;
}

void ModuleSource::LoadBytes(std::string&& bytes) {
  lines_.LoadBytes(std::move(bytes));
  Prepare();
}

void ModuleSource::Prepare() {
  header_ = ReadModuleHeader(lines_);
  auto defTypes = std::make_shared<vb_types::DefTypes>();
  for (size_t i = header_.codeStart; i < lines_.Count(); ++i) defTypes->Read(lines_[i]);
  def_types_ = std::move(defTypes);
}

}  // namespace quorvex
