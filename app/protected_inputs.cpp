/*
 * Finds an input of the run that emptying the output folder would delete. The project file is
 * tested first, then the template, then the project's class modules, and the first hit is returned
 * with a phrase for its role; an empty result means no hit. The project is loaded only when the
 * first two tests miss.
 */
#include "app/protected_inputs.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "model/class_module.h"
#include "model/project.h"

namespace fs = std::filesystem;

namespace {

// Compares the folders on disk, not their spelling; a path that cannot be looked up counts as
// different.
bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

// Whether emptying `folder` deletes `file`: its own entry (perhaps a link)
// lies directly in the folder, or the file that it leads to does.
bool LiesIn(const std::string& file, const fs::path& folder) {
  if (file.empty()) return false;
  std::error_code ec;
  const fs::path own = fs::absolute(file, ec);
  if (!ec && SameFolder(own.parent_path(), folder)) return true;
  // With /work/a.cls linking to /out/a.cls, the first test sees /work and misses; the resolved
  // path gives /out.
  const fs::path real = fs::canonical(file, ec);
  return !ec && SameFolder(real.parent_path(), folder);
}

std::vector<std::string> ClassModules(const std::string& projectFile) {
  std::vector<std::string> files;
  auto project = std::make_shared<CProject>();
  if (project->ConstructObject(projectFile) && project->Classes()) {
    project->Classes()->Refresh();
    for (const std::shared_ptr<CClass>& cls : *project->Classes())
      if (cls) files.push_back(cls->File());
  }
  project->CleanUp();
  return files;
}

}  // namespace

ProtectedInput FindInputIn(const std::string& folder, const std::string& projectFile,
                           const std::string& templateFile) {
  const fs::path out(folder);
  if (LiesIn(projectFile, out)) return {projectFile, "the project file"};
  if (LiesIn(templateFile, out)) return {templateFile, "the template"};
  for (const std::string& module : ClassModules(projectFile))
    if (LiesIn(module, out)) return {module, "a class module of the project"};
  return {};
}
