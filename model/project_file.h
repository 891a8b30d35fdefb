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
// Its texts lie one after the other in the ProjectFile that holds the
// module (ProjectFile::NameOf, WrittenOf, PathOf): places and sizes, as a
// module list of tens of thousands of lines would double in views.
struct ProjectModule {
  using Kind = ModuleKind;
  uint32_t at = 0;           // where its name begins; the file as written follows, then the path
  uint32_t nameSize = 0;     // as the line gives it; 0 for the file-only kinds
  uint32_t writtenSize = 0;  // the file as the line writes it
  // 0: the path is the project's folder joined with the file as written,
  // made when asked for; else one more than the size of the path kept.
  uint32_t pathCode = 0;
  // The line, the flag and the kind share a word (compilers that pack
  // bit-fields of two types together make the module 20 bytes).
  static constexpr uint32_t kMaxLine = (1u << 27) - 1;
  uint32_t line : 27;  // 1-based
  // The file as written begins with the name (as "Class=Shape; Shape.cls"
  // mostly does), which is then kept once: the file's text begins at `at`.
  uint32_t afterName : 1;
  Kind kind : 4;

  ProjectModule() : line(0), afterName(0), kind(Kind::Class) {}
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
  // The name and the file as the `module`-th module's line gives them.
  std::string_view NameOf(size_t module) const { return TextOf(module, 0); }
  std::string_view WrittenOf(size_t module) const { return TextOf(module, 1); }
  // The file of the `module`-th module (0-based) resolved against the
  // project's folder (PathTools::ResolvePath); empty for a module it has not.
  std::string PathOf(size_t module) const;
  // The value of the first "key=" line (letter case ignored), trimmed, as
  // written (quotes kept); nullopt without one.
  std::optional<std::string> Value(std::string_view key) const;

 private:
  // The `piece`-th text of a module: 0 its name, 1 its file as written, 2 its path.
  std::string_view TextOf(size_t module, int piece) const;

  std::vector<std::string> lines_;  // the lines Value looks in, in file order
  std::vector<ProjectModule> modules_;
  // The modules' names, files as written and the paths not joined, one
  // after the other: a string each would cost an allocation. Sized once.
  std::string texts_;
  std::string folder_;  // the project's, which a joined path begins with
};

}  // namespace quorvex
