#include "model/named_values.h"

#include "components/text.h"
#include "model/block_scan.h"
#include "model/conditional_compilation.h"
#include "model/enum_value.h"
#include "model/module_source.h"
#include "model/project_file.h"
#include "model/signature_text.h"
#include "model/vb_constants.h"
#include "model/vb_types.h"

namespace quorvex {

namespace {

// Real chains of names are a few links long; a bound keeps hostile ones
// off the stack, each link holding a parse of its own.
constexpr int kMaxDepth = 16;

// The part of a line after "Const" with its access: Public/Global, Private
// or none, e.g. "Public Const ErrBase As Long = vbObjectError + 512".
bool ConstDeclaration(std::string_view line, std::string_view& rest, bool& isPublic) {
  std::string_view t = text::TrimLeft(line);
  isPublic = text::StartsWithKeyword(t, "Public") || text::StartsWithKeyword(t, "Global");
  if (isPublic) t = text::TrimLeft(t.substr(6));
  else if (text::StartsWithKeyword(t, "Private")) t = text::TrimLeft(t.substr(7));
  if (!text::StartsWithKeyword(t, "Const")) return false;
  rest = text::CutComment(t.substr(5));
  return true;
}

// Procedure heads and ends, so that constants local to a procedure are left out.
bool IsProcedureHead(std::string_view line) {
  std::string_view t = text::TrimLeft(line);
  for (std::string_view access : {"Public", "Private", "Friend"})
    if (text::StartsWithKeyword(t, access)) t = text::TrimLeft(t.substr(access.size()));
  if (text::StartsWithKeyword(t, "Static")) t = text::TrimLeft(t.substr(6));
  for (std::string_view keyword : {"Sub", "Function", "Property"})
    if (text::StartsWithKeyword(t, keyword))  // not a Type element so named, "Property As Long"
      return !text::StartsWithKeyword(text::TrimLeft(t.substr(keyword.size())), "As");
  return false;
}

bool IsProcedureEnd(std::string_view line) {
  std::string_view t = text::CutComment(line);
  return text::StartsWithKeyword(t, "End Sub") || text::StartsWithKeyword(t, "End Function") ||
         text::StartsWithKeyword(t, "End Property");
}

}  // namespace

// One enumeration, or the "Const" declarations of one line (a unit without
// a name), with the values worked out so far.
struct NamedValues::Unit {
  std::string name;  // folded enumeration name; empty for constants
  std::string file;
  bool isPublic = false;
  std::vector<std::string> lines;  // item lines ("Name = Value"), comments cut
  enum class State { Open, Working, Done } state = State::Open;
  std::vector<enum_value::NumberedConstant> values;
};

NamedValues::NamedValues(std::shared_ptr<const ProjectFile> project, std::shared_ptr<const CompileContext> context)
    : project_(std::move(project)), context_(std::move(context)) {}
NamedValues::~NamedValues() = default;

void NamedValues::Load() {
  loaded_ = true;
  if (project_)
    for (size_t m = 0; m < project_->Modules().size(); ++m) ReadModule(project_->Modules()[m], project_->PathOf(m));
  for (size_t u = 0; u < units_.size(); ++u) {
    for (size_t k = 0; k < units_[u].lines.size(); ++k)
      byName_[text::Fold(vb_types::BareName(enum_value::SplitConstant(units_[u].lines[k]).name))].emplace_back(u, k);
  }
}

void NamedValues::ReadModule(const ProjectModule& module, const std::string& path) {
  ModuleSource lines;
  if (!lines.Load(path, context_.get())) return;
  block_scan::ScanModule(lines, path, block_scan::kEnumKeywords, true, [this, &path](block_scan::Block block) {
    Unit unit{text::Fold(block_scan::UnpackText(block.name)), path, block.isPublic, {}, {}, {}};
    block.items->lines.ForEach([&unit](std::string_view item, int32_t) { unit.lines.emplace_back(item); });
    units_.push_back(std::move(unit));
  });
  // Module-level Const lines; those inside a procedure are its own.
  const bool standard = module.kind == ProjectModule::Kind::Module;
  bool inProcedure = false;
  for (size_t i = lines.Header().codeStart; i < lines.Count(); ++i) {
    std::string_view line = lines[i];
    std::string_view rest;
    bool isPublic = false;
    if (inProcedure) {
      inProcedure = !IsProcedureEnd(line);
    } else if (ConstDeclaration(line, rest, isPublic)) {
      Unit unit{{}, path, isPublic && standard, {}, {}, {}};
      for (const auto& piece : signature_text::SplitList(rest, 0, rest.size())) {
        // "Name [As Type] = Value": the type is left out of the name.
        enum_value::ConstantParts parts = enum_value::SplitConstant(rest.substr(piece.begin, piece.end - piece.begin));
        if (!parts.has_value) continue;
        std::string_view name = vb_types::ParseDeclarator(parts.name).name;
        unit.lines.push_back(std::string(name) + " = " + std::string(parts.value_text));
      }
      units_.push_back(std::move(unit));
    } else {
      inProcedure = IsProcedureHead(line);
    }
  }
}

bool NamedValues::Visible(const Unit& unit, const std::string& file) const {
  return unit.isPublic || unit.file == file;
}

// Works out the unit's values once; a unit met again while it is worked out
// (a cycle) gives nothing.
std::optional<int32_t> NamedValues::ValueOf(size_t u, size_t index) {
  Unit& unit = units_[u];
  if (unit.state == Unit::State::Working) return std::nullopt;
  if (unit.state == Unit::State::Open) {
    unit.state = Unit::State::Working;
    std::vector<std::string_view> lines(unit.lines.begin(), unit.lines.end());
    const std::string file = unit.file;
    auto values = enum_value::NumberConstants(
        lines, [this, &file](std::string_view name) { return Find(name, file); });
    units_[u].values = std::move(values);
    units_[u].state = Unit::State::Done;
  }
  const auto& c = units_[u].values[index];
  return c.known ? std::optional<int32_t>(c.value) : std::nullopt;
}

std::optional<int32_t> NamedValues::Qualified(std::string_view enumName, std::string_view name,
                                              const std::string& file) {
  auto it = byName_.find(text::Fold(vb_types::BareName(name)));
  if (it == byName_.end()) return std::nullopt;
  const std::string owner = text::Fold(vb_types::BareName(enumName));
  for (const auto& [u, k] : it->second)
    if (units_[u].name == owner && Visible(units_[u], file)) return ValueOf(u, k);
  return std::nullopt;
}

// The module's own names before the public ones of the project.
std::optional<int32_t> NamedValues::FindOwn(std::string_view name, const std::string& file) {
  if (size_t dot = name.find('.'); dot != std::string_view::npos)
    return Qualified(name.substr(0, dot), name.substr(dot + 1), file);
  auto it = byName_.find(text::Fold(name));
  if (it == byName_.end()) return std::nullopt;
  for (bool own : {true, false})
    for (const auto& [u, k] : it->second)
      if (own ? units_[u].file == file : units_[u].isPublic) {
        if (auto value = ValueOf(u, k)) return value;
      }
  return std::nullopt;
}

std::optional<int32_t> NamedValues::Find(std::string_view name, const std::string& file) {
  if (!loaded_) Load();
  if (depth_ >= kMaxDepth) return std::nullopt;
  ++depth_;
  std::optional<int32_t> value = FindOwn(name, file);
  --depth_;
  return value ? value : VbConstant(name);
}

}  // namespace quorvex
