#include "writer/protected_inputs.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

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

// Answers "does emptying `folder` delete this file" for many files at once.
// The files of a project mostly share one folder, so the comparison of a
// file's folder with the output folder is made once per folder as written,
// and the working folder is asked for once: a project of thousands of
// classes costs a few lookups per file, not a path resolution each.
class InputLocator {
 public:
  explicit InputLocator(fs::path folder) : folder_(std::move(folder)) {
    std::error_code ec;
    cwd_ = fs::current_path(ec);
    if (ec) cwd_.clear();
  }

  // Its own entry (perhaps a link) lies directly in the folder, or the file
  // that it leads to does.
  bool LiesIn(const std::string& file) {
    if (file.empty()) return false;
    const fs::path path = PathOf(file);
    std::error_code ec;
    const fs::path own = path.is_absolute() || cwd_.empty() ? fs::absolute(path, ec) : cwd_ / path;
    if (!ec && InFolder(own.parent_path())) return true;
    // Only a link can lead elsewhere than its own folder: for any other
    // entry the resolved file's folder is the one just compared.
    if (!fs::is_symlink(path, ec) || ec) return false;
    const fs::path real = fs::canonical(path, ec);
    return !ec && SameFolder(real.parent_path(), folder_);
  }

 private:
  bool InFolder(const fs::path& parent) {
    auto [it, added] = seen_.try_emplace(parent.native(), false);
    if (added) it->second = SameFolder(parent, folder_);
    return it->second;
  }

  fs::path folder_;
  fs::path cwd_;
  std::unordered_map<fs::path::string_type, bool> seen_;  // a file's folder as written -> it is the output folder
};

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
  InputLocator locator{PathOf(folder)};
  for (const ProtectedInput& input : inputs)
    if (locator.LiesIn(input.Path)) return input;
  return {};
}

ProtectedInput FindInputIn(const std::string& folder, const std::string& projectFile,
                           const std::string& templateFile) {
  return FindInputIn(folder, RunInputFiles(projectFile, templateFile));
}

}  // namespace quorvex
