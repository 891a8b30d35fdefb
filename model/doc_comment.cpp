#include "model/doc_comment.h"

#include <array>
#include <cctype>
#include <unordered_set>
#include <vector>

#include "components/text.h"
#include "model/module_source.h"

namespace quorvex {

namespace doc_comment {

namespace {

bool IsPunctuationOnly(std::string_view s) {
  for (char c : s)
    if (std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The first words of the statements looked for below; a text that begins
// with another word (most prose) is ruled out by one look-up.
bool FirstWordMayBeginStatement(std::string_view t) {
  static const std::unordered_set<std::string> kWords = {
      "end", "else", "next", "loop", "wend", "exit", "dim", "redim", "set", "call", "debug", "on", "goto",
      "raiseevent", "err", "option", "if", "elseif", "for", "select", "do", "with", "public", "private",
      "friend", "static"};
  if (!t.empty() && t.front() == '#') return true;
  size_t n = 0;
  while (n < t.size() && n < 12 && std::isalpha(static_cast<unsigned char>(t[n]))) ++n;
  std::string word(t.substr(0, n));
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return kWords.count(word) != 0;
}

// Words that begin a statement only when more code follows them as VB
// writes it; prose rarely has that shape.
bool StartsLikeStatement(std::string_view t) {
  if (!FirstWordMayBeginStatement(t)) return false;
  static constexpr std::array<std::string_view, 12> kAlone = {
      "End If", "End Sub", "End Function", "End Property", "End With", "End Select",
      "Else", "Next", "Loop", "Wend", "Exit Sub", "Exit Function"};
  for (std::string_view k : kAlone)
    if (text::EqualsNoCase(t, k) || (text::StartsWithKeyword(t, k) && k.find(' ') != std::string_view::npos))
      return true;
  static constexpr std::array<std::string_view, 14> kLeading = {
      "Dim ", "ReDim ", "Set ", "Call ", "Debug.Print", "Debug.Assert", "On Error", "GoTo ",
      "RaiseEvent ", "Err.Raise", "#If ", "#Else", "#End If", "Option "};
  for (std::string_view k : kLeading) {
    if (!text::StartsWithNoCase(t, k)) continue;
    if (k == "Set ") return t.find('=') != std::string_view::npos;
    // "Call Name" or "Call Name(args)" alone, not "Call this when ..."
    if (k == "Call ") return text::Trim(t.substr(5)).find(' ') == std::string_view::npos || t.back() == ')';
    return true;
  }
  if ((text::StartsWithKeyword(t, "If") || text::StartsWithKeyword(t, "ElseIf")) &&
      text::EqualsNoCase(t.substr(t.size() >= 4 ? t.size() - 4 : 0), "Then"))
    return true;
  for (std::string_view k : {"For", "Select Case", "Do While", "Do Until", "With"})
    if (text::StartsWithKeyword(t, k) && (k != "For" || t.find('=') != std::string_view::npos)) return true;
  for (std::string_view k : {"Public", "Private", "Friend", "Static"}) {
    if (!text::StartsWithKeyword(t, k)) continue;
    std::string_view rest = text::TrimLeft(t.substr(k.size()));
    for (std::string_view d : {"Sub", "Function", "Property", "Const", "Declare", "Event", "Enum", "Type"})
      if (text::StartsWithKeyword(rest, d)) return true;
  }
  return false;
}

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// "name = value", "obj.Member = value", "x(1) = value", "Foo.Bar(args)":
// a name directly before "=", or a dotted call standing alone. One pass, so
// a huge comment line costs no more than its length.
bool IsAssignmentOrCall(std::string_view t) {
  if (t.empty() || !(std::isalpha(static_cast<unsigned char>(t[0])) || t[0] == '_')) return false;
  size_t i = 0;
  bool dotted = false;
  for (; i < t.size() && (IsNameChar(t[i]) || t[i] == '.'); ++i)
    if (t[i] == '.') dotted = true;
  bool call = false;
  if (i < t.size() && t[i] == '(') {
    size_t close = t.find_first_of("()", i + 1);
    if (close == std::string_view::npos) return false;
    call = dotted && t.back() == ')';
    if (t[close] == '(') return call;  // nested: only a call can be told
    i = close + 1;
  }
  while (i < t.size() && text::IsBlank(t[i])) ++i;
  const bool assignment = i + 1 < t.size() && t[i] == '=' && t[i + 1] != '=';
  return assignment || call;
}

// One cleaned line; false for a line that is left out (banner or code).
bool Clean(std::string_view line, std::string& out) {
  std::string_view t;
  if (!CommentText(line, t)) return false;
  if (!t.empty() && IsPunctuationOnly(t) && t.size() > 1) return false;
  if (IsCode(t)) return false;
  out.assign(t);
  return true;
}

std::string Join(const std::vector<std::string>& parts) {
  size_t first = 0, last = parts.size();
  while (first < last && parts[first].empty()) ++first;
  while (last > first && parts[last - 1].empty()) --last;
  std::string joined;
  for (size_t k = first; k < last; ++k) {
    if (k > first) joined += "\r\n";
    joined += parts[k];
  }
  return joined;
}

bool IsCommentLine(std::string_view line) {
  std::string_view t;
  return CommentText(line, t);
}

}  // namespace

bool CommentText(std::string_view line, std::string_view& out) {
  std::string_view t = text::TrimLeft(line);
  if (!t.empty() && t.front() == '\'') {
    while (!t.empty() && t.front() == '\'') t.remove_prefix(1);
  } else if (text::StartsWithKeyword(t, "Rem")) {
    t.remove_prefix(3);
  } else {
    return false;
  }
  out = text::Trim(t);
  return true;
}

bool IsCode(std::string_view t) {
  t = text::Trim(t);
  if (t.empty()) return false;
  if (t.size() >= 2 && t.substr(t.size() - 2) == " _") return true;  // a continued line
  return StartsLikeStatement(t) || IsAssignmentOrCall(t);
}

std::string After(const ModuleSource& lines, size_t first) {
  // VB writes "Option Explicit" below the attributes itself; the comment
  // the programmer wrote follows it.
  while (first < lines.Count() && text::StartsWithKeyword(text::TrimLeft(lines[first]), "Option")) ++first;
  std::vector<std::string> parts;
  std::string part;
  for (size_t i = first; i < lines.Count() && IsCommentLine(lines[i]); ++i)
    if (Clean(lines[i], part)) parts.push_back(part);
  return Join(parts);
}

std::string Above(const ModuleSource& lines, size_t first) {
  size_t start = first;
  while (start > lines.Header().codeStart && IsCommentLine(lines[start - 1])) --start;
  std::vector<std::string> parts;
  std::string part;
  for (size_t i = start; i < first; ++i)
    if (Clean(lines[i], part)) parts.push_back(part);
  return Join(parts);
}

std::string EndOfLine(std::string_view line) {
  size_t at = text::FindCommentStart(line);
  if (at == text::npos) return {};
  std::string part;
  return Clean(line.substr(at), part) ? part : std::string();
}

std::string ForDeclaration(const ModuleSource& lines, size_t first, size_t last, size_t next, bool after) {
  std::string comment = after ? After(lines, next) : std::string();
  if (comment.empty()) comment = Above(lines, first);
  if (comment.empty() && last < lines.Count()) comment = EndOfLine(lines[last]);
  return comment;
}

}  // namespace doc_comment

}  // namespace quorvex
