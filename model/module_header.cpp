#include "model/module_header.h"

#include "components/text.h"

namespace quorvex {

namespace {

// True when `line` begins with `attribute` and the four characters from the
// 1-based position `valueAt` are "True" (the form "Attribute X = True").
bool IsTrueAttribute(std::string_view line, std::string_view attribute, size_t valueAt) {
  return text::StartsWithNoCase(line, attribute) && text::EqualsNoCase(text::MidChars(line, valueAt, 4), "True");
}

// A module attribute names no member: "Attribute VB_Name = ...", no dot
// before its "=".
bool IsModuleAttribute(std::string_view line) {
  if (!text::StartsWithKeyword(line, "Attribute")) return false;
  size_t eq = line.find('=');
  return line.substr(0, eq).find('.') == std::string_view::npos;
}

// "Begin VB.UserControl Name" opens a form description; a class file's
// bare "BEGIN" opens its settings, which are read.
bool IsFormBegin(std::string_view line) {
  std::string_view t = text::CutComment(line);
  return text::StartsWithKeyword(t, "Begin") && !text::Trim(t.substr(5)).empty();
}

// The line after the form description that opens the file, or 0 without
// one. Before it stand only the VERSION line and the "Object=" lines of the
// controls the form uses. Nested "Begin" ... "End" blocks of the controls
// on it are counted; "BeginProperty" blocks end in "EndProperty" and leave
// the count alone.
size_t AfterFormDescription(const decoding::TextLines& lines) {
  const size_t n = lines.Count();
  size_t i = 0;
  while (i < n && !IsFormBegin(lines[i])) {
    std::string_view t = text::TrimLeft(lines[i]);
    if (!t.empty() && !text::StartsWithKeyword(t, "VERSION") && !text::StartsWithNoCase(t, "Object")) return 0;
    ++i;
  }
  int depth = 0;
  for (; i < n; ++i) {
    std::string_view t = text::CutComment(lines[i]);
    if (text::StartsWithKeyword(t, "Begin")) ++depth;
    else if (text::EqualsNoCase(t, "End") && --depth == 0) return i + 1;
  }
  return 0;
}

}  // namespace

ModuleHeader ReadModuleHeader(const decoding::TextLines& lines, size_t limit) {
  ModuleHeader h;
  const size_t n = lines.Count();
  const size_t first = AfterFormDescription(lines);
  const size_t last = first + limit < n ? first + limit : n;
  h.codeStart = n;
  bool inRun = false;
  for (size_t i = first; i < last; ++i) {
    std::string_view line = lines[i];
    if (!h.named && text::StartsWithNoCase(line, "Attribute VB_Name")) {
      h.named = true;
      h.nameLine = static_cast<int32_t>(i + 1);
      size_t e = line.find('=');
      if (e != std::string_view::npos) h.name = text::StringLiteralValue(line.substr(e + 1));
    }
    h.exposed = h.exposed || IsTrueAttribute(line, "Attribute VB_Exposed", 24);
    h.creatable = h.creatable || IsTrueAttribute(line, "Attribute VB_Creatable", 26);
    h.global = h.global || IsTrueAttribute(line, "Attribute VB_GlobalNameSpace", 32);
    h.multiUse =
        h.multiUse || (text::FindNoCase(line, "MultiUse") != text::npos && line.find("-1") != std::string_view::npos);
    if (text::StartsWithNoCase(line, "Attribute VB_Description")) {
      size_t e = line.find('=');
      if (e != std::string_view::npos) h.description = text::StringLiteralValue(line.substr(e + 1));
      h.described = h.described || e != std::string_view::npos;
    }
    // The code begins after the first run of module attribute lines.
    if (IsModuleAttribute(line) && (h.codeStart == n || inRun)) {
      h.codeStart = i + 1;
      inRun = true;
    } else {
      inRun = false;
    }
  }
  while (inRun && h.codeStart < n && IsModuleAttribute(lines[h.codeStart])) ++h.codeStart;
  return h;
}

}  // namespace quorvex
