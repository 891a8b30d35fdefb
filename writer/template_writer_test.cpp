// Whole runs of CTemplateWriter on a small project written by the test: the
// callbacks' status texts, objects, item names and levels, the summary, and
// byte-identical output from identical inputs; each with one job and with
// two, which write behind.

#include "writer/template_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "fake_progress.h"
#include "temp_dir.h"

using namespace quorvex;

namespace {

using quorvex_test::CrLf;
using quorvex_test::FakeProgress;
using quorvex_test::ReadFile;
using quorvex_test::TempDir;
using quorvex_test::WriteFile;
using Log = std::vector<std::string>;
namespace fs = std::filesystem;

// Each test gets a fresh fixture with its own folders, host and options, so no run sees the files
// of another. The parameter is the number of jobs: a test states one expectation, and both ways of
// writing must meet it.
class WriterRun : public ::testing::TestWithParam<int> {
 protected:
  // One object of each kind the writer walks: a class with one member and one parameter, a
  // structure with one element, an enum with one constant. The tests count on this, and on the
  // description, whose markup shows escaping and whose $Name% shows whether an inserted value is
  // expanded again.
  WriterRun() {
    WriteFile(src / "Lib.vbp", CrLf({"Type=OleDll", "Class=A; A.cls", "Title=\"Lib\""}));
    WriteFile(src / "A.cls",
              CrLf({"VERSION 1.0 CLASS", "BEGIN", "  MultiUse = -1  'True", "END", "Attribute VB_Name = \"A\"",
                    "Attribute VB_Creatable = True", "Attribute VB_Exposed = True",
                    "Attribute VB_Description = \"Uses <b> & 100% of $Name%\"",
                    "Public Function F(ByVal x As Long) As Long", "End Function", "Public Type Pt", "    X As Long",
                    "End Type", "Public Enum Color", "    Red", "End Enum"}));
    options.outputFolder = out.str();
    options.jobs = GetParam();
  }
  void WriteTemplate(std::initializer_list<std::string_view> lines) { WriteFile(src / "t.qvt", CrLf(lines)); }

  TempDir src, out;
  FakeProgress host;
  WriterOptions options;
};

// Every section writes which object it got into the project's file.
const std::initializer_list<std::string_view> kTrace = {
    "#StartProject", "StartProject $Name%",   "@StartClasses", "StartClasses [$Name%] $Name~*?object:none%",
    "@StartClass",   "StartClass $Name% $Instancing% $Description%",
    "@StartMember",  "StartMember $Name%",   "@Parameter",    "Parameter $Name%",
    "@EndMember",    "EndMember $Name%",     "@EndClass",     "EndClass $Name%",
    "@EndClasses",   "EndClasses $Name%",    "@StartStructures", "StartStructures $Name%",
    "@StartStructure", "StartStructure $Name%", "@Element",   "Element $Name% $TypeName%",
    "@EndStructure", "EndStructure $Name%",  "@EndStructures", "EndStructures $Name%",
    "@StartEnums",   "StartEnums $Name%",    "@StartEnum",    "StartEnum $Name%",
    "@Constant",     "Constant $Name% $Value%", "@EndEnum",   "EndEnum $Name%",
    "@EndEnums",     "EndEnums $Name%",      "@EndProject",   "EndProject $Name%"};

// The head with # opens Lib.htm and the @ heads write on in it, so the file's lines show the order
// of the callbacks.
TEST_P(WriterRun, EachCallbackWritesItsSectionWithItsObject) {
  WriteTemplate(kTrace);
  CTemplateWriter writer(host, options);
  ASSERT_TRUE(writer.LoadTemplate(src / "t.qvt"));
  writer.Run(src / "Lib.vbp", RunGroups{});
  EXPECT_FALSE(writer.IsOutputFileOpen());
  // Read as soon as Run returns, so with two jobs the writes left behind must be done by then.
  // StartClasses comes out as a blank line, without even its literal words, while EndClasses gets
  // the project. The description's angle brackets and ampersand are escaped, yet its $Name% stays
  // as it is. Red has no value in the source and gets 0.
  EXPECT_EQ(ReadFile(out / "Lib.htm"),
            CrLf({"StartProject Lib", "", "StartClass A 5 Uses &lt;b&gt; &amp; 100% of $Name%", "StartMember F",
                  "Parameter x", "EndMember F", "EndClass A", "EndClasses Lib", "StartStructures Lib",
                  "StartStructure Pt", "Element X Long", "EndStructure Pt", "EndStructures Lib", "StartEnums Lib",
                  "StartEnum Color", "Constant Red 0", "EndEnum Color", "EndEnums Lib", "EndProject Lib"}));
  const WriterSummary& s = writer.Summary();
  EXPECT_EQ(s.files, Log{out / "Lib.htm"});
  EXPECT_EQ(s.classes, 1);
  EXPECT_EQ(s.members, 1);
  EXPECT_EQ(s.structures, 1);
  EXPECT_EQ(s.enums, 1);
  EXPECT_TRUE(s.losses.empty());
}

// The template has a section for StartProject alone, so the log shows that callbacks without a
// section still report.
TEST_P(WriterRun, StatusTextsAndPendingMessagesInEveryCallback) {
  WriteTemplate({"#StartProject", "x"});
  CTemplateWriter writer(host, options);
  ASSERT_TRUE(writer.LoadTemplate(src / "t.qvt"));
  writer.Run(src / "Lib.vbp", RunGroups{});
  // The order is exact: a callback sets its texts first and lets messages through after. End
  // callbacks clear the boxes of their level with an empty text: EndMember box 3, EndClass box 2,
  // EndStructure and EndEnum both. The log is the same with two jobs, so writing behind must not
  // move or drop a status.
  EXPECT_EQ(host.log, (Log{"Status=Documenting: Lib", "pending",
                           "Status=Documenting classes ... ", "pending",
                           "Status2=A", "Percent=Class 1 of 1", "pending",
                           "Status3=F", "pending",
                           "pending",  // Parameter shows nothing
                           "Status3=", "pending",
                           "Status2=", "pending",
                           "Status=Finished classes", "pending",
                           "Status=Documenting structures ... ", "pending",
                           "pending",  // the walker's, before each structure
                           "Status2=Pt", "pending",
                           "Status3=X", "pending",
                           "Status2=", "Status3=", "pending",
                           "Status=Finished structures", "pending",
                           "Status=Documenting enums ... ", "pending",
                           "Status2=Color", "pending",
                           "Status3=Red", "pending",
                           "Status2=", "Status3=", "pending",
                           "Status=Finished enums", "pending",
                           "Status=Finished project: Lib", "Percent=", "pending"}));
}

TEST_P(WriterRun, GroupFilesAreNamedAfterTheProject) {
  // StartClass stands after StartEnums here, yet A.txt is second in the summary: files are listed
  // in the order of the walk, not of the template's sections.
  WriteTemplate({"#StartClasses", "classes", "#StartStructures", "structures", "#StartEnums", "enums", "#StartClass",
                 "class $Name%", "#EndProject", "end"});
  options.extension = "txt";
  CTemplateWriter writer(host, options);
  ASSERT_TRUE(writer.LoadTemplate(src / "t.qvt"));
  writer.Run(src / "Lib.vbp", RunGroups{});
  // A group's file is the project's name, the group's and the extension: Lib + Classes + .txt.
  // EndProject's file has the bare project name.
  EXPECT_EQ(writer.Summary().files,
            (Log{out / "LibClasses.txt", out / "A.txt", out / "LibStructures.txt", out / "LibEnums.txt", out / "Lib.txt"}));
  EXPECT_EQ(ReadFile(out / "LibEnums.txt"), "enums\r\n");
}

TEST_P(WriterRun, IdenticalInputsGiveIdenticalBytes) {
  WriteTemplate(kTrace);
  TempDir second;
  FakeProgress other;
  WriterOptions secondOptions = options;
  secondOptions.outputFolder = second.str();
  // Both writers exist and have loaded before either runs, so state shared between them could show
  // as a difference.
  CTemplateWriter a(host, options), b(other, secondOptions);
  ASSERT_TRUE(a.LoadTemplate(src / "t.qvt"));
  ASSERT_TRUE(b.LoadTemplate(src / "t.qvt"));
  a.Run(src / "Lib.vbp", RunGroups{});
  b.Run(src / "Lib.vbp", RunGroups{});
  // Two empty texts would compare equal, so the first must hold something.
  EXPECT_FALSE(ReadFile(out / "Lib.htm").empty());
  EXPECT_EQ(ReadFile(out / "Lib.htm"), ReadFile(second / "Lib.htm"));
}

// The listing of classes reads the comments of those without a description
// from their files, ahead of it when there are jobs; the summaries and each
// page's Implements and comment are the same either way.
TEST_P(WriterRun, AListingOfClassesSummarisesEachFromItsFile) {
  std::string vbp = "Type=OleDll\r\n";
  // These are out of alphabetical order, while the listing below is expected in it.
  for (const std::string name : {"Delta", "Bravo", "Echo", "Alpha", "Charlie"}) {
    std::vector<std::string> lines{"VERSION 1.0 CLASS", "Attribute VB_Name = \"" + name + "\"",
                                   "Attribute VB_Exposed = True", "' " + name + " does one thing. Then more."};
    // Goes in before the comment line, which is at index 3, to stay among the attributes. Echo's
    // summary then comes from the description, while its $Comment% still comes from the comment
    // line.
    if (name == "Echo") lines.insert(lines.begin() + 3, "Attribute VB_Description = \"Echo, described.\"");
    // Bravo implements nothing, so $Implements% is empty there and its page starts with the space
    // that followed it.
    if (name != "Bravo") lines.push_back("Implements I" + name);
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    WriteFile(src / (name + ".cls"), text);
    vbp += "Class=" + name + "; " + name + ".cls\r\n";
  }
  // Replaces the fixture's project. A.cls stays in the folder but is no longer named, so it must
  // not be listed.
  WriteFile(src / "Lib.vbp", vbp);
  WriteTemplate({"#StartProject", "Lib", "@IndexClass", "$Name%: $Summary%", "#StartClass", "$Implements% $Comment%"});
  CTemplateWriter writer(host, options);
  ASSERT_TRUE(writer.LoadTemplate(src / "t.qvt"));
  writer.Run(src / "Lib.vbp", RunGroups{});
  EXPECT_EQ(ReadFile(out / "Lib.htm"),
            CrLf({"Lib", "Alpha: Alpha does one thing.", "Bravo: Bravo does one thing.",
                  "Charlie: Charlie does one thing.", "Delta: Delta does one thing.", "Echo: Echo, described."}));
  EXPECT_EQ(ReadFile(out / "Bravo.htm"), CrLf({" Bravo does one thing. Then more."}));
  EXPECT_EQ(ReadFile(out / "Echo.htm"), CrLf({"IEcho Echo does one thing. Then more."}));
}

// A writer keeps what it made of a template's sections between its runs;
// loading another template, or other settings, must never write the old.
TEST_P(WriterRun, ALaterTemplateOrSettingReplacesTheSectionsOfTheLastRun) {
  CTemplateWriter writer(host, options);
  WriteTemplate({"#StartProject", "one $Name%", "@StartClass > side.json", "\"$Description%\""});
  ASSERT_TRUE(writer.LoadTemplate(src / "t.qvt"));
  writer.Run(src / "Lib.vbp", RunGroups{});
  EXPECT_EQ(ReadFile(out / "Lib.htm"), CrLf({"one Lib"}));

  // The same path and the same callbacks as before, with other text and another side file, so a
  // section kept by either would show.
  WriteTemplate({"@StartProject", "two $Name%", "@StartClass > side.txt", "$Description%"});
  ASSERT_TRUE(writer.LoadTemplate(src / "t.qvt"));
  TempDir second;
  WriterOptions later = options;
  later.outputFolder = second.str();
  later.extension = "txt";
  // Comes after the load, so sections made for the earlier extension must not be used for the new
  // one.
  writer.SetOptions(later);
  writer.Run(src / "Lib.vbp", RunGroups{});
  EXPECT_EQ(ReadFile(second / "Lib.txt"), CrLf({"two Lib"}));
  // The side file takes its own extension's escaping: none for ".txt".
  EXPECT_EQ(ReadFile(second / "side.txt"), CrLf({"Uses <b> & 100% of $Name%"}));
  EXPECT_FALSE(fs::exists(second / "side.json"));
}

// A host whose status boxes and message processing fail.
class FailingHost : public FakeProgress {
 public:
  void SetStatus(StatusBox, const std::string&) override { throw std::runtime_error("status"); }
  void ProcessPendingMessages() override { throw std::runtime_error("messages"); }
};

// An exception that left Run would fail the test. The structure section also covers the message
// step the walker takes itself before each structure.
TEST_P(WriterRun, AFailingStatusOrMessageStepStillWritesTheSection) {
  WriteTemplate({"#StartProject", "p $Name%", "@StartStructure", "s $Name%", "@EndProject", "e"});
  FailingHost failing;
  CTemplateWriter writer(failing, options);
  ASSERT_TRUE(writer.LoadTemplate(src / "t.qvt"));
  writer.Run(src / "Lib.vbp", RunGroups{});
  EXPECT_EQ(ReadFile(out / "Lib.htm"), CrLf({"p Lib", "s Pt", "e"}));
}

TEST_P(WriterRun, TemplatesThatYieldNoLines) {
  CTemplateWriter writer(host, options);
  EXPECT_FALSE(writer.LoadTemplate(src / "missing.qvt"));
  WriteFile(src / "empty.qvt", "");
  // A failed load does not spoil the writer: the same one goes on to load t.qvt and run.
  EXPECT_FALSE(writer.LoadTemplate(src / "empty.qvt"));
  // A template without heads opens no file.
  WriteTemplate({"no heads here"});
  EXPECT_TRUE(writer.LoadTemplate(src / "t.qvt"));
  writer.Run(src / "Lib.vbp", RunGroups{});
  EXPECT_TRUE(writer.Summary().files.empty());
  // The walk goes on without any section, so the class is still counted.
  EXPECT_EQ(writer.Summary().classes, 1);
}

// Runs each TEST_P above with GetParam() as 1 and as 2; a new TEST_P of this suite is taken in
// without a change here.
INSTANTIATE_TEST_SUITE_P(Jobs, WriterRun, ::testing::Values(1, 2));

}  // namespace
