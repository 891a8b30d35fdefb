#include "writer/template_sections.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "components/text.h"

namespace quorvex {

namespace {

bool IsMarkLine(const std::string& line) { return !line.empty() && (line[0] == '#' || line[0] == '@'); }

// "Name > FILE": `name` becomes the step's name and `file` the file, both
// trimmed. False for a head without ">" or with an empty part.
bool SplitNamedFile(std::string_view& name, std::string_view& file) {
  const size_t mark = name.find('>');
  if (mark == std::string_view::npos) return false;
  std::string_view step = text::Trim(name.substr(0, mark));
  std::string_view target = text::Trim(name.substr(mark + 1));
  if (step.empty() || target.empty()) return false;
  name = step;
  file = target;
  return true;
}

}  // namespace

CTemplateSections::CTemplateSections(std::shared_ptr<const CStringList> lines) : lines_(std::move(lines)) {
  if (!lines_) return;
  // Every line that begins with a mark ends the body before it, so a head's
  // body runs to the next mark line. The first head of a name wins; every
  // file-named head counts.
  std::function<void(int32_t)> close;  // sets the last body line of the head before
  int32_t index = 0;
  for (const CStringItem& item : *lines_) {
    ++index;
    if (!IsMarkLine(item.Value)) continue;
    if (close) close(index - 1);
    close = nullptr;
    SectionKindConstants kind = item.Value[0] == '#' ? secFile : secInline;
    headLines_.push_back(HeadLine{item.Value.substr(1), index});
    const Head head{kind, index + 1, lines_->Count()};
    std::string_view name = std::string_view(item.Value).substr(1);
    std::string_view file;
    if (SplitNamedFile(name, file)) {
      std::string key = text::Fold(name);
      auto& list = namedHeads_[key];
      list.push_back(NamedHead{std::string(file), head});
      if (std::find(namedFiles_.begin(), namedFiles_.end(), list.back().file) == namedFiles_.end())
        namedFiles_.push_back(list.back().file);
      const size_t at = list.size() - 1;
      close = [this, key, at](int32_t last) { namedHeads_[key][at].head.last = last; };
      continue;
    }
    std::string key = text::Fold(name);
    if (heads_.emplace(key, head).second) close = [this, key](int32_t last) { heads_[key].last = last; };
  }
}

std::vector<CTemplateSections::NamedFileSection> CTemplateSections::GetNamedFileSections(
    std::string_view sName) const {
  std::vector<NamedFileSection> out;
  try {
    auto it = namedHeads_.find(text::Fold(sName));
    if (it == namedHeads_.end() || !lines_) return out;
    for (const NamedHead& named : it->second) {
      std::shared_ptr<CStringList> body = lines_->SubList(named.head.first, named.head.last);
      out.push_back(NamedFileSection{named.file, body ? body : std::make_shared<CStringList>(), named.head.first});
    }
  } catch (...) {
  }
  return out;
}

const CTemplateSections::Head* CTemplateSections::Find(std::string_view sName) const {
  if (sName.empty()) return nullptr;
  auto it = heads_.find(text::Fold(sName));
  return it == heads_.end() ? nullptr : &it->second;
}

std::shared_ptr<CStringList> CTemplateSections::GetSectionLines(std::string_view sName) const {
  try {
    if (sName.empty()) return nullptr;
    const Head* head = Find(sName);
    std::shared_ptr<CStringList> body;
    if (head != nullptr && lines_) body = lines_->SubList(head->first, head->last);
    // No head, an empty body: an empty list, never none, for a name.
    return body ? body : std::make_shared<CStringList>();
  } catch (...) {
    return nullptr;
  }
}

int32_t CTemplateSections::FirstLine(std::string_view sName) const {
  const Head* head = Find(sName);
  return head == nullptr ? 0 : head->first;
}

SectionKindConstants CTemplateSections::GetSectionKind(std::string_view sName) const {
  try {
    const Head* head = Find(sName);
    return head == nullptr ? secNone : head->kind;
  } catch (...) {
    return secNone;
  }
}

}  // namespace quorvex
