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
// file alone for the others (false when empty). The name and the file are
// views into `body`.
bool ReadModuleLine(std::string_view body, Kind kind, ProjectModule& m) {
  const bool named = kind == Kind::Class || kind == Kind::Module;
  if (named) {
    size_t semicolon = body.find(';');
    if (semicolon == std::string_view::npos) return false;
    m.name = body.substr(0, semicolon);
    body = body.substr(semicolon + 1);
  }
  m.written = text::Trim(body.substr(0, body.find(';')));
  return named || !m.written.empty();
}

// Appends `piece` to `texts`, whose room was reserved for it, and views it there.
std::string_view KeepIn(std::string& texts, std::string_view piece) {
  const size_t at = texts.size();
  texts += piece;
  return std::string_view(texts).substr(at, piece.size());
}

}  // namespace

std::string_view KindName(ProjectModule::Kind kind) {
  for (const auto& [key, k] : kModuleKeys)
    if (k == kind) return key.substr(0, key.size() - 1);
  return {};
}

namespace {

// The index in kModuleKeys of the key `line` begins with; -1 for none.
int ModuleKeyOf(std::string_view line) {
  for (size_t k = 0; k < kModuleKeys.size(); ++k)
    if (text::StartsWithNoCase(line, kModuleKeys[k].first)) return static_cast<int>(k);
  return -1;
}

}  // namespace

bool ProjectFile::Load(const std::string& path, std::string* why) {
  modules_.clear();
  lines_.clear();
  texts_.clear();
  decoding::TextLines lines;
  if (!lines.Load(path, why)) return false;
  // The modules are read first, so that texts_ is sized once: a string
  // grown by doubling keeps up to half again as much room.
  size_t textSize = 0;
  std::vector<std::string> apart;  // the paths not joined, in module order
  std::array<bool, kModuleKeys.size()> kept{};
  folder_ = PathTools::FolderOf(path);
  for (size_t i = 0; i < lines.Count(); ++i) {
    std::string_view line = lines[i];
    const int key = ModuleKeyOf(line);
    // Value("Class") gives the first "Class=" line: the first of each kind is kept.
    if (key < 0 || !kept[static_cast<size_t>(key)]) lines_.emplace_back(line);
    if (key < 0) continue;
    kept[static_cast<size_t>(key)] = true;
    const auto& [keyText, kind] = kModuleKeys[static_cast<size_t>(key)];
    ProjectModule m;
    m.kind = kind;
    m.line = static_cast<int32_t>(i + 1);
    if (ReadModuleLine(line.substr(keyText.size()), kind, m)) {
      const std::string written(m.written);
      if (std::string resolved = PathTools::ResolvePath(written, folder_);
          resolved != PathTools::CombinePath(folder_, written)) {
        m.joined = false;
        textSize += resolved.size();
        apart.push_back(std::move(resolved));
      }
      textSize += m.name.size() + m.written.size();
      modules_.push_back(m);  // its views are into `lines` until moved below
    }
  }
  modules_.shrink_to_fit();
  lines_.shrink_to_fit();
  texts_.reserve(textSize);
  size_t nextApart = 0;
  for (ProjectModule& m : modules_) {
    m.name = KeepIn(texts_, m.name);
    m.written = KeepIn(texts_, m.written);
    if (!m.joined) m.path = KeepIn(texts_, apart[nextApart++]);
  }
  return true;
}

std::string ProjectFile::PathOf(size_t module) const {
  if (module >= modules_.size()) return {};
  const ProjectModule& m = modules_[module];
  return m.joined ? PathTools::CombinePath(folder_, std::string(m.written)) : std::string(m.path);
}

std::optional<std::string> ProjectFile::Value(std::string_view key) const {
  for (std::string_view line : lines_) {
    size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq != key.size() || !text::StartsWithNoCase(line, key)) continue;
    return std::string(text::Trim(line.substr(eq + 1)));
  }
  return std::nullopt;
}

}  // namespace quorvex
