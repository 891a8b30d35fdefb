#pragma once

// Small VB6 projects for tests, written as VB6 saves them (CRLF).

#include <string>
#include <vector>

#include "temp_dir.h"

namespace quorvex {
namespace quorvex_test {

// The text of an exposed, creatable multi-use class module with `body` below
// its header.
inline std::string ClassText(const std::string& name, const std::string& body) {
  return CrLf({"VERSION 1.0 CLASS", "BEGIN", "  MultiUse = -1  'True", "END"}) + "Attribute VB_Name = \"" + name +
         "\"\r\n" + CrLf({"Attribute VB_Creatable = True", "Attribute VB_Exposed = True", "Option Explicit"}) + body;
}

// One member per name: "Public Sub <name>(ByVal x As Long)".
inline std::string Subs(const std::vector<std::string>& names) {
  std::string body;
  for (const std::string& name : names) body += "Public Sub " + name + "(ByVal x As Long)\r\nEnd Sub\r\n";
  return body;
}

// Writes `dir`/P.vbp with the title and the class lines as given; the class
// lines come right after the first line, so the first is line 2.
inline std::string WriteProject(const TempDir& dir, const std::string& title,
                                const std::vector<std::string>& classLines) {
  std::string vbp = "Type=OleDll\r\n";
  for (const std::string& line : classLines) vbp += line + "\r\n";
  vbp += "Title=\"" + title + "\"\r\n";
  WriteFile(dir / "P.vbp", vbp);
  return dir / "P.vbp";
}

}  // namespace quorvex_test
}  // namespace quorvex
