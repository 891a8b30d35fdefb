// Fuzzes the template sections and the placeholder expansion: the input is a
// template and the property values of a model object, and every section of
// the walk's 19 names (and a few the template itself names) is looked up and
// expanded against that object, with and without markup escaping. Then the
// template writer writes each of the 19 sections at its level into a
// temporary output folder, with the object's Name as the item name, so that
// routing, file names and output encodings see the same input; every file it
// starts must lie directly in that folder.
//
// Input: the template's text, then a line "--8<--", then one property per
// line as name=value. A value that is a whole number is a number, True and
// False are Booleans, and a name ending in "*" is an object without a text
// form (a collection).
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "components/string_list.h"
#include "components/text.h"
#include "fuzz/fuzz_support.h"
#include "model/model_object.h"
#include "writer/placeholder_expansion.h"
#include "writer/template_sections.h"
#include "writer/template_writer.h"

using namespace quorvex;

namespace {

using fuzz::Require;

constexpr std::string_view kCut = "\n--8<--\n";

constexpr std::string_view kSections[] = {
    "StartProject", "EndProject", "StartClasses", "EndClasses", "StartStructures", "EndStructures",
    "StartEnums", "EndEnums", "StartClass", "EndClass", "StartMember", "EndMember", "Parameter",
    "StartStructure", "EndStructure", "Element", "StartEnum", "EndEnum", "Constant", "",
};

// The level of each of the 19 sections (the order of kSections).
constexpr int32_t kLevels[] = {1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 4, 4, 5, 3, 3, 4, 3, 3, 4};

constexpr const char* kEncodings[] = {"", "UTF-16", "ISO-8859-1", "WINDOWS-1252", "ASCII", "UTF-32BE", "NOSUCH"};
constexpr const char* kExtensions[] = {".htm", "txt", ".XML", "", "."};

class FuzzProgress : public ProgressSink {
 public:
  void SetStatus(StatusBox, const std::string&) override {}
  void ProcessPendingMessages() override {}
};

// A model object whose properties come from the fuzz input.
class FuzzObject : public CModelObject {
 public:
  explicit FuzzObject(std::string_view text) {
    CStringList lines;
    lines.LoadFromBytes(text);
    for (const CStringItem& item : lines) {
      size_t eq = item.Value.find('=');
      if (eq == std::string::npos) continue;
      std::string name = item.Value.substr(0, eq);
      std::string value = item.Value.substr(eq + 1);
      if (!name.empty() && name.back() == '*') {
        name.pop_back();
        properties_[text::Fold(name)] = PropertyObject{std::make_shared<int>(0)};
      } else {
        if (value.find_first_of("$%") != std::string::npos) valuesHoldMarks_ = true;
        properties_[text::Fold(name)] = Typed(value);
      }
    }
  }

  PropertyValue GetProperty(std::string_view name) const override {
    auto it = properties_.find(text::Fold(name));
    return it == properties_.end() ? PropertyValue{} : it->second;
  }

  // Whether a value brings "$" or "%" into a line.
  bool ValuesHoldMarks() const { return valuesHoldMarks_; }

 private:
  static PropertyValue Typed(const std::string& value) {
    if (text::EqualsNoCase(value, "True")) return true;
    if (text::EqualsNoCase(value, "False")) return false;
    char* end = nullptr;
    errno = 0;
    long long n = std::strtoll(value.c_str(), &end, 10);
    if (!value.empty() && *end == '\0' && errno == 0 && n >= INT32_MIN && n <= INT32_MAX)
      return static_cast<int32_t>(n);
    return value;
  }

  std::map<std::string, PropertyValue> properties_;
  bool valuesHoldMarks_ = false;
};

bool HasMarks(std::string_view line) { return line.find_first_of("$%") != std::string_view::npos; }

void ExpandSection(const CTemplateSections& sections, std::string_view name, const FuzzObject* obj,
                   const ExpansionOptions& options) {
  std::shared_ptr<CStringList> lines = sections.GetSectionLines(name);
  SectionKindConstants kind = sections.GetSectionKind(name);
  if (name.empty()) {
    Require(lines == nullptr && kind == secNone);
    return;
  }
  Require(lines != nullptr);
  if (kind == secNone) Require(lines->Count() == 0);
  CStringList expanded = *lines;
  Require(ExpandLines(expanded, obj, options));
  Require(expanded.Count() == lines->Count());
  for (int32_t i = 1; i <= lines->Count(); ++i) {
    const std::string& before = lines->Item(i)->Value;
    // A body line never begins with a mark; a line without "$" and "%" is
    // written as it stands.
    Require(before.empty() || (before[0] != '#' && before[0] != '@'));
    if (!HasMarks(before)) Require(expanded.Item(i)->Value == before);
    // An expansion that came to an end leaves none of the template's marks,
    // so without marks in the values none is left at all.
    if (obj == nullptr || !obj->ValuesHoldMarks()) Require(!HasMarks(expanded.Item(i)->Value));
  }
}

// Writes every section through the template writer and empties the folder.
void WriteSections(const std::shared_ptr<CStringList>& lines, const FuzzObject& object, size_t seed) {
  FuzzProgress host;
  WriterOptions options;
  options.outputFolder = fuzz::TempFolder().string();
  options.extension = kExtensions[seed % std::size(kExtensions)];
  options.encoding = kEncodings[(seed / 7) % std::size(kEncodings)];
  const std::string name = object.GetPropertyText("Name").value_or("");
  {
    CTemplateWriter writer(host, options);
    writer.SetTemplate(lines);
    writer.ResetRun();
    for (size_t i = 0; i < std::size(kLevels); ++i) writer.WriteSection(kSections[i], &object, name, kLevels[i]);
    writer.CloseOutputFile();
    const std::string prefix = fuzz::TempFolder().string() + "/";
    for (const std::string& file : writer.Summary().files)
      Require(file.compare(0, prefix.size(), prefix) == 0 && file.find('/', prefix.size()) == std::string::npos);
  }
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(fuzz::TempFolder(), ec)) {
    Require(entry.is_regular_file());
    std::filesystem::remove(entry.path(), ec);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view properties;
  if (size_t cut = input.find(kCut); cut != std::string_view::npos) {
    properties = input.substr(cut + kCut.size());
    input = input.substr(0, cut);
  }

  auto lines = std::make_shared<CStringList>();
  lines->LoadFromBytes(input);
  const CTemplateSections sections(lines);
  const FuzzObject object(properties);

  ExpansionOptions plain;
  ExpansionOptions markup;
  markup.escapeMarkup = true;
  for (std::string_view name : kSections) {
    ExpandSection(sections, name, &object, plain);
    ExpandSection(sections, name, nullptr, markup);
  }
  WriteSections(lines, object, size);

  // Heads the template names itself, whatever they are.
  for (const CStringItem& item : *lines) {
    if (item.Value.size() > 1 && (item.Value[0] == '#' || item.Value[0] == '@'))
      ExpandSection(sections, std::string_view(item.Value).substr(1), &object, markup);
  }
  return 0;
}
