// The reader of a class module's public members (NMembers::LoadItems).

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "components/decoding.h"
#include "components/text.h"
#include "model/block_scan.h"
#include "model/class_module.h"
#include "model/doc_comment.h"
#include "model/member.h"
#include "model/module_source.h"
#include "model/project.h"
#include "model/signature_text.h"
#include "model/source_cache.h"
#include "model/vb_types.h"

namespace quorvex {

namespace {

using std::string_view;

enum class DeclKind { None, Function, Sub, Event, Property, Variable };

struct Declaration {
  DeclKind kind = DeclKind::None;
  string_view rest;  // the line after "Public " (and "Static ")
};

// A cheap first test: the line's first word is one of the keywords a
// declaration can begin with, so most lines of a body are passed over on
// the length and letters of one word.
bool MayBeginDeclaration(string_view t) {
  size_t n = 0;
  while (n < t.size() && !text::IsBlank(t[n])) ++n;
  string_view word = t.substr(0, n);
  switch (n) {
    case 3: return text::EqualsNoCase(word, "Sub");
    case 5: return text::EqualsNoCase(word, "Event");
    case 6:
      return text::EqualsNoCase(word, "Public") || text::EqualsNoCase(word, "Friend") ||
             text::EqualsNoCase(word, "Static");
    case 7: return text::EqualsNoCase(word, "Private");
    case 8: return text::EqualsNoCase(word, "Function") || text::EqualsNoCase(word, "Property");
    default: return false;
  }
}

bool StartsWithAccess(string_view line) {
  string_view t = text::TrimLeft(line);
  return text::StartsWithKeyword(t, "Public") || text::StartsWithKeyword(t, "Private") ||
         text::StartsWithKeyword(t, "Friend");
}

// The keywords of the Type or Enum block that `line` opens, or nullptr.
const block_scan::Keywords* BlockHead(string_view line) {
  string_view t = text::TrimLeft(line);
  const char first = t.empty() ? '\0' : static_cast<char>(t.front() | 0x20);
  if (first != 'p' && first != 't' && first != 'e') return nullptr;  // most lines, cheaply
  return block_scan::HeadOf(t, {&block_scan::kTypeKeywords, &block_scan::kEnumKeywords});
}

// Classifies a line by its leading keywords, each ending at a word end, at
// any indentation. A procedure or event without an access keyword is
// public, as VB makes it; a variable is a member only when "Public" says so.
Declaration Classify(string_view line) {
  Declaration d;
  string_view rest = text::TrimLeft(line);
  if (!MayBeginDeclaration(rest)) return d;
  const bool isPublic = text::StartsWithKeyword(rest, "Public");
  if (isPublic)
    rest = text::TrimLeft(rest.substr(6));
  else if (text::StartsWithKeyword(rest, "Private") || text::StartsWithKeyword(rest, "Friend"))
    return d;
  if (text::StartsWithKeyword(rest, "Static")) {
    string_view after = text::TrimLeft(rest.substr(6));
    if (!text::StartsWithKeyword(after, "Function") && !text::StartsWithKeyword(after, "Sub") &&
        !text::StartsWithKeyword(after, "Property"))
      return d;  // a Static variable lives in a procedure
    rest = after;
  }
  d.rest = rest;
  if (text::StartsWithKeyword(rest, "Function"))
    d.kind = DeclKind::Function;
  else if (text::StartsWithKeyword(rest, "Sub"))
    d.kind = DeclKind::Sub;
  else if (text::StartsWithKeyword(rest, "Event"))
    d.kind = DeclKind::Event;
  else if (text::StartsWithKeyword(rest, "Property"))
    d.kind = DeclKind::Property;
  else if (!isPublic || text::StartsWithKeyword(rest, "Type") || text::StartsWithKeyword(rest, "Enum") || rest.empty())
    d.kind = DeclKind::None;
  else
    d.kind = DeclKind::Variable;
  return d;
}

// A line continued on the next one ends in a blank and "_".
bool IsContinued(string_view line) {
  line = text::TrimRight(line);
  return !line.empty() && line.back() == '_' && (line.size() == 1 || text::IsBlank(line[line.size() - 2]));
}

// One member attribute line: Attribute <target>.<name> = <value>.
struct AttributeLine {
  string_view target;
  string_view name;
  string_view value;
};

bool ParseAttribute(string_view line, AttributeLine& out) {
  size_t d = line.find('.');
  if (d == string_view::npos) return false;
  size_t e = line.find('=', d);
  if (e == string_view::npos) return false;
  out.target = text::Trim(line.substr(9, d > 9 ? d - 9 : 0));
  out.name = text::Trim(line.substr(d + 1, e - d - 1));
  out.value = text::Trim(line.substr(e + 1));
  return true;
}

struct AttributeTexts {
  std::string userMemId;
  std::string memberFlags;
  std::string description;
};

// Takes the value of one attribute line the member reads; a later line of
// the same kind wins.
void Apply(AttributeTexts& a, const AttributeLine& line) {
  if (text::EqualsNoCase(line.name, "VB_VarUserMemId") || text::EqualsNoCase(line.name, "VB_UserMemId"))
    a.userMemId = std::string(line.value);
  else if (text::EqualsNoCase(line.name, "VB_MemberFlags") || text::EqualsNoCase(line.name, "VB_VarMemberFlags"))
    a.memberFlags = text::StringLiteralValue(line.value);
  else if (text::EqualsNoCase(line.name, "VB_Description") || text::EqualsNoCase(line.name, "VB_VarDescription"))
    a.description = text::StringLiteralValue(line.value);
}

// The values of all the attribute lines, whatever their target.
AttributeTexts CollectAttributes(const std::vector<AttributeLine>& lines) {
  AttributeTexts a;
  for (const auto& line : lines) Apply(a, line);
  return a;
}

// The values of the attribute lines by their target, folded to lower case,
// so that each variable of a long declaration line finds its own without
// reading every line again.
std::unordered_map<std::string, AttributeTexts> AttributesByTarget(const std::vector<AttributeLine>& lines) {
  std::unordered_map<std::string, AttributeTexts> byTarget;
  for (const auto& line : lines) Apply(byTarget[text::Fold(line.target)], line);
  return byTarget;
}

// "Property Get|Let|Set <rest>": the second word and the text after it.
bool SplitPropertyHead(string_view decl, string_view& word, string_view& rest) {
  string_view s = text::TrimLeft(decl.substr(8));  // after "Property"
  size_t i = 0;
  while (i < s.size() && !text::IsBlank(s[i])) ++i;
  word = s.substr(0, i);
  rest = text::TrimLeft(s.substr(i));
  return text::EqualsNoCase(word, "Get") || text::EqualsNoCase(word, "Let") || text::EqualsNoCase(word, "Set");
}

// The signature shared by the Get, Let and Set procedures of one property:
// a Let or Set loses its last parameter, the value, whose type becomes the
// property's type. Empty for a declaration that is no property procedure.
// `valueText` is the value parameter as written (empty for a Get).
std::string PropertySignature(string_view decl, string_view& valueText) {
  valueText = {};
  string_view word, rest;
  if (!SplitPropertyHead(decl, word, rest)) return {};
  std::string signature = "Property ";
  if (text::EqualsNoCase(word, "Get")) return signature.append(rest);
  auto list = signature_text::FindList(rest, 0);
  if (list.open == signature_text::npos) return signature.append(rest);
  auto pieces = signature_text::SplitList(rest, list.open + 1, list.close);
  if (pieces.empty()) return signature.append(rest);
  size_t headEnd = pieces.size() > 1 ? pieces[pieces.size() - 2].end : list.open + 1;
  signature.append(text::TrimRight(rest.substr(0, headEnd))).append(")");
  const auto& value = pieces.back();
  valueText = text::Trim(rest.substr(value.begin, value.end - value.begin));
  size_t q = text::FindWordNoCase(valueText, "As");
  if (q == text::npos) return signature;
  signature.append(" As ").append(text::Trim(valueText.substr(q + 2)));
  // An array value parameter, "Bytes() As Byte", assigns the type "Byte()",
  // which is how the matching Property Get writes its return type.
  if (text::TrimRight(valueText.substr(0, q)).ends_with("()")) signature.append("()");
  return signature;
}

// The type of a Let's or Set's value parameter declared without "As"
// ("v$", "RHS"), which the property then has; empty when it says "As".
std::string UntypedValueType(string_view valueText, const vb_types::DefTypes* defTypes) {
  if (valueText.empty() || text::FindWordNoCase(valueText, "As") != text::npos) return {};
  for (string_view modifier : {"ByVal", "ByRef"})
    if (text::StartsWithKeyword(valueText, modifier)) valueText = text::TrimLeft(valueText.substr(modifier.size()));
  return vb_types::TypeName(vb_types::ParseDeclarator(valueText), defTypes);
}

// Which procedure a property declaration is; its signature is taken from
// the Get, else the Let, else the Set (the lowest rank seen).
enum PropertyKind { kGet = 0, kLet = 1, kSet = 2 };

PropertyKind KindOfProperty(string_view decl) {
  string_view word, rest;
  SplitPropertyHead(decl, word, rest);
  if (text::EqualsNoCase(word, "Get")) return kGet;
  return text::EqualsNoCase(word, "Let") ? kLet : kSet;
}

// The name of a normalised signature "Property Name(...)", folded, so that
// the procedures of one property find each other, letter case ignored.
std::string PropertyKey(const std::string& signature) {
  string_view s = signature;
  size_t start = signature_text::NameStart(s);
  size_t open = s.find('(', start);
  return text::Fold(vb_types::BareName(s.substr(start, open == string_view::npos ? s.size() - start : open - start)));
}

// The procedures of one property read so far.
struct PropertyParts {
  std::shared_ptr<CMember> member;
  bool get = false;
  bool letOrSet = false;
  PropertyKind rank = kSet;
};

// A public variable as a property: "Property <name>()" and the rest of its
// declaration, e.g. "Sink As Worker" gives "Property Sink() As Worker".
std::string VariableSignature(string_view variable, string_view& name) {
  variable = text::Trim(variable);
  if (text::StartsWithKeyword(variable, "WithEvents")) variable = text::TrimLeft(variable.substr(10));
  size_t b = 0;
  while (b < variable.size() && !text::IsBlank(variable[b])) ++b;
  name = variable.substr(0, b);
  std::string signature = "Property ";
  signature.append(name).append("()").append(text::TrimRight(variable.substr(b)));
  return signature;
}

}  // namespace

void NMembers::LoadItems() {
  auto owner = Parent();
  if (!owner || !owner->Project()) return;
  const auto source = owner->Source();
  if (!source) return;
  std::optional<Items> members = owner->Project()->Sources().TakeMembers(*source, *owner);
  if (!members) {
    members.emplace();
    try {
      Read(*source, owner, owner->File(), *members);
    } catch (...) {
      // What was read before the failure is kept, as of any collection.
    }
  }
  for (auto& member : *members) Append(std::move(member));
}

void NMembers::Read(const ModuleSource& lines, const std::shared_ptr<CClass>& owner, const std::string& file,
                    Items& out) {
  const size_t count = lines.Count();
  const auto& defTypes = lines.DefTypes();
  const auto sharedFile = std::make_shared<const std::string>(file);

  std::vector<AttributeLine> attributes;
  std::string declaration;
  int32_t declarationLine = 0;  // 1-based line of the declaration being read
  std::string comment;          // of the declaration being read

  auto apply = [&comment](CMember& member, const AttributeTexts& a) {
    if (member.Comment().empty()) member.SetComment(comment);
    if (!a.memberFlags.empty()) member.SetMemberFlags(a.memberFlags);
    if (!a.userMemId.empty()) member.SetUserMemID(a.userMemId);
    if (!a.description.empty()) member.SetDescription(a.description);
  };
  auto addNew = [&](const std::string& signature, MemberTypeConstants kind,
                    const AttributeTexts& a) -> std::shared_ptr<CMember> {
    if (signature.empty()) return nullptr;
    auto member = std::make_shared<CMember>();
    member->Init(signature, kind);
    member->SetSource(owner, sharedFile, declarationLine);
    member->SetDefTypes(defTypes);
    apply(*member, a);
    out.push_back(member);
    return member;
  };
  // The property procedures by name, so that each finds its property
  // without a search.
  std::unordered_map<std::string, PropertyParts> properties;
  auto addProperty = [&](const std::string& decl, const AttributeTexts& a) {
    string_view valueText;
    std::string signature = PropertySignature(decl, valueText);
    if (signature.empty()) return;
    const PropertyKind kind = KindOfProperty(decl);
    PropertyParts& parts = properties[PropertyKey(signature)];
    const bool first = !parts.member;
    if (first) {
      parts.member = addNew(signature, kind == kGet ? mbrPropertyR : mbrPropertyW, a);
    } else {
      apply(*parts.member, a);
      if (kind < parts.rank) parts.member->SetSignature(signature);
    }
    if ((first || kind < parts.rank) && parts.member) {
      parts.member->SetValueType(UntypedValueType(valueText, defTypes.get()));
      parts.rank = kind;
    }
    (kind == kGet ? parts.get : parts.letOrSet) = true;
    if (parts.member)
      parts.member->SetMemberType(parts.get ? (parts.letOrSet ? mbrPropertyRW : mbrPropertyR) : mbrPropertyW);
  };

  // The lines of a Type or Enum block are its elements and constants, whose
  // names may be keywords ("Type As Long"); they declare no member. A line
  // with an access keyword ends a block that lacks its end line.
  const block_scan::Keywords* block = nullptr;
  for (size_t i = lines.Header().codeStart; i < count; ++i) {
    string_view line = lines[i];
    if (block && (block_scan::IsEndLine(line, *block) || StartsWithAccess(line))) {
      block = nullptr;
      if (!StartsWithAccess(line)) continue;
    }
    if (block) continue;
    block = BlockHead(line);
    if (block) continue;
    Declaration d = Classify(line);
    if (d.kind == DeclKind::None) continue;

    // Join the continuation lines, to the end of the file if need be.
    declarationLine = static_cast<int32_t>(i + 1);
    size_t last = i;
    declaration.assign(text::TrimRight(d.rest));
    string_view physical = line;
    while (IsContinued(physical)) {
      declaration.resize(text::TrimRight(declaration).size());
      if (!declaration.empty() && declaration.back() == '_') declaration.pop_back();
      declaration.resize(text::TrimRight(declaration).size());
      if (last + 1 >= count) break;
      physical = lines[++last];
      declaration.append(" ").append(text::Trim(physical));
    }
    const std::string decl(text::CutComment(declaration));

    // The attribute lines directly below the declaration's last line.
    attributes.clear();
    size_t next = last + 1;
    for (; next < count && text::StartsWithNoCase(text::TrimLeft(lines[next]), "Attribute"); ++next) {
      AttributeLine a;
      if (ParseAttribute(text::TrimLeft(lines[next]), a)) attributes.push_back(a);
    }
    const bool hasBody = d.kind == DeclKind::Function || d.kind == DeclKind::Sub || d.kind == DeclKind::Property;
    comment = doc_comment::ForDeclaration(lines, i, last, next, hasBody);
    i = next - 1;

    switch (d.kind) {
      case DeclKind::Function:
        addNew(decl, mbrFunction, CollectAttributes(attributes));
        break;
      case DeclKind::Sub:
        addNew(decl, mbrSub, CollectAttributes(attributes));
        break;
      case DeclKind::Event:
        addNew(decl, mbrEvent, CollectAttributes(attributes));
        break;
      case DeclKind::Property:
        addProperty(decl, CollectAttributes(attributes));
        break;
      case DeclKind::Variable: {
        // One variable takes every attribute line below it; each of several
        // takes the lines that name it.
        auto pieces = signature_text::SplitList(decl, 0, decl.size());
        const bool several = pieces.size() > 1;
        std::unordered_map<std::string, AttributeTexts> byTarget;
        if (several) byTarget = AttributesByTarget(attributes);
        for (const auto& piece : pieces) {
          string_view name;
          std::string signature = VariableSignature(string_view(decl).substr(piece.begin, piece.end - piece.begin), name);
          if (name.empty()) continue;
          AttributeTexts a;
          if (!several)
            a = CollectAttributes(attributes);
          else if (auto it = byTarget.find(text::Fold(name)); it != byTarget.end())
            a = it->second;
          addNew(signature, mbrPropertyRW, a);
        }
        break;
      }
      case DeclKind::None:
        break;
    }
  }
}

}  // namespace quorvex
