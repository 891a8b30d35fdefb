#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvex {

// The public interface a compiled component carries: its type library, as
// read from a bare .tlb file or from the "TYPELIB" resource of a DLL, OCX or
// EXE. Types are named as VB names them ("String", "Boolean", "Long()", a
// class's own name for its "_Class" interface), so that a binary and its
// source read alike.
namespace typelib {

enum class Kind { Enum, Record, Module, Interface, Dispatch, CoClass, Alias, Union, Unknown };

enum InvokeKind : int32_t { kFunction = 1, kPropertyGet = 2, kPropertyLet = 4, kPropertySet = 8 };

struct Parameter {
  std::string name;
  std::string type;
  bool byRef = false;
  bool optional = false;
  bool retval = false;
  bool hasDefault = false;
  bool paramArray = false;   // the last parameter of a function that takes any number
  std::string defaultValue;  // as VB writes it: 0, "text", True
};

struct Function {
  std::string name;
  int32_t memberId = 0;
  int32_t invokeKind = kFunction;
  std::string returnType;  // empty for a Sub
  std::vector<Parameter> parameters;
  std::string help;
  bool hidden = false;
};

struct Variable {
  std::string name;
  int32_t memberId = 0;
  std::string type;
  std::optional<int64_t> value;  // a constant's value
  std::string help;
};

// An interface or class that another type implements (a coclass's
// interfaces); `index` names a type of this library, -1 one from elsewhere.
struct ImplementedType {
  int32_t index = -1;
  std::string name;
  bool isDefault = false;
  bool isSource = false;  // the events of the coclass
};

// A type of another library that this one cannot name (only its GUID is
// here) is given as this name.
inline constexpr const char* kUnknownType = "?";

struct TypeInfo {
  Kind kind = Kind::Unknown;
  std::string name;
  std::string help;
  uint32_t flags = 0;  // TYPEFLAG_*: 1 application object, 2 can create, 0x10 hidden, 0x40 dual
  std::vector<Function> functions;
  std::vector<Variable> variables;
  std::vector<ImplementedType> implemented;
};

struct Library {
  std::string name;
  std::string help;
  uint16_t majorVersion = 0;
  uint16_t minorVersion = 0;
  std::vector<TypeInfo> types;
  // Parts that could not be read (a record out of bounds, a name missing);
  // what could be read is kept.
  std::vector<std::string> problems;
};

// Reads a type library of the "MSFT" format. False when `bytes` holds none
// (then `why` says why); a library damaged further on keeps what could be
// read and lists the rest in `problems`.
bool ReadLibrary(std::string_view bytes, Library& library, std::string& why);

// The bytes of the "TYPELIB" resource of a PE file (DLL, OCX, EXE); empty
// view, with `why`, when it has none. The view points into `file`.
std::string_view FindTypeLibResource(std::string_view file, std::string& why);

// A .tlb, or a PE file with a type library resource.
bool ReadComponent(std::string_view file, Library& library, std::string& why);

}  // namespace typelib
}  // namespace quorvex
