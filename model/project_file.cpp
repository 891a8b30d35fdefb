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

// The views of one module line's texts into the lines read, until they are kept.
struct LineTexts {
  std::string_view name, written;
};

// "Name; File" for classes and standard modules (false without ";"), a
// file alone for the others (false when empty). The name and the file are
// views into `body`.
bool ReadModuleLine(std::string_view body, Kind kind, LineTexts& m) {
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

// The texts of the module line `line` (one ModuleKeyOf found), as views into it.
bool ReadModuleLineOf(std::string_view line, int key, LineTexts& t) {
  const auto& [keyText, kind] = kModuleKeys[static_cast<size_t>(key)];
  return ReadModuleLine(line.substr(keyText.size()), kind, t);
}

}  // namespace

bool ProjectFile::Load(const std::string& path, std::string* why) {
  modules_.clear();
  lines_.clear();
  texts_.clear();
  decoding::TextLines lines;
  if (!lines.Load(path, why)) return false;
  if (lines.Count() > ProjectModule::kMaxLine) {
    if (why) *why = "is too large";
    return false;
  }
  // The module lines are counted before modules_ is made and measured
  // before texts_ is, so that each is sized once: grown by doubling they
  // keep up to half again as much room. Their texts are then read again
  // from the lines.
  size_t moduleLines = 0;
  for (size_t i = 0; i < lines.Count(); ++i) moduleLines += ModuleKeyOf(lines[i]) >= 0 ? 1 : 0;
  modules_.reserve(moduleLines);
  std::vector<std::string> apart;  // the paths not joined, in module order
  size_t textSize = 0;
  std::array<bool, kModuleKeys.size()> kept{};
  folder_ = PathTools::FolderOf(path);
  for (size_t i = 0; i < lines.Count(); ++i) {
    std::string_view line = lines[i];
    const int key = ModuleKeyOf(line);
    // Value("Class") gives the first "Class=" line: the first of each kind is kept.
    if (key < 0 || !kept[static_cast<size_t>(key)]) lines_.emplace_back(line);
    if (key < 0) continue;
    kept[static_cast<size_t>(key)] = true;
    LineTexts t;
    if (!ReadModuleLineOf(line, key, t)) continue;
    ProjectModule m;
    m.kind = kModuleKeys[static_cast<size_t>(key)].second;
    m.line = static_cast<uint32_t>(i + 1);
    m.afterName = !t.name.empty() && t.written.substr(0, t.name.size()) == t.name;
    const std::string written(t.written);
    if (std::string resolved = PathTools::ResolvePath(written, folder_);
        resolved != PathTools::CombinePath(folder_, written)) {
      m.pathCode = static_cast<uint32_t>(resolved.size() + 1);
      textSize += resolved.size();
      apart.push_back(std::move(resolved));
    }
    textSize += t.name.size() + t.written.size() - (m.afterName ? t.name.size() : 0);
    modules_.push_back(m);
  }
  lines_.shrink_to_fit();
  modules_.shrink_to_fit();  // when a module line named no module
  // The places are 32-bit, and so are the modules' numbers, with a few
  // left over to tell that a class has none.
  if (textSize > UINT32_MAX || modules_.size() > UINT32_MAX - 8) {
    if (why) *why = "is too large";
    lines_.clear();
    modules_.clear();
    return false;
  }
  texts_.reserve(textSize);
  size_t nextApart = 0;
  for (ProjectModule& m : modules_) {
    const std::string_view line = lines[m.line - 1];
    LineTexts t;
    ReadModuleLineOf(line, ModuleKeyOf(line), t);
    m.at = static_cast<uint32_t>(texts_.size());
    m.nameSize = static_cast<uint32_t>(t.name.size());
    m.writtenSize = static_cast<uint32_t>(t.written.size());
    texts_ += t.name;
    texts_ += t.written.substr(m.afterName ? m.nameSize : 0);
    if (m.pathCode != 0) texts_ += apart[nextApart++];
  }
  return true;
}

std::string_view ProjectFile::TextOf(size_t module, int piece) const {
  if (module >= modules_.size()) return {};
  const ProjectModule& m = modules_[module];
  const std::string_view all(texts_);
  switch (piece) {
    case 0: return all.substr(m.at, m.nameSize);
    case 1: return all.substr(m.afterName ? m.at : m.at + m.nameSize, m.writtenSize);
    default:
      if (m.pathCode == 0) return {};
      return all.substr((m.afterName ? m.at : m.at + m.nameSize) + m.writtenSize, m.pathCode - 1);
  }
}

std::string ProjectFile::PathOf(size_t module) const {
  if (module >= modules_.size()) return {};
  const ProjectModule& m = modules_[module];
  return m.pathCode == 0 ? PathTools::CombinePath(folder_, std::string(WrittenOf(module)))
                         : std::string(TextOf(module, 2));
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
