// Fuzzes the project file and class module readers: the input becomes a
// small project in a temporary folder, which is then read through CProject
// and every collection below it, reading every property of every object.
//
// Input: the project file's text, then up to eight class files, each after a
// line "--8<--". The class files are saved as C1.cls, C2.cls, ... and the
// project file gets a "Class=Cn; Cn.cls" line for each, after its own text,
// so that mutated class lines still leave classes to read.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "model/class_module.h"
#include "model/enumeration.h"
#include "model/member.h"
#include "model/parameter.h"
#include "model/project.h"
#include "model/structure.h"

using namespace quorvex;

namespace {

using fuzz::Require;

constexpr std::string_view kCut = "\n--8<--\n";
constexpr size_t kMaxClasses = 8;

// Every property name of every model class, and a few that none has.
constexpr std::string_view kNames[] = {
    "Name", "File", "Folder", "Classes", "Structures", "Enums", "Members", "Instancing", "Description",
    "Parameters", "Signature", "MemberType", "ReturnTypeName", "UserMemID", "MemberFlags", "TypeName",
    "DefaultValue", "IsOptional", "IsParamArray", "Mode", "Elements", "Constants", "Value", "ValueText",
    "", "nosuch", "NAME", "name ",
};

void Save(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string_view> Pieces(std::string_view input) {
  std::vector<std::string_view> pieces;
  while (pieces.size() < kMaxClasses) {
    size_t cut = input.find(kCut);
    if (cut == std::string_view::npos) break;
    pieces.push_back(input.substr(0, cut));
    input.remove_prefix(cut + kCut.size());
  }
  pieces.push_back(input);
  return pieces;
}

void ReadAll(const CModelObject& object) {
  for (std::string_view name : kNames) (void)object.GetPropertyText(name);
}

template <class Collection>
void CheckCount(const Collection& items) {
  Require(items.Count() == static_cast<int32_t>(items.end() - items.begin()));
  Require(items.Item(0) == nullptr && items.Item(items.Count() + 1) == nullptr);
}

void ReadClasses(const CProject& project) {
  auto classes = project.Classes();
  classes->Refresh();
  CheckCount(*classes);
  for (const auto& clss : *classes) {
    clss->Refresh();
    ReadAll(*clss);
    Require(clss->Instancing() >= 0 && clss->Instancing() <= clsGlobalMultiUse);
    auto members = clss->Members();
    members->Refresh();
    CheckCount(*members);
    for (const auto& member : *members) {
      ReadAll(*member);
      Require(member->MemberType() >= 0 && member->MemberType() <= mbrEvent);
      auto parameters = member->Parameters();
      parameters->Refresh();
      CheckCount(*parameters);
      for (const auto& parameter : *parameters) {
        ReadAll(*parameter);
        Require(parameter->Mode() == prmByVal || parameter->Mode() == prmByRef);
      }
    }
  }
}

void ReadStructures(const CProject& project) {
  auto structures = project.Structures();
  structures->Refresh();
  CheckCount(*structures);
  for (const auto& structure : *structures) {
    ReadAll(*structure);
    auto elements = structure->Elements();
    elements->Refresh();
    CheckCount(*elements);
    for (const auto& element : *elements) ReadAll(*element);
  }
}

void ReadEnums(const CProject& project) {
  auto enums = project.Enums();
  enums->Refresh();
  CheckCount(*enums);
  for (const auto& enm : *enums) {
    ReadAll(*enm);
    auto constants = enm->Constants();
    constants->Refresh();
    CheckCount(*constants);
    for (const auto& constant : *constants) ReadAll(*constant);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string_view> pieces = Pieces(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::filesystem::path& folder = fuzz::TempFolder();

  std::string projectText(pieces[0]);
  for (size_t i = 1; i <= kMaxClasses; ++i) {
    const std::string name = "C" + std::to_string(i);
    const std::filesystem::path file = folder / (name + ".cls");
    if (i < pieces.size()) {
      Save(file, pieces[i]);
      projectText += "\r\nClass=" + name + "; " + name + ".cls";
    } else {
      std::error_code ec;
      std::filesystem::remove(file, ec);
    }
  }
  const std::string projectFile = (folder / "Fuzz.vbp").string();
  Save(projectFile, projectText);

  auto project = std::make_shared<CProject>();
  project->ConstructObject(projectFile);
  ReadAll(*project);
  ReadClasses(*project);
  ReadStructures(*project);
  ReadEnums(*project);
  // A second refresh of the enumerations reads the class list already filled.
  project->Enums()->Refresh();
  project->CleanUp();
  Require(project->Classes() == nullptr);
  return 0;
}
