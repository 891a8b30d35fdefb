#include "model/structure.h"

#include <array>

#include "components/text.h"
#include "model/block_scan.h"
#include "model/class_module.h"
#include "model/project.h"
#include "model/property_table.h"

namespace quorvex {

namespace {

constexpr block_scan::Keywords kTypeKeywords{"Public Type", "End Type"};

// Where the first word "As" of an element line stands, letter case ignored.
size_t FindAs(std::string_view signature) { return text::FindWordNoCase(signature, "As"); }

}  // namespace

CStructure::CStructure() : elements_(std::make_shared<NElements>()) {}
CStructure::~CStructure() = default;

bool CStructure::Init(const std::string& name, std::shared_ptr<CStringList> lines, const std::string& file,
                      int32_t line) {
  if (name.empty() || !lines) return false;
  name_ = name;
  lines_ = std::move(lines);
  file_ = file;
  line_ = line;
  elements_->Attach(shared_from_this());
  return true;
}

std::shared_ptr<CClass> CStructure::Class() const {
  auto owner = class_.lock();
  return owner && owner->Project() ? owner : nullptr;
}

std::shared_ptr<CStructure> CElement::Structure() const {
  auto structure = structure_.lock();
  return structure && structure->Class() ? structure : nullptr;
}

PropertyValue CStructure::GetProperty(std::string_view name) const {
  static const std::array<PropertyEntry<CStructure>, 2> table = {{
      {"Name", [](const CStructure& s) -> PropertyValue { return s.Name(); }},
      {"Elements", [](const CStructure& s) -> PropertyValue { return ObjectValue(s.Elements()); }},
  }};
  return ReadProperty(table, *this, name);
}

std::string CElement::Name() const {
  try {
    size_t p = FindAs(signature_);
    if (p == text::npos) return {};
    return std::string(text::Trim(std::string_view(signature_).substr(0, p)));
  } catch (...) {
    return {};
  }
}

std::string CElement::TypeName() const {
  try {
    size_t p = FindAs(signature_);
    if (p == text::npos) return {};
    return std::string(text::Trim(std::string_view(signature_).substr(p + 2)));
  } catch (...) {
    return {};
  }
}

bool CElement::Init(const std::string& signature) {
  if (signature.empty()) return false;
  signature_ = signature;
  return true;
}

PropertyValue CElement::GetProperty(std::string_view name) const {
  static const std::array<PropertyEntry<CElement>, 3> table = {{
      {"Signature", [](const CElement& e) -> PropertyValue { return e.Signature(); }},
      {"Name", [](const CElement& e) -> PropertyValue { return e.Name(); }},
      {"TypeName", [](const CElement& e) -> PropertyValue { return e.TypeName(); }},
  }};
  return ReadProperty(table, *this, name);
}

void NStructures::LoadItems() {
  std::shared_ptr<CProject> project = Parent();
  if (!project || !project->Classes()) return;
  block_scan::Scan(*project->Classes(), kTypeKeywords,
                   [this](const std::string& name, std::shared_ptr<CStringList> lines, const std::string& file,
                          int32_t line, const std::shared_ptr<CClass>& owner) {
                     auto structure = std::make_shared<CStructure>();
                     structure->Init(name, std::move(lines), file, line);
                     structure->class_ = owner;
                     Append(std::move(structure));
                   });
}

// Every line between the head and the end line that holds more than a
// comment is an element: its text before the comment, trimmed.
void NElements::LoadItems() {
  std::shared_ptr<CStructure> structure = Parent();
  if (!structure || !structure->Lines() || !structure->Class()) return;
  block_scan::ForEachItemLine(*structure->Lines(), [this, &structure](std::string_view line, int32_t offset) {
    auto element = std::make_shared<CElement>();
    element->Init(std::string(line));
    element->structure_ = structure;
    element->file_ = structure->file_;
    element->line_ = structure->line_ + offset;
    Append(std::move(element));
  });
}

}  // namespace quorvex
