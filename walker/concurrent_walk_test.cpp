// Separate walkers on separate threads at once. Built with
// QUORVEX_SANITIZE_THREAD=ON, ThreadSanitizer checks that they share no
// mutable state; in any build the walks must see what one walk alone sees.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "model/class_module.h"
#include "model/enumeration.h"
#include "model/member.h"
#include "model/parameter.h"
#include "model/project.h"
#include "model/structure.h"
#include "temp_dir.h"
#include "walker/lib_walker.h"

using namespace quorvex;

namespace {

// Writes each item with its parent and position, so that a walk that reads
// another thread's data or position gives another text.
class Transcript : public CLibUser {
 public:
  std::string text;
  bool peek = false;  // each class also reads another class's file, out of the walk's order
  std::optional<size_t> linesBudget;  // the bytes of item lines the project's blocks may keep

  void StartProject(const std::shared_ptr<CProject>& p) override {
    if (linesBudget) p->SetKeptLinesBudget(*linesBudget);
  }

  bool StartClass(const std::shared_ptr<CClass>& c) override {
    text += c->Name() + "@" + std::to_string(c->Line()) + " " + c->Implements() + " '" + c->Comment() + "\n";
    if (peek) {
      auto classes = c->Project()->Classes();
      const auto other = classes->Item(classes->Count() - 10);
      // Its members too, out of order, while a thread may be reading the same file for the walk.
      other->Members()->Refresh();
      text += " peeks " + other->Name() + " " + other->Implements() + " " +
              std::to_string(other->Members()->Count()) + "\n";
    }
    return false;
  }
  bool StartMember(const std::shared_ptr<CMember>& m) override {
    text += " " + m->Class()->Name() + "." + m->Signature() + "@" + std::to_string(m->Line()) + "\n";
    return false;
  }
  bool Parameter(const std::shared_ptr<CParameter>& p) override {
    text += "  " + p->Member()->Name() + ":" + p->Name() + "\n";
    return false;
  }
  bool StartStructure(const std::shared_ptr<CStructure>& s) override {
    text += s->Name() + "@" + s->File() + ":" + std::to_string(s->Line()) + "\n";
    return false;
  }
  bool Element(const std::shared_ptr<CElement>& e) override {
    text += " " + e->Structure()->Name() + "." + e->Signature() + " " + e->TypeName() + "@" +
            std::to_string(e->Line()) + "\n";
    return false;
  }
  bool StartEnum(const std::shared_ptr<CEnum>& e) override {
    text += e->Name() + "@" + e->File() + ":" + std::to_string(e->Line()) + "\n";
    return false;
  }
  bool Constant(const std::shared_ptr<CConstant>& c) override {
    text += " " + c->Enum()->Name() + "." + c->Name() + "=" + std::to_string(c->Value()) +
            (c->ValueKnown() ? "" : "?") + "@" + std::to_string(c->Line()) + "\n";
    return false;
  }
};

// The transcript of one walk followed by its warnings.
std::string WalkOnce(const std::string& projectFile, int jobs = 1, bool peek = false,
                     std::optional<size_t> linesBudget = std::nullopt) {
  Transcript t;
  t.peek = peek;
  t.linesBudget = linesBudget;
  CLibWalker walker;
  walker.SetJobs(jobs);
  walker.Create(t, projectFile, true, true, true);
  for (const Diagnostic& d : walker.Warnings()) t.text += d.Format() + "\n";
  return t.text;
}

TEST(ConcurrentWalk, EightWalksAtOnceSeeWhatOneWalkSees) {
  const char* root = std::getenv("QUORVEX_SOURCE_DIR");
  ASSERT_NE(root, nullptr) << "ctest sets QUORVEX_SOURCE_DIR";
  // The example project, and one that names class files of two folders in
  // other letter case and a missing one, so that every walk lists folders
  // (the lookup index is rebuilt at each change of folder) and warns.
  quorvex_test::TempDir dir;
  const std::string shapes = std::string(root) + "/examples/shapes/";
  quorvex_test::WriteFile(dir / "Local.cls", quorvex_test::ReadFile(shapes + "Palette.cls"));
  quorvex_test::WriteFile(dir / "Mixed.vbp", "Class=Shape; " + shapes + "SHAPE.cls\r\nClass=Local; local.CLS\r\n" +
                                                 "Class=Gone; " + shapes + "Gone.cls\r\nClass=Canvas; " + shapes +
                                                 "canvas.CLS\r\n");
  const std::vector<std::string> projects{shapes + "Shapes.vbp", dir / "Mixed.vbp"};
  std::vector<std::string> expected;
  for (const auto& p : projects) expected.push_back(WalkOnce(p));
  ASSERT_NE(expected[0].find(" Shape."), std::string::npos) << expected[0];
  ASSERT_NE(expected[1].find("Gone.cls"), std::string::npos) << expected[1];
  ASSERT_NE(expected[1].find("\nCanvas@"), std::string::npos) << expected[1];

  std::vector<std::string> seen(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&, i] {
      for (int round = 0; round < 5; ++round) seen[i] += WalkOnce(projects[(i + round) % 2]);
    });
  for (auto& t : threads) t.join();
  for (size_t i = 0; i < seen.size(); ++i) {
    std::string want;
    for (int round = 0; round < 5; ++round) want += expected[(i + round) % 2];
    EXPECT_EQ(seen[i], want) << "thread " << i;
  }
}

// Read-ahead threads read the class files while the walk writes: the walk
// must see what a serial walk sees, warnings and their order included, with
// files missing, named twice, private, and warning from their #If lines.
TEST(ConcurrentWalk, ReadAheadWalksSeeWhatTheSerialWalkSees) {
  quorvex_test::TempDir dir;
  std::string vbp = "Type=OleDll\r\nName=Lib\r\n";
  for (int i = 0; i < 40; ++i) {
    const std::string name = "C" + std::to_string(i);
    std::string text = "VERSION 1.0 CLASS\r\nAttribute VB_Name = \"" + name +
                       "\"\r\nAttribute VB_Exposed = " + (i % 7 == 3 ? "False" : "True") + "\r\n";
    text += "' About " + name + ".\r\n";
    if (i % 5 == 0) text += "Implements IThing" + std::to_string(i) + "\r\n";
    if (i % 5 == 0) text += "#If Unknown And Wrong( Then\r\nPublic Sub OnlyIf()\r\nEnd Sub\r\n#End If\r\n";
    text += "Public Function F" + std::to_string(i) + "(ByVal x As Long) As Long\r\nEnd Function\r\n";
    if (i % 4 == 0) text += "Public Enum E" + std::to_string(i) + "\r\n  A = Missing" + std::to_string(i) + "\r\nEnd Enum\r\n";
    if (i % 3 == 0) text += "Public Type T" + std::to_string(i) + "\r\n  X As Long\r\n  Y(1 To 3) As Byte\r\nEnd Type\r\n";
    if (i % 9 != 8) quorvex_test::WriteFile(dir / (name + ".cls"), text);
    vbp += "Class=" + name + "; " + name + ".cls\r\n";
    if (i % 13 == 0) vbp += "Class=" + name + "Again; " + name + ".cls\r\n";
  }
  quorvex_test::WriteFile(dir / "Many.vbp", vbp);
  const std::string serial = WalkOnce(dir / "Many.vbp");
  ASSERT_NE(serial.find("cannot be worked out"), std::string::npos) << serial;
  ASSERT_NE(serial.find("C8.cls"), std::string::npos) << serial;
  ASSERT_NE(serial.find(" T6.X"), std::string::npos) << serial;
  ASSERT_NE(serial.find("C15@2 IThing15 'About C15."), std::string::npos) << serial;
  const std::string peeking = WalkOnce(dir / "Many.vbp", 1, true);
  ASSERT_NE(peeking.find(" peeks C30 IThing30 2"), std::string::npos) << peeking;
  for (int jobs : {2, 3, 8})
    for (int round = 0; round < 5; ++round) {
      EXPECT_EQ(WalkOnce(dir / "Many.vbp", jobs), serial) << jobs << " jobs";
      EXPECT_EQ(WalkOnce(dir / "Many.vbp", jobs, true), peeking) << jobs << " jobs, peeking";
    }
}

// Blocks beyond the budget read their items from the class file again, and
// which ones are beyond may depend on the threads: the walk must see the
// same either way, conditional compilation, DefType ranges, values named
// from other classes and warnings included.
TEST(ConcurrentWalk, WalksSeeTheSameItemsWhateverTheBlocksKept) {
  quorvex_test::TempDir dir;
  const auto classText = [](const std::string& name, const std::string& body) {
    return "VERSION 1.0 CLASS\r\nAttribute VB_Name = \"" + name + "\"\r\nAttribute VB_Exposed = True\r\n" + body;
  };
  quorvex_test::WriteFile(dir / "Shapes.cls",
                          classText("Shapes",
                                    "DefInt A-Z\r\nPublic Type Point\r\n  X\r\n  Y As Long ' note\r\n"
                                    "#If Wide Then\r\n  Z As Double\r\n#Else\r\n  Z As Single\r\n#End If\r\n"
                                    "End Type\r\nPublic Enum Side\r\n  Left = 2\r\n  Right\r\n"
                                    "#If Wide Then\r\n  Up = Left * 8\r\n#End If\r\n  Down\r\nEnd Enum\r\n"));
  quorvex_test::WriteFile(dir / "Odd.cls",
                          classText("Odd",
                                    "Public Enum Mixed\r\n  First = Right + 1\r\n  Lost = Nowhere\r\n"
                                    "#If Broken And ( Then\r\n  Never = 1\r\n#End If\r\nEnd Enum\r\n"
                                    "Public Type Empty\r\nEnd Type\r\nPublic Type Pair\r\n  A(1 To 2) As Byte\r\n"
                                    "  B$\r\nEnd Type\r\n"));
  quorvex_test::WriteFile(dir / "Plain.cls", classText("Plain", "Public Sub Run()\r\nEnd Sub\r\n"));
  quorvex_test::WriteFile(dir / "Blocks.vbp",
                          "Type=OleDll\r\nName=Lib\r\nClass=Shapes; Shapes.cls\r\n"
                          "Class=Plain; Plain.cls\r\nClass=Odd; Odd.cls\r\nCondComp=\"Wide = 1\"\r\n");
  const std::string all = WalkOnce(dir / "Blocks.vbp", 1, false, SIZE_MAX);
  ASSERT_NE(all.find(" Point.Z As Double Double@"), std::string::npos) << all;
  ASSERT_NE(all.find(" Point.X Integer@"), std::string::npos) << all;
  ASSERT_NE(all.find(" Side.Up=16@"), std::string::npos) << all;
  ASSERT_NE(all.find(" Mixed.First=4@"), std::string::npos) << all;
  ASSERT_NE(all.find(" Mixed.Lost=0?@"), std::string::npos) << all;
  ASSERT_NE(all.find("Empty@"), std::string::npos) << all;
  ASSERT_NE(all.find("cannot be worked out"), std::string::npos) << all;
  for (const size_t budget : {size_t{0}, size_t{100}, size_t{200}})
    for (int jobs : {1, 3}) EXPECT_EQ(WalkOnce(dir / "Blocks.vbp", jobs, false, budget), all) << budget << ", " << jobs;
}

}  // namespace
