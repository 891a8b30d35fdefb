#include "model/project_file.h"

#include <array>
#include <utility>

#include "components/path_tools.h"
#include "components/text.h"

namespace quorvex {

namespace {

using Kind = ProjectModule::Kind;

constexpr std::array<std::pair<std::string_view, Kind>, 5> kModuleKeys{{
    {"Class=", Kind::Class},
    {"Module=", Kind::Module},
    {"UserControl=", Kind::UserControl},
    {"PropertyPage=", Kind::PropertyPage},
    {"UserDocument=", Kind::UserDocument},
}};

// "Name; File" for classes and standard modules (false without ";"), a
// file alone for the others (false when empty).
bool ReadModuleLine(std::string_view body, Kind kind, ProjectModule& m) {
  const bool named = kind == Kind::Class || kind == Kind::Module;
  if (named) {
    size_t semicolon = body.find(';');
    if (semicolon == std::string_view::npos) return false;
    m.name = std::string(body.substr(0, semicolon));
    body = body.substr(semicolon + 1);
  }
  m.written = std::string(text::Trim(body.substr(0, body.find(';'))));
  return named || !m.written.empty();
}

}  // namespace

std::string_view KindName(ProjectModule::Kind kind) {
  for (const auto& [key, k] : kModuleKeys)
    if (k == kind) return key.substr(0, key.size() - 1);
  return {};
}

bool ProjectFile::Load(const std::string& path, std::string* why) {
  modules_.clear();
  if (!lines_.Load(path, why)) return false;
  const std::string folder = PathTools::FolderOf(path);
  for (size_t i = 0; i < lines_.Count(); ++i) {
    std::string_view line = lines_[i];
    for (const auto& [key, kind] : kModuleKeys) {
      if (!text::StartsWithNoCase(line, key)) continue;
      ProjectModule m;
      m.kind = kind;
      m.line = static_cast<int32_t>(i + 1);
      if (ReadModuleLine(line.substr(key.size()), kind, m)) {
        m.path = PathTools::ResolvePath(m.written, folder);
        modules_.push_back(std::move(m));
      }
      break;
    }
  }
  return true;
}

std::optional<std::string> ProjectFile::Value(std::string_view key) const {
  for (size_t i = 0; i < lines_.Count(); ++i) {
    std::string_view line = lines_[i];
    size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq != key.size() || !text::StartsWithNoCase(line, key)) continue;
    return std::string(text::Trim(line.substr(eq + 1)));
  }
  return std::nullopt;
}

}  // namespace quorvex
