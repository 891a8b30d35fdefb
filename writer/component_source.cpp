/*
 * Turns a compiled component into project and module files on disk: the bytes are parsed into a
 * library, its source view is written to a temporary folder, and the destructor removes that
 * folder.
 */
#include "writer/component_source.h"

#include <filesystem>
#include <fstream>

#include "components/decoding.h"
#include "components/temp_folder.h"
#include "model/type_library.h"
#include "model/type_library_source.h"
#include "components/native_path.h"

namespace quorvex {

namespace fs = std::filesystem;

ComponentSource::~ComponentSource() {
  std::error_code ec;
  // The error code form keeps a failed removal from throwing out of the destructor.
  if (!folder_.empty()) fs::remove_all(PathOf(folder_), ec);
}

bool ComponentSource::Open(const std::string& component, std::string& why) {
  std::string bytes;
  typelib::Library library;
  if (!decoding::ReadFileBytes(component, bytes, &why) || !typelib::ReadComponent(bytes, library, why)) return false;
  if (!MakeTempFolder("quorvex-component", folder_)) {
    why = "cannot make a temporary folder for its source view";
    return false;
  }
  const typelib::SourceView view = typelib::SourceOf(library);
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream out(PathOf(folder_) / PathOf(name), std::ios::binary | std::ios::trunc);
    out << text;
    // Closing first flushes the buffer, so the test below also sees a late write failure.
    out.close();
    return static_cast<bool>(out);
  };
  bool ok = write(view.projectFile, view.project);
  // `write` stands before `ok`, so the remaining modules are still written after one fails.
  for (const auto& [name, text] : view.modules) ok = write(name, text) && ok;
  if (!ok) {
    why = "cannot write its source view into " + folder_;
    return false;
  }
  projectFile_ = TextOf(PathOf(folder_) / PathOf(view.projectFile));
  return true;
}

}  // namespace quorvex
