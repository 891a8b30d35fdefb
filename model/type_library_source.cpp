/*
 * Turns a library already read into memory back into VB source text: one project file and one
 * class module for each named coclass. SourceOf walks the types in library order, and ClassModule
 * stacks a header, the enumerations and records, then the events and procedures of the coclass's
 * interfaces. The small helpers at the top settle quoting, bracketed names and array declarations,
 * so the larger ones only join finished pieces. No state is shared between calls. The last two
 * functions stand apart and tell from the first bytes whether input is binary.
 */
#include "model/type_library_source.h"

#include <algorithm>
#include <cctype>

#include "components/decoding.h"

namespace quorvex {
namespace typelib {

namespace {

constexpr uint32_t kAppObject = 0x1, kCanCreate = 0x2;
constexpr int32_t kHiddenFunction = 0x40;

std::string Line(const std::string& text) { return text + "\r\n"; }

// A value for a quoted attribute: a quote doubled, line ends as blanks.
std::string Quoted(const std::string& text) {
  // A line end left in the text would split the attribute over two lines. The value say "hi" comes
  // out as "say ""hi""", and a CR LF pair becomes two blanks.
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += "\"\"";
    else if (c == '\r' || c == '\n') out += ' ';
    else out += c;
  }
  return out + "\"";
}

// A name VB writes as it stands, or in brackets ("[_Base]").
std::string Identifier(const std::string& name) {
  // The casts matter because std::isalpha and std::isalnum are undefined for negative values,
  // which a plain char above 0x7F can be.
  const bool plain = !name.empty() && std::isalpha(static_cast<unsigned char>(name[0])) &&
                     std::all_of(name.begin(), name.end(), [](char c) {
                       return std::isalnum(static_cast<unsigned char>(c)) || c == '_' ||
                              static_cast<unsigned char>(c) >= 0x80;
                     });
  return plain ? name : "[" + name + "]";
}

// "X As Long", "X() As Byte", "X(1 To 10) As Long": an array's bounds go
// with the name, as VB declares them.
std::string Declared(const std::string& name, std::string type) {
  if (type.empty() || type == kUnknownType) type = "Object";  // a type of another library
  // For "Byte()" the parenthesis is at 4, so the name data gives "data() As Byte". The element
  // type is what stands before it.
  const size_t open = type.find('(');
  if (open == std::string::npos) return name + " As " + type;
  return name + type.substr(open) + " As " + type.substr(0, open);
}

std::string ParameterText(const Parameter& p, size_t index, bool value) {
  std::string text;
  if (p.optional) text += "Optional ";
  if (p.paramArray)
    text += "ParamArray ";
  else
    text += p.byRef ? "ByRef " : "ByVal ";
  // The value a Let or Set receives may have no name and is then called RHS. Other unnamed
  // parameters are numbered from 1, so index 0 gives "p1".
  const std::string name = p.name.empty() ? (value ? "RHS" : "p" + std::to_string(index + 1)) : p.name;
  text += Declared(Identifier(name), p.type);
  if (p.hasDefault && !p.defaultValue.empty()) text += " = " + p.defaultValue;
  return text;
}

std::string ParameterList(const Function& f, bool lastIsValue) {
  std::string list;
  for (size_t i = 0; i < f.parameters.size(); ++i) {
    if (i) list += ", ";
    // Only the last parameter of a property Let or Set is the assigned value; those before it are
    // the property's indexes.
    list += ParameterText(f.parameters[i], i, lastIsValue && i + 1 == f.parameters.size());
  }
  return "(" + list + ")";
}

void Attributes(std::string& out, const std::string& name, const Function& f) {
  if (!f.help.empty()) out += Line("Attribute " + name + ".VB_Description = " + Quoted(f.help));
  // Ids VB assigns itself are not in the source; 0 (the default member),
  // -4 (the enumerator) and other chosen ones are.
  if (f.memberId < 0x40000000) out += Line("Attribute " + name + ".VB_UserMemId = " + std::to_string(f.memberId));
  // The flag is written in decimal, so 0x40 appears as "64".
  if (f.hidden) out += Line("Attribute " + name + ".VB_MemberFlags = \"" + std::to_string(kHiddenFunction) + "\"");
}

std::string Procedure(const Function& f) {
  const std::string name = Identifier(f.name);
  std::string head, end;
  const std::string returned = f.returnType == kUnknownType ? "Object" : f.returnType;
  // Empty for a Sub, so nothing follows its parameter list. A property Get always yields a value
  // and falls back to Variant below.
  const std::string as = returned.empty() ? "" : " As " + returned;
  switch (f.invokeKind) {
    case kPropertyGet:
      head = "Public Property Get " + name + ParameterList(f, false) + (as.empty() ? " As Variant" : as);
      end = "End Property";
      break;
    case kPropertyLet:
    case kPropertySet:
      head = std::string("Public Property ") + (f.invokeKind == kPropertyLet ? "Let " : "Set ") + name +
             ParameterList(f, true);
      end = "End Property";
      break;
    default:
      head = (f.returnType.empty() ? "Public Sub " : "Public Function ") + name + ParameterList(f, false) + as;
      end = f.returnType.empty() ? "End Sub" : "End Function";
  }
  std::string out = Line(head);
  // The attributes belong inside the procedure, between its head and its End line, and use the
  // same bracketed name as the head.
  Attributes(out, name, f);
  return out + Line(end);
}

std::string Header(const TypeInfo& coclass) {
  const bool creatable = (coclass.flags & kCanCreate) != 0;
  std::string out = Line("VERSION 1.0 CLASS") + Line("BEGIN") + Line("  MultiUse = -1  'True") + Line("END");
  out += Line("Attribute VB_Name = " + Quoted(coclass.name));
  out += Line(std::string("Attribute VB_GlobalNameSpace = ") + ((coclass.flags & kAppObject) ? "True" : "False"));
  out += Line(std::string("Attribute VB_Creatable = ") + (creatable ? "True" : "False"));
  out += Line("Attribute VB_PredeclaredId = False");
  out += Line("Attribute VB_Exposed = True");
  if (!coclass.help.empty()) out += Line("Attribute VB_Description = " + Quoted(coclass.help));
  return out + Line("Option Explicit");
}

std::string Blocks(const Library& library) {
  std::string out;
  for (const TypeInfo& type : library.types) {
    if (type.kind != Kind::Enum && type.kind != Kind::Record) continue;
    const bool isEnum = type.kind == Kind::Enum;
    out += Line(std::string(isEnum ? "Public Enum " : "Public Type ") + Identifier(type.name));
    for (const Variable& v : type.variables) {
      // Enum values are always written out, since they need not follow one another: skCircle is 1
      // and skHuge is -2147221504 in the tests.
      if (isEnum)
        out += Line("    " + Identifier(v.name) + " = " + (v.value ? std::to_string(*v.value) : "0"));
      else
        out += Line("    " + Declared(Identifier(v.name), v.type));
    }
    out += Line(isEnum ? "End Enum" : "End Type");
  }
  return out;
}

std::string ClassModule(const Library& library, const TypeInfo& coclass, bool withBlocks) {
  std::string out = Header(coclass);
  if (withBlocks) out += Blocks(library);
  for (const ImplementedType& impl : coclass.implemented) {
    // A type from elsewhere has index -1 and no functions here to write; the cast below would turn
    // -1 into a huge index.
    if (impl.index < 0) continue;
    const TypeInfo& type = library.types[static_cast<size_t>(impl.index)];
    // Tested before isDefault because an event interface can carry both marks, and its functions
    // must become events, not procedures. An interface with neither mark is left out.
    if (impl.isSource) {
      for (const Function& f : type.functions) out += Line("Public Event " + Identifier(f.name) + ParameterList(f, false));
    } else if (impl.isDefault) {
      for (const Function& f : type.functions) out += Procedure(f);
    }
  }
  return out;
}

}  // namespace

SourceView SourceOf(const Library& library) {
  SourceView view;
  const std::string name = library.name.empty() ? "Component" : library.name;
  view.projectFile = name + ".vbp";
  std::string classes;
  for (const TypeInfo& type : library.types) {
    if (type.kind != Kind::CoClass || type.name.empty()) continue;
    const std::string file = type.name + ".cls";
    classes += Line("Class=" + type.name + "; " + file);
    // The module list is still empty when the argument is worked out for the first class, so that
    // class alone receives the enumerations and records. Later classes would otherwise declare
    // them again.
    view.modules.emplace_back(file, ClassModule(library, type, view.modules.empty()));
  }
  view.project = Line("Type=OleDll") + classes + Line("Name=" + Quoted(name)) + Line("Title=" + Quoted(name));
  if (!library.help.empty()) view.project += Line("Description=" + Quoted(library.help));
  return view;
}

// substr cuts short input down instead of throwing, so empty or one-byte input compares unequal. A
// match is no promise that the rest can be read: "MZ" alone passes here but fails in
// ReadComponent.
bool LooksCompiled(std::string_view bytes) { return bytes.substr(0, 2) == "MZ" || bytes.substr(0, 4) == "MSFT"; }

bool IsCompiledFile(const std::string& path) {
  std::string bytes;
  return decoding::ReadFileBytes(path, bytes) && LooksCompiled(bytes);
}

}  // namespace typelib
}  // namespace quorvex
