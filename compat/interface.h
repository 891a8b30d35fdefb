#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "components/diagnostics.h"

namespace quorvex {

// The public interface of a project as compiled clients see it: plain values
// read once from the model, so that two versions can be compared side by
// side without either model staying bound.
struct ApiParameter {
  std::string name;
  std::string type;  // "?": a type of another library that a binary cannot name
  std::string defaultValue;
  bool optional = false;
  bool paramArray = false;
  int32_t mode = 0;  // 1 ByVal, 2 ByRef
};

struct ApiMember {
  std::string name;
  int32_t kind = 0;  // MemberTypeConstants
  std::string returnType;
  std::string userMemId;
  std::string description;
  std::vector<ApiParameter> parameters;
  std::string file;
  int32_t line = 0;
};

struct ApiClass {
  std::string name;
  int32_t instancing = 0;  // InstancingConstants
  std::string description;
  std::vector<ApiMember> members;
  std::string file;
  int32_t line = 0;
};

struct ApiField {  // an element of a structure, or a constant of an enumeration
  std::string name;
  std::string value;  // the element's type, or the constant's value
  int32_t line = 0;
};

struct ApiBlock {  // a structure or an enumeration
  std::string name;
  std::vector<ApiField> fields;
  std::string file;
  int32_t line = 0;
};

struct ApiProject {
  std::string file;
  std::string library;  // the library name types may be qualified with ("Lib" of "Lib.Shape")
  std::vector<ApiClass> classes;  // public classes only
  std::vector<ApiBlock> structures;
  std::vector<ApiBlock> enums;
  // Module files that could not be read: what they hold is not compared.
  std::vector<std::string> unreadable;
  std::vector<Diagnostic> warnings;
};

// Reads the public interface of the project file `projectFile`.
ApiProject ReadInterface(const std::string& projectFile);

}  // namespace quorvex
