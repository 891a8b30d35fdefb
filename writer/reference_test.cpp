// Whole runs that use the reference features: the run's properties (links,
// anchors, declaring classes, type links), the listing steps, file-named
// sections, and the distinct name of a class named like its project.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_progress.h"
#include "temp_dir.h"
#include "vb_fixtures.h"
#include "writer/template_writer.h"

using namespace quorvex;

namespace {

using quorvex_test::ClassText;
using quorvex_test::CrLf;
using quorvex_test::FakeProgress;
using quorvex_test::ReadFile;
using quorvex_test::TempDir;
using quorvex_test::WriteFile;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

Lines SplitLines(const std::string& text) {
  Lines lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// Project "Lib" (library name "LibName") of classes in this order: Zeta, Lib
// (named like the project), alpha, Hidden (private), Alpha2.
class Reference : public ::testing::Test {
 protected:
  Reference() {
    WriteFile(src / "Lib.vbp", CrLf({"Type=OleDll", "Class=Zeta; Zeta.cls", "Class=Lib; Lib.cls",
                                     "Class=alpha; alpha.cls", "Class=Hidden; Hidden.cls", "Class=Alpha2; Alpha2.cls",
                                     "Title=\"Lib\"", "Name=\"LibName\""}));
    WriteFile(src / "Zeta.cls",
              ClassText("Zeta", CrLf({"Public Enum Color", "    Red", "End Enum", "Public Event Done()",
                                      "Public Sub Run()", "End Sub", "Public Property Get Size() As Long",
                                      "End Property", "Public Function Make() As Lib", "End Function"})));
    WriteFile(src / "Lib.cls", ClassText("Lib", CrLf({"Attribute VB_Description = \"First. Second.\""})));
    WriteFile(src / "alpha.cls",
              ClassText("alpha", CrLf({"Public Type Pt", "    X As Long", "    Near As Zeta", "End Type",
                                       "Public Function F(ByVal a As LibName.Zeta, b() As Pt, c As Lib.Color, "
                                       "d As Other.Zeta, e As Long) As Pt()",
                                       "End Function"})));
    WriteFile(src / "Hidden.cls", CrLf({"VERSION 1.0 CLASS", "BEGIN", "  MultiUse = -1  'True", "END",
                                        "Attribute VB_Name = \"Hidden\"", "Attribute VB_Exposed = False"}));
    WriteFile(src / "Alpha2.cls", ClassText("Alpha2", ""));
    options.outputFolder = out.str();
  }
  // Runs `lines` as the template; the warnings of the run are kept.
  void Run(std::initializer_list<std::string_view> lines, RunGroups groups = {}) {
    WriteFile(src / "t.qvt", CrLf(lines));
    CTemplateWriter writer(host, options);
    auto sink = std::make_shared<Diagnostics>();
    writer.ShareDiagnostics(sink);
    ASSERT_TRUE(writer.LoadTemplate(src / "t.qvt"));
    writer.Run(src / "Lib.vbp", groups);
    warnings.clear();
    for (const Diagnostic& d : sink->Warnings()) warnings.push_back(d.text);
    files = writer.Summary().files;
  }
  Lines Read(const std::string& name) { return SplitLines(ReadFile(out / name)); }

  TempDir src, out;
  FakeProgress host;
  WriterOptions options;
  Lines warnings, files;
};

TEST_F(Reference, ListingStepsWalkInNameOrderWithLinksToTheFilesWritten) {
  Run({"#StartProject", "index $IndexFile%", "@IndexClass", "class $Name% $Link% [$Summary%]", "@IndexStructure",
       "structure $Name% $Link% by $DeclaringClass% $DeclaringClassLink%", "@IndexEnum",
       "enum $Name% $Link% by $DeclaringClass%", "#StartClass", "page $Name%"});
  // Letter case ignored in the order; the private class is not documented.
  EXPECT_EQ(Read("Lib.htm"), (Lines{"index Lib.htm", "class alpha alpha.htm []", "class Alpha2 Alpha2.htm []",
                                    "class Lib Lib-2.htm [First.]", "class Zeta Zeta.htm []",
                                    "structure Pt Lib.htm#type-Pt by alpha alpha.htm",
                                    "enum Color Lib.htm#enum-Color by Zeta"}));
  EXPECT_EQ(Read("Lib-2.htm"), Lines{"page Lib"});
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "project \"Lib\" and class \"Lib\" would write the same file; class \"Lib\" is written to "
                         "\"Lib-2.htm\"");
}

// The run's properties answer to their names in any letter case; a name
// that only looks like one (a letter short, a dotless i) is none.
// A file name that holds its item's name with more than a short tail
// after it (a long extension) keeps the name apart: listings and links
// read the same.
TEST_F(Reference, ListingsReadNamesTheirFilesDoNotHold) {
  const std::string ext(300, 'x');
  options.extension = "." + ext;
  Run({"#StartProject > list.txt", "list", "@IndexClass > list.txt", "$Name% $OutputFile%",
       "@IndexStructure > list.txt", "$Name% $OutputFile% by $DeclaringClass%"});
  EXPECT_EQ(Read("list.txt"), (Lines{"list", "alpha alpha." + ext, "Alpha2 Alpha2." + ext, "Lib Lib." + ext,
                                     "Zeta Zeta." + ext, "Pt Pt." + ext + " by alpha"}));
}

// Without the classes' group a declaring class has no entry: its name is
// kept by the index all the same, and it links nowhere.
TEST_F(Reference, DeclaringClassesAreNamedWhenClassesAreLeftOut) {
  Run({"#StartProject", "index", "@IndexStructure", "$Name% by $DeclaringClass% [$DeclaringClassLink%]", "@IndexEnum",
       "$Name% by $DeclaringClass%"},
      RunGroups{false, true, true});
  EXPECT_EQ(Read("Lib.htm"), (Lines{"index", "Pt by alpha []", "Color by Zeta"}));
}

TEST_F(Reference, RunPropertiesAnswerInAnyLetterCase) {
  Run({"#StartProject", "$PROJECTTITLE% $indexlink% $eXtEnSiOn% $itemKIND% $Position%", "[$ProjectTitl%]",
       "[$ProjectT\u0131tle%]", "@StartClass", "$OUTPUTFILE% $anchor% $ClassCount%"});
  // The classes write into the project's file: it is the file of each.
  EXPECT_EQ(Read("Lib.htm"), (Lines{"Lib Lib.htm .htm project 1", "", "", "Lib.htm class-Zeta 4",
                                    "Lib.htm class-Lib 4", "Lib.htm class-alpha 4", "Lib.htm class-Alpha2 4"}));
}

TEST_F(Reference, TypesThatNameProjectItemsLink) {
  options.extension = ".html";
  Run({"#StartProject", "index", "@StartMember", "member $Name% $ReturnTypeName% [$TypeKind%] [$TypeLink%]",
       "@Parameter", "param $Name% $TypeName% [$TypeKind%] [$TypeLink%]", "@Element",
       "element $Name% [$TypeKind%] [$TypeLink%]", "#StartClass", "page", "#StartStructure", "type"});
  EXPECT_EQ(Read("Zeta.html"), (Lines{"page", "member Done  [] []", "member Run  [] []", "member Size Long [] []",
                                      "member Make Lib [class] [Lib-2.html]"}));
  EXPECT_EQ(Read("alpha.html"),
            (Lines{"page", "member F Pt() [structure] [Pt.html]",
                   "param a LibName.Zeta [class] [Zeta.html]",      // qualified with the library's name
                   "param b Pt() [structure] [Pt.html]",
                   "param c Lib.Color [enumeration] [Lib.html#enum-Color]",  // and with the project's title
                   "param d Other.Zeta [] []", "param e Long [] []"}));
  EXPECT_EQ(Read("Pt.html"), (Lines{"type", "element X [] []", "element Near [class] [Zeta.html]"}));
}

// Type links are kept per type text: asked again, each text answers as it
// did the first time, whether it is an item's name as written or not.
TEST_F(Reference, TypeLinksAnswerAlikeWhenAskedAgain) {
  std::string members;
  int n = 0;
  for (const char* type : {"Zeta", "zeta", "Zeta", "Pt", "Pt", "Lib", "Lib", "Long", "Long", "zeta"})
    members += "Public Function F" + std::to_string(n++) + "() As " + type + "\r\nEnd Function\r\n";
  WriteFile(src / "Alpha2.cls", ClassText("Alpha2", members));
  Run({"#StartProject", "index", "@StartMember", "$Name% [$TypeLink%]", "#StartClass", "page"});
  EXPECT_EQ(Read("Alpha2.htm"),
            (Lines{"page", "F0 [Zeta.htm]", "F1 [Zeta.htm]", "F2 [Zeta.htm]", "F3 [Lib.htm#type-Pt]",
                   "F4 [Lib.htm#type-Pt]", "F5 [Lib-2.htm]", "F6 [Lib-2.htm]", "F7 []", "F8 []", "F9 [Zeta.htm]"}));
}

TEST_F(Reference, TheClassSummaryListsMembersByKindAndTheTypesItDeclares) {
  Run({"#StartProject", "index", "#StartClass", "class $Name%", "@IndexMember", "row $ItemKind% $Name% $Link% $Position%",
       "@DeclaredEnum", "declares $Name% $Link%", "@StartMember", "$Position=1?end of summary%",
       "detail $Anchor% of $Owner%", "#EndClass", "members $MemberCount%"});
  EXPECT_EQ(Read("Zeta.htm"), (Lines{"class Zeta", "row property Size Zeta.htm#Size 1",
                                     "row function Make Zeta.htm#Make 2", "row sub Run Zeta.htm#Run 3",
                                     "row event Done Zeta.htm#Done 4", "declares Color Lib.htm#enum-Color",
                                     "end of summary", "detail Done of Zeta", "", "detail Run of Zeta", "",
                                     "detail Size of Zeta", "", "detail Make of Zeta", "members 4"}));
  EXPECT_EQ(Read("Alpha2.htm"), (Lines{"class Alpha2", "members 0"}));
}

TEST_F(Reference, FileNamedSectionsWriteBesideTheLevelFiles) {
  WriteFile(src / "Lib.cls", ClassText("Lib", CrLf({"Attribute VB_Description = \"Say 'hi' \\ </script>\""})));
  Run({"#StartProject > s.js", "var x = [", "@StartClass > s.js", "[\"$Name%\", \"$Description%\", \"$Link%\"],",
       "@StartClass > s.js", "// second section of one step", "@EndProject > s.js", "];", "#StartClass",
       "page $Description%", "#EndProject", "end $Encoding%"});
  const Lines js = Read("s.js");
  ASSERT_EQ(js.size(), 10u);
  EXPECT_EQ(js[0], "var x = [");
  EXPECT_EQ(js[3], "[\"Lib\", \"Say \\'hi\\' \\\\ \\u003c/script>\", \"Lib.htm\"],");
  EXPECT_EQ(js[4], "// second section of one step");
  EXPECT_EQ(js[9], "];");
  // The index claims its file at its first section, EndProject: after the class.
  EXPECT_EQ(Read("Lib.htm"), Lines{"page Say 'hi' \\ &lt;/script&gt;"});
  EXPECT_EQ(Read("Lib-2.htm"), Lines{"end UTF-8"});
  EXPECT_EQ(files.front(), out / "s.js");
}

TEST_F(Reference, ANamedFileTakesPrecedenceOverAnItemOfItsName) {
  Run({"#StartProject > Zeta.htm", "named", "#StartClass", "page $Name% $Link%"});
  EXPECT_EQ(Read("Zeta.htm"), Lines{"named"});
  EXPECT_EQ(Read("Zeta-2.htm"), Lines{"page Zeta Zeta-2.htm"});
}

TEST_F(Reference, ANamedFileNeverLeavesTheFolderNorWritesItsMarker) {
  WriteFile(out / ".quorvex", "");
  WriteFile(src / "t.qvt", CrLf({"#StartProject > ../up.js", "a", "@StartProject > .QUORVEX", "b"}));
  CTemplateWriter writer(host, options);
  ASSERT_TRUE(writer.LoadTemplate(src / "t.qvt"));
  writer.Run(src / "Lib.vbp", RunGroups{});
  EXPECT_EQ(ReadFile(out / ".._up.js"), "a\r\n");
  EXPECT_EQ(ReadFile(out / ".quorvex"), "");
  ASSERT_EQ(writer.Summary().losses.size(), 1u);
  EXPECT_EQ(writer.Summary().losses[0].section, "StartProject");
}

TEST_F(Reference, TheEncodingIsNamedAsDocumentsDeclareIt) {
  for (const auto& [given, declared] : std::vector<std::pair<std::string, std::string>>{
           {"", "UTF-8"}, {"utf8", "UTF-8"}, {"iso-8859-1", "ISO-8859-1"}, {"WINDOWS-1252//TRANSLIT", "WINDOWS-1252"}}) {
    options.encoding = given;
    options.outputFolder = out / ("run" + std::to_string(given.size()));
    fs::create_directories(options.outputFolder);
    Run({"#StartProject", "$Encoding% $Extension%"});
    EXPECT_EQ(SplitLines(ReadFile(fs::path(options.outputFolder) / "Lib.htm")), Lines{declared + " .htm"}) << given;
  }
}

}  // namespace
