/*
 * Runs the search for input files that emptying an output folder would delete, against real files
 * and links in a temporary folder. One test writes a small project and checks which files are
 * listed, with their descriptions and order. The other builds two sibling folders joined by links,
 * then asks for each path in a table whether it counts as lying in the output folder.
 */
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
  // Three of the four class lines name A.cls, so with the project and the template the list holds
  // four entries, not six.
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

// A file lies in the output folder through its own entry or through the
// file a link leads to; folders are compared as the file system sees them.
TEST(FindInputIn, FindsEntriesAndLinkTargetsInTheFolder) {
  TempDir dir;
  const fs::path out = dir / "out", other = dir / "other";
  fs::create_directories(out);
  fs::create_directories(other);
  WriteFile(out / "inside.cls", "x");
  WriteFile(other / "outside.cls", "x");
  fs::create_symlink(out / "inside.cls", other / "to-inside.cls");
  fs::create_symlink(other / "outside.cls", out / "to-outside.cls");
  // A linked folder is spelled differently from the output folder, so comparing path text would
  // miss it.
  fs::create_symlink(out, dir / "out-link");
  // Two links deep: chain.cls leads to to-inside.cls, which leads to inside.cls, so one step of
  // link following would not reach the output folder.
  fs::create_symlink(other / "to-inside.cls", dir / "chain.cls");

  struct Case {
    // A missing file still counts by its parent folder.
    fs::path file;
    bool found;
  } cases[] = {
      {out / "inside.cls", true},          {other / "outside.cls", false},
      {other / "to-inside.cls", true},     {out / "to-outside.cls", true},
      {dir / "out-link/inside.cls", true}, {other / "../out/inside.cls", true},
      {dir / "chain.cls", true},           {out / "missing.cls", true},
      {other / "missing.cls", false},      {fs::relative(out / "inside.cls"), true},
      {fs::relative(other / "to-inside.cls"), true}, {fs::relative(other / "outside.cls"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    // Beside files of another folder, so that each folder is compared once.
    const std::vector<ProtectedInput> inputs{{(other / "outside.cls").string(), "first"},
                                             {c.file.string(), "the one"}};
    // An empty What means no match; "first" would mean the file outside was wrongly matched.
    EXPECT_EQ(FindInputIn(out.string(), inputs).What, c.found ? "the one" : "");
  }
}

}  // namespace
