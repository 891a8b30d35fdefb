#include "model/enumeration.h"

#include <array>
#include <limits>
#include <unordered_map>
#include <vector>

#include "components/text.h"
#include "model/block_scan.h"
#include "model/class_module.h"
#include "model/enum_value.h"
#include "model/project.h"
#include "model/property_table.h"
#include "model/vb_constants.h"

namespace quorvex {

namespace {

constexpr block_scan::Keywords kEnumKeywords{"Enum", "End Enum"};

// The name and the value text of a constant line: the text before and after
// its first "=", each trimmed; no value text without "=".
struct ConstantParts {
  std::string_view name;
  std::string_view value_text;
  bool has_value = false;
};

ConstantParts SplitConstant(std::string_view signature) {
  size_t eq = signature.find('=');
  if (eq == std::string_view::npos) return {text::Trim(signature), {}, false};
  return {text::Trim(signature.substr(0, eq)), text::Trim(signature.substr(eq + 1)), true};
}

// "[_First]" and "_First" name the same constant.
std::string_view WithoutBrackets(std::string_view name) {
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']') return name.substr(1, name.size() - 2);
  return name;
}

// The constants of one enumeration read so far, found by name (letter case
// ignored). The index by folded name is built only when a value text names
// a constant, so plain enumerations pay nothing for it.
class EarlierConstants {
 public:
  // `name` must stay valid while this lives (it points into the block's lines).
  void Add(std::string_view name, std::optional<int32_t> value) {
    entries_.push_back({WithoutBrackets(name), value});
  }

  // The value of the latest constant so named; nullopt when there is none or
  // its value could not be worked out.
  std::optional<int32_t> Find(std::string_view name) {
    for (; indexed_ < entries_.size(); ++indexed_) index_[text::Fold(entries_[indexed_].name)] = indexed_;
    auto it = index_.find(text::Fold(name));
    if (it == index_.end()) return std::nullopt;
    return entries_[it->second].value;
  }

 private:
  struct Entry {
    std::string_view name;
    std::optional<int32_t> value;
  };
  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t> index_;
  size_t indexed_ = 0;
};

}  // namespace

CEnum::CEnum() : constants_(std::make_shared<NConstants>()) {}
CEnum::~CEnum() = default;

bool CEnum::Init(const std::string& name, std::shared_ptr<CStringList> lines, const std::string& file, int32_t line,
                 std::shared_ptr<Diagnostics> diagnostics) {
  if (name.empty() || !lines) return false;
  constants_->Attach(shared_from_this());
  name_ = name;
  lines_ = std::move(lines);
  file_ = file;
  line_ = line;
  diagnostics_ = std::move(diagnostics);
  return true;
}

PropertyValue CEnum::GetProperty(std::string_view name) const {
  static const std::array<PropertyEntry<CEnum>, 2> table = {{
      {"Constants", [](const CEnum& e) -> PropertyValue { return ObjectValue(e.Constants()); }},
      {"Name", [](const CEnum& e) -> PropertyValue { return e.Name(); }},
  }};
  return ReadProperty(table, *this, name);
}

std::string CConstant::Name() const {
  try {
    return std::string(WithoutBrackets(SplitConstant(signature_).name));
  } catch (...) {
    return {};
  }
}

std::string CConstant::ValueText() const {
  try {
    return std::string(SplitConstant(signature_).value_text);
  } catch (...) {
    return {};
  }
}

bool CConstant::Init(const std::string& signature, int32_t value) {
  if (signature.empty()) return false;
  signature_ = signature;
  value_ = value;
  return true;
}

PropertyValue CConstant::GetProperty(std::string_view name) const {
  static const std::array<PropertyEntry<CConstant>, 4> table = {{
      {"Signature", [](const CConstant& c) -> PropertyValue { return c.Signature(); }},
      {"Name", [](const CConstant& c) -> PropertyValue { return c.Name(); }},
      {"Value", [](const CConstant& c) -> PropertyValue { return c.Value(); }},
      {"ValueText", [](const CConstant& c) -> PropertyValue { return c.ValueText(); }},
  }};
  return ReadProperty(table, *this, name);
}

void NEnums::LoadItems() {
  std::shared_ptr<CProject> project = Parent();
  if (!project || !project->Classes()) return;
  block_scan::Scan(*project->Classes(), kEnumKeywords,
                   [this, &project](block_scan::Block block) {
                     auto enumeration = std::make_shared<CEnum>();
                     enumeration->Init(block.name, std::move(block.lines), block.file, block.line,
                                       project->DiagnosticsSink());
                     Append(std::move(enumeration));
                   });
}

// Numbers the constants as VB does: a constant without a value takes the
// counter, and after every constant the counter is its value + 1. A value
// that cannot be worked out gives 0 and the numbering goes on from there.
void NConstants::LoadItems() {
  std::shared_ptr<CEnum> enumeration = Parent();
  if (!enumeration || !enumeration->Lines()) return;
  std::shared_ptr<CStringList> lines = enumeration->Lines();
  EarlierConstants earlier;
  // Constants of the enumeration come first; VB's own constants after them.
  const enum_value::NameLookup lookup = [&earlier](std::string_view name) {
    std::optional<int32_t> value = earlier.Find(name);
    return value ? value : VbConstant(name);
  };
  int64_t counter = 0;
  block_scan::ForEachItemLine(*lines, [&](std::string_view line, int32_t offset) {
    ConstantParts parts = SplitConstant(line);
    std::optional<int32_t> value;
    if (parts.has_value) {
      value = enum_value::Evaluate(parts.value_text, lookup);
      if (!value && enumeration->diagnostics_)
        enumeration->diagnostics_->Warn(enumeration->file_, enumeration->line_ + offset,
                                        "the value of " + Quote(parts.name) + " in enumeration " +
                                            Quote(enumeration->name_) + " cannot be worked out from " +
                                            Quote(parts.value_text) + "; it is written as 0");
    } else if (counter <= std::numeric_limits<int32_t>::max()) {
      value = static_cast<int32_t>(counter);
    }
    counter = static_cast<int64_t>(value.value_or(0)) + 1;
    auto constant = std::make_shared<CConstant>();
    constant->Init(std::string(line), value.value_or(0));
    Append(std::move(constant));
    earlier.Add(parts.name, value);
  });
}

}  // namespace quorvex
