#pragma once

// Test helper for the member and parameter readers: a project with one
// exposed class "CTest" whose body lines are given by the test.

#include <memory>
#include <string>

#include "model/class_module.h"
#include "model/member.h"
#include "model/project.h"
#include "temp_dir.h"

namespace quorvex {

namespace member_test {

inline const char* const kHeader =
    "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
    "Attribute VB_Name = \"CTest\"\r\nAttribute VB_Exposed = True\r\nOption Explicit\r\n";

class TestClass {
 public:
  TestClass() { quorvex_test::WriteFile(dir / "Test.vbp", "Class=CTest; CTest.cls\r\n"); }
  ~TestClass() {
    if (project) project->CleanUp();
  }

  // The members of a class file holding `content` as it stands.
  std::shared_ptr<NMembers> Read(const std::string& content) {
    quorvex_test::WriteFile(dir / "CTest.cls", content);
    if (project) project->CleanUp();
    project = std::make_shared<CProject>();
    project->ConstructObject(dir / "Test.vbp");
    project->Classes()->Refresh();
    auto members = project->Classes()->Item(1)->Members();
    members->Refresh();
    return members;
  }
  // The members of a class file with the usual header and `body` below it.
  std::shared_ptr<NMembers> ReadBody(const std::string& body) { return Read(kHeader + body); }

  // The one member declared by `line`, or nullptr.
  std::shared_ptr<CMember> Member(const std::string& line) {
    auto members = ReadBody(line + "\r\n");
    return members->Count() == 1 ? members->Item(1) : nullptr;
  }

  quorvex_test::TempDir dir;
  std::shared_ptr<CProject> project;
};

}  // namespace member_test

}  // namespace quorvex
