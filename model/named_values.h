#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorvex {

class ProjectFile;
struct CompileContext;
struct ProjectModule;

// The names VB resolves in an enumeration's value beyond the enumeration's
// own constants: the constants of every enumeration of the project (also of
// private modules, bare or as "Enum.Constant"), the module-level "Const"
// declarations of the same module and the public ones of the standard
// modules, and VB's own constants. The modules are read at the first look-up
// that needs them, each once; values are worked out when first asked for.
class NamedValues {
 public:
  // The modules are those `project` names; `context` decides their #If branches.
  NamedValues(std::shared_ptr<const ProjectFile> project, std::shared_ptr<const CompileContext> context);
  ~NamedValues();

  // The value of `name` as code in module file `file` sees it: that
  // module's own names first, then the project's public ones, then VB's.
  std::optional<int32_t> Find(std::string_view name, const std::string& file);

 private:
  struct Unit;
  void Load();
  void ReadModule(const ProjectModule& module, const std::string& path);
  std::optional<int32_t> FindOwn(std::string_view name, const std::string& file);
  std::optional<int32_t> ValueOf(size_t unit, size_t index);
  std::optional<int32_t> Qualified(std::string_view enumName, std::string_view name, const std::string& file);
  bool Visible(const Unit& unit, const std::string& file) const;

  std::shared_ptr<const ProjectFile> project_;
  std::shared_ptr<const CompileContext> context_;
  bool loaded_ = false;
  std::vector<Unit> units_;
  // Folded name -> (unit, index of the constant in it).
  std::unordered_map<std::string, std::vector<std::pair<size_t, size_t>>> byName_;
  int depth_ = 0;  // nested look-ups under way; bounded against hostile chains
};

}  // namespace quorvex
