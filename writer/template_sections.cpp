#include "writer/template_sections.h"

#include <utility>

#include "components/text.h"

namespace quorvex {

namespace {

bool IsMarkLine(const std::string& line) { return !line.empty() && (line[0] == '#' || line[0] == '@'); }

}  // namespace

CTemplateSections::CTemplateSections(std::shared_ptr<const CStringList> lines) : lines_(std::move(lines)) {
  if (!lines_) return;
  // Every line that begins with a mark ends the body before it, so a head's
  // body runs to the next mark line. The first head of a name wins.
  std::string pendingKey;
  bool pending = false;
  int32_t index = 0;
  for (const CStringItem& item : *lines_) {
    ++index;
    if (!IsMarkLine(item.Value)) continue;
    if (pending) heads_[pendingKey].last = index - 1;
    SectionKindConstants kind = item.Value[0] == '#' ? secFile : secInline;
    headLines_.push_back(HeadLine{item.Value.substr(1), index});
    std::string key = text::Fold(std::string_view(item.Value).substr(1));
    pending = heads_.emplace(key, Head{kind, index + 1, lines_->Count()}).second;
    if (pending) pendingKey = std::move(key);
  }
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
