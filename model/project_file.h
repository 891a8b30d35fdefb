#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/decoding.h"
#include "model/constants.h"

namespace quorvex {

// The modules a project file names, in file order: "Class=Name; File",
// "Module=Name; File", and "UserControl=File", "PropertyPage=File",
// "UserDocument=File", which name only the file.
// The name, the file as written and the path are views into the
// ProjectFile that holds the module, valid as long as it.
struct ProjectModule {
  using Kind = ModuleKind;
  Kind kind = Kind::Class;
  // The path is the project's folder joined with the file as written, made
  // when asked for (ProjectFile::PathOf); else `path` keeps it.
  bool joined = true;
  int32_t line = 0;          // 1-based
  std::string_view name;     // as the line gives it; empty for the file-only kinds
  std::string_view written;  // the file as the line writes it
  std::string_view path;     // resolved against the project's folder, when not joined
};

// The keyword of a kind as VB writes it in the project file, e.g. "UserControl".
std::string_view KindName(ProjectModule::Kind kind);

// One project file read once: its module lines and its "Key=Value" lines.
// Of the module lines only the modules read from them are kept (and the
// first line of each kind, for Value); the other lines are kept as they are.
class ProjectFile {
 public:
  ProjectFile() = default;
  // Its modules view its own texts.
  ProjectFile(const ProjectFile&) = delete;
  ProjectFile& operator=(const ProjectFile&) = delete;

  // False when the file cannot be read; `why` says why.
  bool Load(const std::string& path, std::string* why = nullptr);

  const std::vector<ProjectModule>& Modules() const { return modules_; }
  // The file of the `module`-th module (0-based) resolved against the
  // project's folder (PathTools::ResolvePath); empty for a module it has not.
  std::string PathOf(size_t module) const;
  // The value of the first "key=" line (letter case ignored), trimmed, as
  // written (quotes kept); nullopt without one.
  std::optional<std::string> Value(std::string_view key) const;

 private:
  std::vector<std::string> lines_;  // the lines Value looks in, in file order
  std::vector<ProjectModule> modules_;
  // The modules' names, files as written and the paths not joined, one
  // after the other: a string each would cost an allocation. Sized once,
  // so that it never moves.
  std::string texts_;
  std::string folder_;  // the project's, which a joined path begins with
};

}  // namespace quorvex
