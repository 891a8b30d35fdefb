#pragma once

#include <string>

#include "compat/interface.h"

namespace quorvex {

// The public interface of a compiled component, read from its type library
// and named as the source names it: a coclass and its default interface
// are one class, property procedures of one name one member, the source
// interface the class's events. Member ids are kept only where VB takes
// them from the source (0, the default member; -4, the enumerator). A file
// that cannot be read gives a warning and no classes.
ApiProject ReadBinaryInterface(const std::string& file);

// The file a project's "CompatibleEXE32=" line names, resolved against the
// project's folder; empty when it names none.
std::string CompatibleBinaryOf(const std::string& projectFile);

}  // namespace quorvex
