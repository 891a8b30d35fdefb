#pragma once

#include <cstdint>

namespace quorvex {

// How a class is exposed to other programs (read from its header).
enum InstancingConstants : int32_t {
  clsPrivate = 1,
  clsPublicNotCreatable = 2,
  clsSingleUse = 3,
  clsGlobalSingleUse = 4,
  clsMultiUse = 5,
  clsGlobalMultiUse = 6,
};

// The name VB gives an instancing ("MultiUse"); "?" for a value it has none for.
constexpr const char* InstancingName(int32_t instancing) {
  switch (instancing) {
    case clsPrivate: return "Private";
    case clsPublicNotCreatable: return "PublicNotCreatable";
    case clsSingleUse: return "SingleUse";
    case clsGlobalSingleUse: return "GlobalSingleUse";
    case clsMultiUse: return "MultiUse";
    case clsGlobalMultiUse: return "GlobalMultiUse";
  }
  return "?";
}

// The kind of a member; 0 means the reader refused its signature.
enum MemberTypeConstants : int32_t {
  mbrFunction = 1,
  mbrSub = 2,
  mbrPropertyRW = 3,
  mbrPropertyR = 4,
  mbrPropertyW = 5,
  mbrEvent = 6,
};

// What a module line of the project file names.
enum class ModuleKind : int32_t { Class, Module, UserControl, PropertyPage, UserDocument };

// How a parameter is passed.
enum ArgModeConstants : int32_t {
  prmByVal = 1,
  prmByRef = 2,
};

}  // namespace quorvex
