#pragma once

#include <string>

namespace quorvex {

// A compiled component (DLL, OCX, EXE or .tlb) made ready to document: the
// VB source view of its type library (typelib::SourceOf) written into a
// private temporary folder that lives as long as this object.
class ComponentSource {
 public:
  ComponentSource() = default;
  ~ComponentSource();
  ComponentSource(const ComponentSource&) = delete;
  ComponentSource& operator=(const ComponentSource&) = delete;

  // Reads `component` and writes its source view. False, with `why`, when
  // it holds no type library that can be read.
  bool Open(const std::string& component, std::string& why);
  // The project file of the source view; empty before Open succeeded.
  const std::string& ProjectFile() const { return projectFile_; }

 private:
  std::string folder_;
  std::string projectFile_;
};

}  // namespace quorvex
