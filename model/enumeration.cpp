/*
 * Builds the enumerations of a project and, separately, the constants of each one.
 * NEnums::LoadItems scans the class files and turns each block into a CEnum; NConstants::LoadItems
 * later takes that block's lines, numbers them and makes a CConstant of each. The enumerations
 * must be read first, because that step also sets up the named_values_ through which value texts
 * reach names elsewhere in the project. Links upwards are checked at each use, so objects that
 * outlive their project answer with nullptr instead of a stale parent.
 */
#include "model/enumeration.h"

#include <array>
#include <limits>
#include <unordered_map>
#include <vector>

#include "components/text.h"
#include "model/block_scan.h"
#include "model/class_module.h"
#include "model/conditional_compilation.h"
#include "model/enum_value.h"
#include "model/named_values.h"
#include "model/project.h"
#include "model/project_file.h"
#include "model/property_table.h"
#include "model/vb_constants.h"
#include "model/vb_types.h"

namespace quorvex {

CEnum::CEnum() = default;
CEnum::~CEnum() = default;

bool CEnum::Init(block_scan::Block& block) {
  file_ = std::move(block.file);
  kept_ = std::move(block.items);
  // The file and items have already been moved out of the block here. For a nameless one File()
  // still gives an empty path, as it tests name_ too, and bound_ stays false, so its constants get
  // no parent.
  if (!block.name) return false;
  name_ = std::move(block.name);
  line_ = block.line;
  bound_ = true;
  // A collection asked for before Init was made without a parent, so it is attached now.
  // shared_from_this needs the object to be owned by a shared_ptr.
  if (NConstants* made = constants_.IfMade()) made->Attach(shared_from_this());
  return true;
}

std::shared_ptr<NConstants> CEnum::Constants() const {
  // The cast is needed because shared_from_this gives a pointer to const in a const method, while
  // the collection's parent is not const.
  return constants_.Get(bound_ ? std::const_pointer_cast<CEnum>(shared_from_this()) : nullptr);
}

void CEnum::LetGoConstants() const { constants_.LetGo(); }

void CEnum::CleanUp() {
  // Cleared first, so that a collection made after this point gets no parent either.
  bound_ = false;
  if (NConstants* made = constants_.IfMade()) made->CleanUp();
}

std::string CEnum::Name() const { return std::string(block_scan::UnpackText(name_)); }

std::string CEnum::File() const {
  return file_ && name_ ? std::string(block_scan::UnpackText(file_->path)) : std::string();
}

std::shared_ptr<CClass> CEnum::Class() const {
  auto owner = file_ ? file_->owner.lock() : nullptr;
  // The class may outlive its project, so a live owner is not enough: it must still have a
  // project.
  return owner && owner->Project() ? owner : nullptr;
}

std::string CConstant::File() const { return file_ ? std::string(block_scan::UnpackText(file_->path)) : std::string(); }

std::shared_ptr<CEnum> CConstant::Enum() const {
  auto enumeration = enum_.lock();
  return enumeration && enumeration->Class() ? enumeration : nullptr;
}

namespace {

const std::array<PropertyEntry<CEnum>, 2> kEnumProperties = {{
    {"Constants", [](const CEnum& e) -> PropertyValue { return ObjectValue(e.Constants()); }},
    {"Name", [](const CEnum& e) -> PropertyValue { return e.Name(); }},
}};

}  // namespace

PropertyValue CEnum::GetProperty(std::string_view name) const { return ReadProperty(kEnumProperties, *this, name); }

const PropertyTable* CEnum::Properties() const { return TableOf(kEnumProperties); }

std::string CConstant::Name() const {
  try {
    // Worked out from the signature at each call: "[_First] = 1" is split to "[_First]" and then
    // loses its brackets. An exception, such as a failed allocation, gives an empty name.
    return std::string(vb_types::BareName(enum_value::SplitConstant(signature_).name));
  } catch (...) {
    return {};
  }
}

std::string CConstant::ValueText() const {
  try {
    return std::string(enum_value::SplitConstant(signature_).value_text);
  } catch (...) {
    return {};
  }
}

bool CConstant::Init(const std::string& signature, int32_t value, bool known) {
  if (signature.empty()) return false;
  signature_ = signature;
  value_ = value;
  value_known_ = known;
  return true;
}

namespace {

const std::array<PropertyEntry<CConstant>, 5> kConstantProperties = {{
    {"Signature", [](const CConstant& c) -> PropertyValue { return c.Signature(); }},
    {"Name", [](const CConstant& c) -> PropertyValue { return c.Name(); }},
    {"Value", [](const CConstant& c) -> PropertyValue { return c.Value(); }},
    {"ValueText", [](const CConstant& c) -> PropertyValue { return c.ValueText(); }},
    {"ValueKnown", [](const CConstant& c) -> PropertyValue { return c.ValueKnown(); }},
}};

}  // namespace

PropertyValue CConstant::GetProperty(std::string_view name) const {
  return ReadProperty(kConstantProperties, *this, name);
}

const PropertyTable* CConstant::Properties() const { return TableOf(kConstantProperties); }

bool NEnums::HoldsReadings() const {
  auto project = Parent();
  return project && project->HoldsReadings();
}

void NEnums::LoadItems() {
  std::shared_ptr<CProject> project = Parent();
  if (!project || !project->Classes()) return;
  const auto projectFile = project->ReadProjectFile();
  // Replaced at each reading, so that constants read afterwards use the current project file.
  // Without a project file it is nullptr, and the lookup falls back to VB's own constants.
  named_values_ = projectFile ? std::make_shared<NamedValues>(
                                    projectFile, CompileContext::Make(projectFile->Value("CondComp").value_or(""),
                                                                      project->DiagnosticsSink()))
                              : nullptr;
  std::vector<block_scan::Block> blocks;
  project->ScanBlocks(true, blocks);
  for (block_scan::Block& block : blocks) {
    auto enumeration = std::make_shared<CEnum>();
    enumeration->Init(block);
    Append(std::move(enumeration));
  }
}

// Numbers the constants as VB does (enum_value::NumberConstants); a value
// that cannot be worked out gives 0, a warning, and the numbering goes on
// from there. A block the scan kept no lines of is read again from the
// class file.
void NConstants::LoadItems() {
  std::shared_ptr<CEnum> enumeration = Parent();
  const auto owner = enumeration ? enumeration->Class() : nullptr;
  const auto project = owner ? owner->Project() : nullptr;
  // A break anywhere in the chain from enumeration to class to project leaves the collection
  // without items.
  if (!project) return;
  const std::string_view name = block_scan::UnpackText(enumeration->name_);
  // Has to live as long as `read` and the views in `lines`, which may point into it when the block
  // is read again.
  std::optional<block_scan::ItemReading> reread;
  const block_scan::ItemReading* read =
      block_scan::KeptOrRead(enumeration->kept_.get(), reread, *owner, block_scan::kEnumKeywords, name,
                             enumeration->line_, "the constants of enumeration");
  if (!read) return;
  std::vector<std::string_view> lines;
  std::vector<int32_t> offsets;
  read->lines.ForEach([&](std::string_view line, int32_t offset) {
    lines.push_back(line);
    offsets.push_back(offset);
  });
  const auto enums = project->Enums();
  const std::shared_ptr<NamedValues> named = enums ? enums->named_values_ : nullptr;
  const std::string file = enumeration->File();
  Diagnostics& diagnostics = *project->DiagnosticsSink();
  // Captures by reference, which holds because the function is used within this call alone. The
  // file goes along since what a name means can depend on the module that uses it.
  const enum_value::NameLookup outer = [&named, &file](std::string_view name) {
    return named ? named->Find(name, file) : VbConstant(name);
  };
  auto numbered = enum_value::NumberConstants(lines, outer);
  for (size_t k = 0; k < numbered.size(); ++k) {
    const auto& c = numbered[k];
    // A constant without a value text that follows an unknown one is unknown too but gets no
    // warning, so one bad text is reported once.
    if (c.parts.has_value && !c.known)
      diagnostics.Warn(file, enumeration->line_ + offsets[k],
                       "the value of " + Quote(c.parts.name) + " in enumeration " + Quote(name) +
                           " cannot be worked out from " + Quote(c.parts.value_text) + "; it is written as 0");
    auto constant = std::make_shared<CConstant>();
    constant->Init(std::string(lines[k]), c.value, c.known);
    // A weak link, as the enumeration owns the collection that owns this constant; a shared one
    // would form a cycle and keep them all alive.
    constant->enum_ = enumeration;
    constant->file_ = enumeration->file_;
    constant->line_ = enumeration->line_ + offsets[k];
    Append(std::move(constant));
  }
}

}  // namespace quorvex
