#pragma once

// Test helper for the structure and enumeration scans: a small project in a
// temporary folder whose class files are written from a few lines each.

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/project.h"
#include "temp_dir.h"

namespace quorvex {

namespace block_test {

// The header lines VB writes at the top of an exposed class module.
inline std::string ClassText(std::string_view name, std::initializer_list<std::string_view> body) {
  std::string text = quorvex_test::CrLf({"VERSION 1.0 CLASS", "BEGIN", "  MultiUse = -1  'True", "END"});
  text += "Attribute VB_Name = \"" + std::string(name) + "\"\r\n";
  text += quorvex_test::CrLf({"Attribute VB_Exposed = True", "Option Explicit"});
  for (std::string_view line : body) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// A project "Test.vbp" naming one class per (name, file text) pair, each in
// "<name>.cls"; `project` is bound to it.
struct Project {
  explicit Project(const std::vector<std::pair<std::string, std::string>>& classes) {
    std::string vbp = "Type=OleDll\r\n";
    for (const auto& [name, content] : classes) {
      vbp += "Class=" + name + "; " + name + ".cls\r\n";
      quorvex_test::WriteFile(dir / (name + ".cls"), content);
    }
    vbp += "Title=\"Test\"\r\n";
    quorvex_test::WriteFile(dir / "Test.vbp", vbp);
    project = std::make_shared<CProject>();
    project->ConstructObject(dir / "Test.vbp");
  }
  ~Project() {
    if (project) project->CleanUp();
  }

  quorvex_test::TempDir dir;
  std::shared_ptr<CProject> project;
};

}  // namespace block_test

}  // namespace quorvex
