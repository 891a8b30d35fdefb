#include "writer/protected_inputs.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <unordered_set>

#include "components/native_path.h"
#include "model/class_module.h"
#include "model/project.h"

namespace quorvex {

namespace fs = std::filesystem;

namespace {

bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

// Whether emptying `folder` deletes `file`: its own entry (perhaps a link)
// lies directly in the folder, or the file that it leads to does.
bool LiesIn(const std::string& file, const fs::path& folder) {
  if (file.empty()) return false;
  std::error_code ec;
  const fs::path own = fs::absolute(PathOf(file), ec);
  if (!ec && SameFolder(own.parent_path(), folder)) return true;
  const fs::path real = fs::canonical(PathOf(file), ec);
  return !ec && SameFolder(real.parent_path(), folder);
}

}  // namespace

std::vector<ProtectedInput> RunInputFiles(const std::string& projectFile, const std::string& templateFile) {
  std::vector<ProtectedInput> files;
  // Each path once, the first naming kept: a project may name one class
  // file on many lines, and every path costs file system lookups later.
  std::unordered_set<std::string> seen;
  auto add = [&](const std::string& path, const char* what) {
    if (seen.insert(path).second) files.push_back({path, what});
  };
  add(projectFile, "the project file");
  add(templateFile, "the template");
  auto project = std::make_shared<CProject>();
  if (project->ConstructObject(projectFile) && project->Classes()) {
    project->Classes()->Refresh();
    for (const std::shared_ptr<CClass>& cls : *project->Classes())
      if (cls && !cls->File().empty()) add(cls->File(), "a class module of the project");
  }
  project->CleanUp();
  return files;
}

ProtectedInput FindInputIn(const std::string& folder, const std::vector<ProtectedInput>& inputs) {
  const fs::path out = PathOf(folder);
  for (const ProtectedInput& input : inputs)
    if (LiesIn(input.Path, out)) return input;
  return {};
}

ProtectedInput FindInputIn(const std::string& folder, const std::string& projectFile,
                           const std::string& templateFile) {
  return FindInputIn(folder, RunInputFiles(projectFile, templateFile));
}

}  // namespace quorvex
