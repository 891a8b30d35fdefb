#include "writer/protected_inputs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "temp_dir.h"

using namespace quorvex;

namespace {

using quorvex_test::CrLf;
using quorvex_test::TempDir;
using quorvex_test::WriteFile;
namespace fs = std::filesystem;

TEST(RunInputFiles, EachFileOnceInTheOrderFirstNamed) {
  TempDir dir;
  for (const char* name : {"A", "B"})
    WriteFile(dir / (std::string(name) + ".cls"),
              CrLf({"VERSION 1.0 CLASS", std::string("Attribute VB_Name = \"") + name + "\""}));
  WriteFile(dir / "Lib.vbp",
            CrLf({"Type=OleDll", "Class=A; A.cls", "Class=Again; A.cls", "Class=B; B.cls", "Class=Third; A.cls"}));
  WriteFile(dir / "t.qvt", "#StartProject\r\n");

  std::vector<std::string> found;
  for (const ProtectedInput& input : RunInputFiles(dir / "Lib.vbp", dir / "t.qvt"))
    found.push_back(fs::path(input.Path).filename().string() + ": " + input.What);
  EXPECT_EQ(found, (std::vector<std::string>{"Lib.vbp: the project file", "t.qvt: the template",
                                             "A.cls: a class module of the project",
                                             "B.cls: a class module of the project"}));
}

}  // namespace
