/*
 * Turns the type blocks found by a project's scan into structures, and their lines into elements.
 * NStructures::LoadItems makes a CStructure from each block, which takes over the block's file
 * record, kept lines and packed name. NElements::LoadItems later makes the CElements, from the
 * kept lines or from a new read of the class file. An element stores its line as text, and its
 * name and type are parsed from it at each call. Links upward go through weak pointers and are
 * checked when asked for, so an object that outlives its project answers nullptr.
 */
#include "model/structure.h"

#include <array>

#include "components/text.h"
#include "model/block_scan.h"
#include "model/class_module.h"
#include "model/project.h"
#include "model/property_table.h"
#include "model/vb_types.h"

namespace quorvex {

CStructure::CStructure() = default;
CStructure::~CStructure() = default;

// The file record and the items are taken before the name is checked, so a nameless structure can
// still find its class, while File() stays empty and line_ stays 0.
bool CStructure::Init(block_scan::Block& block) {
  file_ = std::move(block.file);
  kept_ = std::move(block.items);
  if (!block.name) return false;
  name_ = std::move(block.name);
  line_ = block.line;
  bound_ = true;
  // A collection asked for before this point was made without a parent, because bound_ was false,
  // so it is attached now. shared_from_this needs a shared_ptr to own the structure already.
  if (NElements* made = elements_.IfMade()) made->Attach(shared_from_this());
  return true;
}

std::shared_ptr<NElements> CStructure::Elements() const {
  // The structure is handed over as parent only while bound. After CleanUp, or for a nameless
  // block, a collection made here gets nullptr and NElements::LoadItems finds nothing to read.
  return elements_.Get(bound_ ? std::const_pointer_cast<CStructure>(shared_from_this()) : nullptr);
}

void CStructure::LetGoElements() const { elements_.LetGo(); }

void CStructure::CleanUp() {
  bound_ = false;
  if (NElements* made = elements_.IfMade()) made->CleanUp();
}

std::string CStructure::Name() const { return std::string(block_scan::UnpackText(name_)); }

std::string CStructure::File() const {
  // The name is tested as well because a nameless structure does hold a file record, which Class()
  // needs.
  return file_ && name_ ? std::string(block_scan::UnpackText(file_->path)) : std::string();
}

std::shared_ptr<CClass> CStructure::Class() const {
  // The file record refers to its class weakly. A class that is still alive but has no project any
  // more counts as gone.
  auto owner = file_ ? file_->owner.lock() : nullptr;
  return owner && owner->Project() ? owner : nullptr;
}

std::string CElement::File() const { return file_ ? std::string(block_scan::UnpackText(file_->path)) : std::string(); }

std::shared_ptr<CStructure> CElement::Structure() const {
  auto structure = structure_.lock();
  return structure && structure->Class() ? structure : nullptr;
}

namespace {

const std::array<PropertyEntry<CStructure>, 2> kStructureProperties = {{
    {"Name", [](const CStructure& s) -> PropertyValue { return s.Name(); }},
    {"Elements", [](const CStructure& s) -> PropertyValue { return ObjectValue(s.Elements()); }},
}};

}  // namespace

PropertyValue CStructure::GetProperty(std::string_view name) const {
  return ReadProperty(kStructureProperties, *this, name);
}

const PropertyTable* CStructure::Properties() const { return TableOf(kStructureProperties); }

std::string CElement::Name() const {
  // The signature is parsed anew at each call, and a line the parser throws on gives an empty name
  // instead of an exception for the caller.
  try {
    return std::string(vb_types::BareName(vb_types::ParseDeclarator(signature_).name));
  } catch (...) {
    return {};
  }
}

std::string CElement::TypeName() const {
  try {
    return vb_types::TypeName(vb_types::ParseDeclarator(signature_), def_types_.get());
  } catch (...) {
    return {};
  }
}

bool CElement::Init(const std::string& signature) {
  if (signature.empty()) return false;
  signature_ = signature;
  return true;
}

namespace {

const std::array<PropertyEntry<CElement>, 3> kElementProperties = {{
    {"Signature", [](const CElement& e) -> PropertyValue { return e.Signature(); }},
    {"Name", [](const CElement& e) -> PropertyValue { return e.Name(); }},
    {"TypeName", [](const CElement& e) -> PropertyValue { return e.TypeName(); }},
}};

}  // namespace

PropertyValue CElement::GetProperty(std::string_view name) const {
  return ReadProperty(kElementProperties, *this, name);
}

const PropertyTable* CElement::Properties() const { return TableOf(kElementProperties); }

bool NStructures::HoldsReadings() const {
  auto project = Parent();
  return project && project->HoldsReadings();
}

void NStructures::LoadItems() {
  std::shared_ptr<CProject> project = Parent();
  if (!project || !project->Classes()) return;
  std::vector<block_scan::Block> blocks;
  project->ScanBlocks(false, blocks);
  for (block_scan::Block& block : blocks) {
    auto structure = std::make_shared<CStructure>();
    // The result is ignored on purpose of the count: a nameless block still becomes an item of the
    // collection, only without name, line or elements.
    structure->Init(block);
    Append(std::move(structure));
  }
}

// Every line between the head and the end line that holds more than a
// comment is an element: its text before the comment, trimmed. A block the
// scan kept no lines of is read again from the class file.
void NElements::LoadItems() {
  std::shared_ptr<CStructure> structure = Parent();
  const auto owner = structure ? structure->Class() : nullptr;
  if (!owner) return;
  // What is read again is stored here, and `read` points either into it or into the structure's
  // kept lines, so it has to live until the loop below is done.
  std::optional<block_scan::ItemReading> reread;
  const block_scan::ItemReading* read =
      block_scan::KeptOrRead(structure->kept_.get(), reread, *owner, block_scan::kTypeKeywords,
                             block_scan::UnpackText(structure->name_), structure->line_, "the elements of structure");
  if (!read) return;
  read->lines.ForEach([this, &structure, read](std::string_view line, int32_t offset) {
    auto element = std::make_shared<CElement>();
    element->Init(std::string(line));
    element->def_types_ = read->defTypes;
    element->structure_ = structure;
    element->file_ = structure->file_;
    element->line_ = structure->line_ + offset;
    Append(std::move(element));
  });
}

}  // namespace quorvex
