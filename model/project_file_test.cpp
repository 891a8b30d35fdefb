/*
 * Writes small project files to a temporary folder, loads them and checks what can be asked for
 * afterwards: the modules in file order, their paths, and values by key. The files must be written
 * before Load, since later lookups use what Load kept. Names and files come back as views into
 * texts the ProjectFile owns, so they are used while it lives.
 */
#include "model/project_file.h"

#include <gtest/gtest.h>

#include "components/path_tools.h"
#include "temp_dir.h"

using namespace quorvex;

namespace {

using quorvex_test::TempDir;
using quorvex_test::WriteFile;

// The file keeps only the modules of its module lines, yet Value still
// finds every line as it is written, the module lines' keys included.
TEST(ProjectFile, ValuesAndModulesOfOneReading) {
  TempDir dir;
  // "CB" and "CB.cls" both begin the file "CB.cls", so the name is stored as part of it; "CBX"
  // does not and is stored apart. "ClassName=" is no module line, because the key looked for
  // includes the equals sign.
  WriteFile(dir / "P.vbp",
            "Type=OleDll\r\n"
            "Class=CA; CA.cls\r\n"
            "Module=MA; MA.bas\r\n"
            "class=CB; CB.cls\r\n"
            "Class=CB.cls; CB.cls\r\n"
            "Class=CBX; CB.cls\r\n"
            "UserControl=Ctl.ctl\r\n"
            "Title=\"First\"\r\n"
            "Title=\"Second\"\r\n"
            "ClassName=  spaced  \r\n"
            "Name=\"Lib\"\r\n");
  ProjectFile file;
  ASSERT_TRUE(file.Load(dir / "P.vbp"));
  std::vector<std::string> modules;
  for (size_t k = 0; k < file.Modules().size(); ++k) {
    const ProjectModule& m = file.Modules()[k];
    modules.push_back(std::string(KindName(m.kind)) + ":" + std::string(file.NameOf(k)) + ":" +
                      std::string(file.WrittenOf(k)) + ":" + std::to_string(m.line));
  }
  EXPECT_EQ(modules,
            (std::vector<std::string>{"Class:CA:CA.cls:2", "Module:MA:MA.bas:3", "Class:CB:CB.cls:4",
                                      "Class:CB.cls:CB.cls:5", "Class:CBX:CB.cls:6", "UserControl::Ctl.ctl:7"}));
  // A key must end right at the equals sign: "Titl" has 4 letters but the sign in "Title=" is at
  // index 5, so nothing is found.
  const std::vector<std::pair<std::string, std::optional<std::string>>> values = {
      {"Type", "OleDll"},      {"title", "\"First\""},         {"ClassName", "spaced"},
      {"Class", "CA; CA.cls"}, {"MODULE", "MA; MA.bas"},       {"UserControl", "Ctl.ctl"},
      {"Name", "\"Lib\""},     {"PropertyPage", std::nullopt}, {"Titl", std::nullopt},
  };
  for (const auto& [key, value] : values) EXPECT_EQ(file.Value(key), value) << key;
}

// A module's path is its file resolved against the project's folder,
// whether it is the folder and the file as written or was found otherwise.
TEST(ProjectFile, ModulePathsAsResolved) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "src");
  WriteFile(dir / "src/Shape.cls", "x");
  WriteFile(dir / "P.vbp",
            "Class=CA; src\\Shape.cls\r\n"
            "Class=SRC; SRC/shape.CLS\r\n"
            "Class=CC; Plain.cls\r\n"
            "Class=CD;\r\n");
  ProjectFile file;
  ASSERT_TRUE(file.Load(dir / "P.vbp"));
  const std::string folder = dir.str();
  ASSERT_EQ(file.Modules().size(), 4u);
  for (size_t m = 0; m < 3; ++m)
    EXPECT_EQ(file.PathOf(m), PathTools::ResolvePath(std::string(file.WrittenOf(m)), folder)) << m;
  EXPECT_EQ(file.NameOf(1), "SRC");
  EXPECT_EQ(file.WrittenOf(1), "SRC/shape.CLS");
  // A class line with nothing after its semicolon still counts as a module, only without a path.
  // Index 4 is one past the last module.
  EXPECT_EQ(file.PathOf(3), "");
  EXPECT_EQ(file.PathOf(4), "");
}

TEST(ProjectFile, AFileThatCannotBeReadHoldsNothing) {
  TempDir dir;
  ProjectFile file;
  std::string why;
  EXPECT_FALSE(file.Load(dir / "none.vbp", &why));
  EXPECT_FALSE(why.empty());
  EXPECT_TRUE(file.Modules().empty());
  EXPECT_EQ(file.Value("Type"), std::nullopt);
}

}  // namespace
