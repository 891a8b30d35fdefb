// The walker's callback sequences, recorded against a small project that
// each test writes: stop rules, failure rules, and what each callback sees.

#include "walker/lib_walker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/class_module.h"
#include "model/enumeration.h"
#include "model/member.h"
#include "model/parameter.h"
#include "model/project.h"
#include "model/structure.h"
#include "temp_dir.h"

using namespace quorvex;

namespace {

using quorvex_test::CrLf;
using quorvex_test::TempDir;
using quorvex_test::WriteFile;
using Log = std::vector<std::string>;

std::string ClassText(const std::string& name, bool exposed, std::initializer_list<std::string_view> body) {
  std::string text = CrLf({"VERSION 1.0 CLASS", "BEGIN", "  MultiUse = -1  'True", "END"});
  text += "Attribute VB_Name = \"" + name + "\"\r\n";
  text += CrLf({"Attribute VB_GlobalNameSpace = False", "Attribute VB_Creatable = True"});
  // This line decides whether the class is walked: with False its Instancing() reads as
  // clsPrivate, and the walk passes it over before StartClass.
  text += exposed ? "Attribute VB_Exposed = True\r\n" : "Attribute VB_Exposed = False\r\n";
  text += CrLf(body);
  return text;
}

// Lib.vbp with the classes A, Hidden (private), B and C. A has F(x, y) and
// G(); Hidden has H; B has the type Pt (X, Y) and the enumeration Color
// (Red, Green); C has K(z).
class Walk : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so every test walks files of its own in a new
  // folder. The order of the Class= lines is the order of the class callbacks.
  Walk() {
    WriteFile(dir / "Lib.vbp", CrLf({"Type=OleDll", "Class=A; A.cls", "Class=Hidden; Hidden.cls", "Class=B; B.cls",
                                     "Class=C; C.cls", "Title=\"Lib\""}));
    WriteFile(dir / "A.cls", ClassText("A", true,
                                       {"Public Function F(ByVal x As Long, ByVal y As Long) As Long", "End Function",
                                        "Public Sub G()", "End Sub"}));
    // The private class stands between A and B, so the logs also show that the walk skips it and
    // goes on, rather than ending its loop there.
    WriteFile(dir / "Hidden.cls", ClassText("Hidden", false, {"Public Sub H()", "End Sub"}));
    // B has no members, which gives the case of a class whose StartClass is followed at once by
    // EndClass with members=0. It is also the one source of the structure and the enumeration.
    WriteFile(dir / "B.cls", ClassText("B", true,
                                       {"Public Type Pt", "    X As Long", "    Y As Long", "End Type",
                                        "Public Enum Color", "    Red", "    Green", "End Enum"}));
    WriteFile(dir / "C.cls", ClassText("C", true, {"Public Sub K(ByVal z As Long)", "End Sub"}));
    project = dir / "Lib.vbp";
  }
  // The folder is removed when the fixture goes, so the files are there for every walk a test
  // makes, including a second one on the same walker.
  TempDir dir;
  std::string project;
};

// Records every callback with what it sees of the collections it opens.
// `stopAt` makes that event return true; `throwAt` makes it throw.
class Recorder : public ILibUser {
 public:
  Log log;
  // Both fields match either a whole event or its first two words, such as "EndMember F" for
  // "EndMember F parameters=2". Left empty they match nothing, since no event is empty.
  std::string stopAt;
  std::string throwAt;
  // Keeps the project alive beyond the walk, so that a test can look at what Create's clean-up
  // left of it.
  std::shared_ptr<CProject> seen;

  void StartProject(const std::shared_ptr<CProject>& prj) override {
    // Set before Event, which may throw: the test of a failing StartProject still needs the
    // project afterwards.
    seen = prj;
    Event("StartProject " + prj->Name() + Count(" classes=", prj->Classes()));
  }
  void EndProject(const std::shared_ptr<CProject>& prj) override { Event("EndProject " + prj->Name()); }
  void StartClasses(const std::shared_ptr<CProject>& prj) override {
    Event("StartClasses" + Count(" classes=", prj->Classes()));
  }
  void EndClasses(const std::shared_ptr<CProject>& prj) override {
    // These stay empty when the class is not found, so an emptied or cleaned-up collection gives a
    // shorter line and not a count of 0.
    std::string walked, hidden;
    const auto classes = prj->Classes();  // nullptr once a client cleaned the project up
    // The loop goes over a copied list of items; the copy also gives both arms of the conditional
    // one type, so a null collection becomes an empty list.
    for (const auto& c : classes ? NClasses::Items(classes->begin(), classes->end()) : NClasses::Items{}) {
      if (c->Name() == "A") walked = Count(" A members=", c->Members());
      // Hidden is in the project's collection although it had no StartClass. Its count of 0 shows
      // that the walk skipped it without reading its members.
      if (c->Name() == "Hidden") hidden = Count(" hidden members=", c->Members());
    }
    Event("EndClasses" + Count(" classes=", prj->Classes()) + walked + hidden);
  }
  void StartStructures(const std::shared_ptr<CProject>& prj) override {
    Event("StartStructures" + Count(" structures=", prj->Structures()));
  }
  void EndStructures(const std::shared_ptr<CProject>&) override { Event("EndStructures"); }
  void StartEnums(const std::shared_ptr<CProject>& prj) override { Event("StartEnums" + Count(" enums=", prj->Enums())); }
  void EndEnums(const std::shared_ptr<CProject>&) override { Event("EndEnums"); }
  bool StartClass(const std::shared_ptr<CClass>& c) override {
    return Event("StartClass " + c->Name() + " instancing=" + std::to_string(c->Instancing()) +
                 Count(" members=", c->Members()));
  }
  bool EndClass(const std::shared_ptr<CClass>& c) override {
    return Event("EndClass " + c->Name() + Count(" members=", c->Members()));
  }
  bool StartMember(const std::shared_ptr<CMember>& m) override {
    return Event("StartMember " + m->Name() + Count(" parameters=", m->Parameters()));
  }
  bool EndMember(const std::shared_ptr<CMember>& m) override {
    return Event("EndMember " + m->Name() + Count(" parameters=", m->Parameters()));
  }
  bool Parameter(const std::shared_ptr<CParameter>& p) override { return Event("Parameter " + p->Name()); }
  bool StartStructure(const std::shared_ptr<CStructure>& s) override {
    return Event("StartStructure " + s->Name() + Count(" elements=", s->Elements()));
  }
  bool EndStructure(const std::shared_ptr<CStructure>& s) override {
    return Event("EndStructure " + s->Name() + Count(" elements=", s->Elements()));
  }
  bool Element(const std::shared_ptr<CElement>& e) override { return Event("Element " + e->Name()); }
  bool StartEnum(const std::shared_ptr<CEnum>& e) override {
    return Event("StartEnum " + e->Name() + Count(" constants=", e->Constants()));
  }
  bool EndEnum(const std::shared_ptr<CEnum>& e) override {
    return Event("EndEnum " + e->Name() + Count(" constants=", e->Constants()));
  }
  bool Constant(const std::shared_ptr<CConstant>& c) override { return Event("Constant " + c->Name()); }

 private:
  // A null collection counts as -1, which keeps "the owner has no collection any more" apart from
  // "the collection is there but empty or unread", which gives 0.
  template <class C>
  static std::string Count(const char* label, const std::shared_ptr<C>& collection) {
    return label + std::to_string(collection ? collection->Count() : -1);
  }
  bool Event(const std::string& event) {
    // Logged before the throw below, so a failing callback still appears in the log as the last
    // event of its step.
    log.push_back(event);
    // An event without a space is its own key: the inner find gives npos, adding 1 wraps it to 0,
    // and the outer find then finds no space either. "EndStructures" thus stays whole.
    std::string key = event.substr(0, event.find(' ', event.find(' ') + 1));  // e.g. "StartClass B"
    // Checked before stopAt, so an event named in both throws.
    if (key == throwAt || event == throwAt) throw std::runtime_error(event);
    return key == stopAt || event == stopAt;
  }
};

// Returns a copy of the recorder's whole log, which grows over its walks; a test that compares
// full logs therefore takes a new Recorder for each walk. Without `walker` the walk runs on one
// that is gone when this returns.
Log Walked(Recorder& r, const std::string& project, bool classes, bool structures, bool enums,
        CLibWalker* walker = nullptr) {
  CLibWalker own;
  CLibWalker& w = walker ? *walker : own;
  w.Create(r, project, classes, structures, enums);
  return r.log;
}

// A walk holds one item's contents at a time: by EndProject every class's
// members, structure's elements and enumeration's constants are let go.
TEST_F(Walk, EachItemsContentsAreLetGoAfterItsEnd) {
  // EndProject is the last callback before Create cleans the project up, so it is the last place
  // where the project still gives its collections to count.
  struct Counter : CLibUser {
    int walked = 0;
    // Stays -1 if EndProject is not reached. Create swallows exceptions, so a default that cannot
    // pass the check is what reveals such a failure.
    int held = -1;
    // The comma counts the item and then gives false, which keeps the loop going.
    bool Element(const std::shared_ptr<CElement>&) override { return ++walked, false; }
    bool Constant(const std::shared_ptr<CConstant>&) override { return ++walked, false; }
    bool StartMember(const std::shared_ptr<CMember>&) override { return ++walked, false; }
    void EndProject(const std::shared_ptr<CProject>& p) override {
      held = 0;
      for (const auto& c : *p->Classes()) held += c->Members()->Count();
      for (const auto& st : *p->Structures()) held += st->Elements()->Count();
      for (const auto& e : *p->Enums()) held += e->Constants()->Count();
    }
  } counter;
  CLibWalker walker;
  walker.Create(counter, project, true, true, true);
  // The walk meets 3 members, 2 elements and 2 constants, 7 in all. More than 4 proves that there
  // was something to let go, so that the 0 below means something.
  EXPECT_GT(counter.walked, 4);
  EXPECT_EQ(counter.held, 0);
}

// A members collection a callback keeps stays the class's own after the
// class's end; one nobody kept is made again when asked for, still the
// class's, and reads the members again.
TEST_F(Walk, AMembersCollectionKeptByACallbackOutlivesItsClassEnd) {
  // All questions are asked inside EndProject and only their answers are kept: after Create the
  // parents are nullptr and Refresh reads nothing. An exception from at() would be swallowed by
  // the walk, but then the defaults of -1 and false fail the checks.
  struct Keeper : CLibUser {
    std::shared_ptr<NMembers> keptOfA;
    std::vector<std::shared_ptr<CClass>> classes;
    bool StartClass(const std::shared_ptr<CClass>& c) override {
      classes.push_back(c);
      if (c->Name() == "A") keptOfA = c->Members();
      return false;
    }
    int afterEnd = -1, refreshed = -1;
    bool parentsKept = false, keptIsOwn = false;
    void EndProject(const std::shared_ptr<CProject>&) override {
      // Hidden gets no StartClass, so the list holds A, B and C at 0, 1 and 2.
      const auto& c = classes.at(2);  // C, whose collection nobody kept
      // Must be read before the Refresh below, which fills the collection again with K and makes
      // the count 1.
      afterEnd = c->Members()->Count();
      parentsKept = c->Members()->Parent() == c && keptOfA->Parent() == classes.at(0);
      // Compares the pointers, not the contents: the class must still hand out the very collection
      // the client holds, not a new one.
      keptIsOwn = classes.at(0)->Members() == keptOfA;
      c->Members()->Refresh();
      refreshed = c->Members()->Count();
    }
  } keeper;
  CLibWalker walker;
  walker.Create(keeper, project, true, false, false);
  ASSERT_EQ(keeper.classes.size(), 3u);
  EXPECT_TRUE(keeper.keptIsOwn);
  EXPECT_TRUE(keeper.parentsKept);
  EXPECT_EQ(keeper.afterEnd, 0);
  EXPECT_EQ(keeper.refreshed, 1);
}

TEST_F(Walk, AWholeWalkAndWhatEachCallbackSees) {
  Recorder r;
  CLibWalker walker;
  // The hook writes into the recorder's log, so the expected list also fixes its place: once per
  // structure, before StartStructure, and not in the other groups.
  walker.ProcessPendingMessages = [&r] { r.log.push_back("pending"); };
  // The counts show when each collection is read. F has parameters=0 at its start and 2 at its
  // end; A has members=2 in EndClass but 0 in EndClasses, because they are let go between the two.
  EXPECT_EQ(Walked(r, project, true, true, true, &walker),
            (Log{"StartProject Lib classes=0",
                 "StartClasses classes=0",
                 "StartClass A instancing=5 members=0",
                 "StartMember F parameters=0",
                 "Parameter x",
                 "Parameter y",
                 "EndMember F parameters=2",
                 "StartMember G parameters=0",
                 "EndMember G parameters=0",
                 "EndClass A members=2",
                 "StartClass B instancing=5 members=0",
                 "EndClass B members=0",
                 "StartClass C instancing=5 members=0",
                 "StartMember K parameters=0",
                 "Parameter z",
                 "EndMember K parameters=1",
                 "EndClass C members=1",
                 // A's members were let go after its walk; a private class's are never read.
                 "EndClasses classes=4 A members=0 hidden members=0",
                 "StartStructures structures=0",
                 "pending",
                 "StartStructure Pt elements=0",
                 "Element X",
                 "Element Y",
                 "EndStructure Pt elements=2",
                 "EndStructures",
                 "StartEnums enums=0",
                 "StartEnum Color constants=0",
                 "Constant Red",
                 "Constant Green",
                 "EndEnum Color constants=2",
                 "EndEnums",
                 "EndProject Lib"}));
  // The project was cleaned up and dropped: its collections are gone.
  ASSERT_TRUE(r.seen);
  // The recorder still owns the project object here, so the null comes from CleanUp and not from
  // the object's destruction.
  EXPECT_EQ(r.seen->Classes(), nullptr);
}

TEST_F(Walk, EmptyPathsNoGroupsAndUnreadableProjects) {
  Recorder none;
  // An empty path returns before a project is made, so not even StartProject and EndProject are
  // called.
  EXPECT_EQ(Walked(none, "", true, true, true), Log{});
  EXPECT_EQ(none.seen, nullptr);

  Recorder noGroups;
  EXPECT_EQ(Walked(noGroups, project, false, false, false), (Log{"StartProject Lib classes=0", "EndProject Lib"}));

  Recorder unreadable;
  // A project file that cannot be read does not end the run: each group still opens and closes
  // over an empty collection. The two spaces after StartProject enclose the empty name.
  EXPECT_EQ(Walked(unreadable, dir / "missing.vbp", true, true, true),
            (Log{"StartProject  classes=0", "StartClasses classes=0", "EndClasses classes=0",
                 "StartStructures structures=0", "EndStructures", "StartEnums enums=0", "EndEnums",
                 "EndProject "}));  // an unreadable project has an empty Name

  Recorder structuresOnly;
  Log log = Walked(structuresOnly, project, false, true, false);
  EXPECT_EQ(log.front(), "StartProject Lib classes=0");
  EXPECT_EQ(log[1], "StartStructures structures=0");
  EXPECT_EQ(log.back(), "EndProject Lib");
  // rfind with position 0 tests for a prefix. "StartClass" is also the beginning of
  // "StartClasses", so the one test excludes both the group and its items.
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& e) { return e.rfind("StartClass", 0) == 0; }),
            0);
}

TEST_F(Walk, TrueEndsOnlyTheLoopItWasMadeIn) {
  Recorder stopClass;
  // The loop breaks at once, so B gets no EndClass and C is not reached. EndClasses and the
  // enumeration group still follow, as they lie outside that loop.
  stopClass.stopAt = "StartClass B";
  EXPECT_EQ(Walked(stopClass, project, true, false, true),
            (Log{"StartProject Lib classes=0", "StartClasses classes=0", "StartClass A instancing=5 members=0",
                 "StartMember F parameters=0", "Parameter x", "Parameter y", "EndMember F parameters=2",
                 "StartMember G parameters=0", "EndMember G parameters=0", "EndClass A members=2",
                 "StartClass B instancing=5 members=0", "EndClasses classes=4 A members=0 hidden members=0",
                 "StartEnums enums=0", "StartEnum Color constants=0", "Constant Red", "Constant Green",
                 "EndEnum Color constants=2", "EndEnums", "EndProject Lib"}));

  Recorder stopParameter;
  stopParameter.stopAt = "Parameter x";
  Log log = Walked(stopParameter, project, true, false, false);
  // Parameter y is not reported, yet EndMember sees 2 parameters: the collection is read whole
  // before its first callback. The loop over the members goes on with G.
  EXPECT_EQ(Log(log.begin() + 3, log.begin() + 7),
            (Log{"StartMember F parameters=0", "Parameter x", "EndMember F parameters=2", "StartMember G parameters=0"}));

  Recorder stopEndMember;
  stopEndMember.stopAt = "EndMember F";
  log = Walked(stopEndMember, project, true, false, false);
  EXPECT_EQ(Log(log.begin() + 6, log.begin() + 8), (Log{"EndMember F parameters=2", "EndClass A members=2"}));

  Recorder stopEndClass;
  stopEndClass.stopAt = "EndClass A";
  log = Walked(stopEndClass, project, true, false, false);
  // A's members are let go even though its EndClass ended the loop, hence A members=0 right after.
  EXPECT_EQ(Log(log.end() - 3, log.end()),
            (Log{"EndClass A members=2", "EndClasses classes=4 A members=0 hidden members=0", "EndProject Lib"}));

  Recorder stopStructure;
  // With true from StartStructure neither the elements nor EndStructure follow; a stop at an
  // element, as in the next case, still gets EndStructure.
  stopStructure.stopAt = "StartStructure Pt";
  EXPECT_EQ(Walked(stopStructure, project, false, true, false),
            (Log{"StartProject Lib classes=0", "StartStructures structures=0", "StartStructure Pt elements=0",
                 "EndStructures", "EndProject Lib"}));

  Recorder stopElement;
  stopElement.stopAt = "Element X";
  log = Walked(stopElement, project, false, true, false);
  EXPECT_EQ(Log(log.begin() + 3, log.begin() + 5), (Log{"Element X", "EndStructure Pt elements=2"}));

  Recorder stopConstant;
  stopConstant.stopAt = "Constant Red";
  log = Walked(stopConstant, project, false, false, true);
  EXPECT_EQ(Log(log.begin() + 3, log.begin() + 5), (Log{"Constant Red", "EndEnum Color constants=2"}));
}

TEST_F(Walk, AFailingCallbackEndsOnlyItsStep) {
  Recorder member;
  // The exception leaves the member loop, so G is skipped along with the rest of F, but it is
  // caught there and A still gets its EndClass.
  member.throwAt = "StartMember F";
  Log log = Walked(member, project, true, false, false);
  EXPECT_EQ(Log(log.begin() + 2, log.begin() + 6),
            (Log{"StartClass A instancing=5 members=0", "StartMember F parameters=0", "EndClass A members=2",
                 "StartClass B instancing=5 members=0"}));

  Recorder parameter;
  parameter.throwAt = "Parameter x";
  log = Walked(parameter, project, true, false, false);
  // Caught one level deeper than the case above: only the parameter loop ends, and F gets its
  // EndMember.
  EXPECT_EQ(Log(log.begin() + 4, log.begin() + 6), (Log{"Parameter x", "EndMember F parameters=2"}));

  Recorder clss;
  // EndItem turns the exception into a stop of the class loop, so B and C are skipped, while the
  // members of A are still let go and the next group runs.
  clss.throwAt = "EndClass A";
  log = Walked(clss, project, true, true, false);
  EXPECT_EQ(Log(log.begin() + 9, log.begin() + 12),
            (Log{"EndClass A members=2", "EndClasses classes=4 A members=0 hidden members=0",
                 "StartStructures structures=0"}));

  Recorder element;
  element.throwAt = "Element X";
  log = Walked(element, project, false, true, true);
  EXPECT_EQ(Log(log.begin() + 3, log.begin() + 6), (Log{"Element X", "EndStructure Pt elements=2", "EndStructures"}));
}

TEST_F(Walk, AFailingProjectOrGroupCallbackEndsTheRun) {
  Recorder start;
  // StartProject is not inside a step with a trap of its own, so Create's outer catch takes the
  // exception and no group runs. EndProject has a separate try and is still called.
  start.throwAt = "StartProject Lib";
  EXPECT_EQ(Walked(start, project, true, true, true), (Log{"StartProject Lib classes=0", "EndProject Lib"}));
  ASSERT_TRUE(start.seen);
  EXPECT_EQ(start.seen->Classes(), nullptr);  // cleaned up after the failure as well

  Recorder group;
  // A failing group callback also drops its own EndStructures and the whole enumeration group that
  // was asked for.
  group.throwAt = "StartStructures structures=0";
  EXPECT_EQ(Walked(group, project, false, true, true),
            (Log{"StartProject Lib classes=0", "StartStructures structures=0", "EndProject Lib"}));

  Recorder end;
  end.throwAt = "EndProject Lib";
  EXPECT_NO_THROW(Walked(end, project, false, false, false));
}

// A client that starts a second walk on the same walker from StartClass A.
class NestingRecorder : public Recorder {
 public:
  CLibWalker* walker = nullptr;
  std::string project;
  // A plain Recorder with a log of its own: it keeps the two walks' events apart and does not
  // start a third walk.
  Recorder inner;
  bool StartClass(const std::shared_ptr<CClass>& c) override {
    // Runs the whole inner walk while the outer one is inside its class loop. Create works on
    // local references and puts the walker's project and client back at its end, so the outer loop
    // goes on with its own.
    if (c->Name() == "A") walker->Create(inner, project, true, false, false);
    return Recorder::StartClass(c);
  }
};

TEST_F(Walk, ANestedWalkLeavesTheOuterOneWhole) {
  Recorder plainOuter, plainInner;
  const Log outer = Walked(plainOuter, project, true, true, true);
  const Log inner = Walked(plainInner, project, true, false, false);

  CLibWalker walker;
  NestingRecorder nesting;
  nesting.walker = &walker;
  nesting.project = project;
  EXPECT_EQ(Walked(nesting, project, true, true, true, &walker), outer);
  EXPECT_EQ(nesting.inner.log, inner);
}

TEST_F(Walk, AWalkerServesOneRunAfterAnother) {
  CLibWalker walker;
  Recorder first, second;
  Log a = Walked(first, project, true, true, true, &walker);
  Log b = Walked(second, project, true, true, true, &walker);
  EXPECT_EQ(a, b);
  // The 31 events are those of the whole walk without "pending", as no hook is set here. The
  // number keeps two equally empty logs from passing.
  EXPECT_EQ(a.size(), 31u);
}

// A client that changes the model under the walk at one event: it cleans
// up the project, or clears or refreshes the collection that event's loop
// goes through.
enum class Change { CleanUp, Clear, Refresh };

// Each callback passes Hit the collection its own loop goes through: the project's for classes,
// structures and enumerations, the current parent's for the rest. The parents are remembered by
// the Start callbacks, which come before those of their contents.
class HostileRecorder : public Recorder {
 public:
  std::string at;
  Change change = Change::Clear;

  bool StartClass(const std::shared_ptr<CClass>& c) override {
    clss_ = c;
    // The single | runs both sides whatever the first returns. C++ does not fix which runs first,
    // so the counts in the logged event may vary; the test below compares only the beginnings of
    // events.
    return Recorder::StartClass(c) | Hit("StartClass " + c->Name(), seen->Classes());
  }
  bool EndClass(const std::shared_ptr<CClass>& c) override {
    return Recorder::EndClass(c) | Hit("EndClass " + c->Name(), seen->Classes());
  }
  bool StartMember(const std::shared_ptr<CMember>& m) override {
    member_ = m;
    return Recorder::StartMember(m) | Hit("StartMember " + m->Name(), clss_->Members());
  }
  bool EndMember(const std::shared_ptr<CMember>& m) override {
    return Recorder::EndMember(m) | Hit("EndMember " + m->Name(), clss_->Members());
  }
  bool Parameter(const std::shared_ptr<CParameter>& p) override {
    return Recorder::Parameter(p) | Hit("Parameter " + p->Name(), member_->Parameters());
  }
  bool StartStructure(const std::shared_ptr<CStructure>& st) override {
    structure_ = st;
    return Recorder::StartStructure(st) | Hit("StartStructure " + st->Name(), seen->Structures());
  }
  bool Element(const std::shared_ptr<CElement>& e) override {
    return Recorder::Element(e) | Hit("Element " + e->Name(), structure_->Elements());
  }
  bool StartEnum(const std::shared_ptr<CEnum>& e) override {
    enum_ = e;
    return Recorder::StartEnum(e) | Hit("StartEnum " + e->Name(), seen->Enums());
  }
  bool Constant(const std::shared_ptr<CConstant>& c) override {
    return Recorder::Constant(c) | Hit("Constant " + c->Name(), enum_->Constants());
  }

 private:
  // `walked` may be null, which Clear and Refresh skip; CleanUp does not use it and goes to the
  // project itself. The event must equal `at` in full, such as "Parameter x", without counts.
  template <class C>
  bool Hit(const std::string& event, const std::shared_ptr<C>& walked) {
    if (event != at) return false;
    if (change == Change::CleanUp) seen->CleanUp();
    if (change == Change::Clear && walked) walked->Clear();
    if (change == Change::Refresh && walked) walked->Refresh();
    return false;  // the walk itself must notice
  }

  std::shared_ptr<CClass> clss_;
  std::shared_ptr<CMember> member_;
  std::shared_ptr<CStructure> structure_;
  std::shared_ptr<CEnum> enum_;
};

TEST_F(Walk, AChangeACallbackMakesToTheWalkedModelEndsThatLoop) {
  // Each event, what its loop would have shown next had it gone on, and
  // whether the walked collection is one of the project's own: while the
  // walk holds its readings, refreshing one of those gives back the items
  // the walk goes through, so that walk goes on unchanged.
  struct Row {
    const char* at;
    const char* next;
    bool projectCollection;
  };
  // For a loop over a parent's own items, a refresh can leave the count as it was, 2 for Pt's
  // elements, and is then noticed because the item at that position is another object. Clear is
  // noticed by the count, 0 against 2.
  const Row rows[] = {
      {"StartClass A", "StartMember F", true},      {"EndClass A", "StartClass B", true},
      {"StartMember F", "Parameter x", false},      {"EndMember F", "StartMember G", false},
      {"Parameter x", "Parameter y", false},        {"StartStructure Pt", "Element X", true},
      {"Element X", "Element Y", false},            {"StartEnum Color", "Constant Red", true},
      {"Constant Red", "Constant Green", false},
  };
  for (const Row& row : rows) {
    // Nine rows with three changes make 27 walks. Only Refresh on the four rows marked true lets
    // the next event appear; the other 23 must end the loop.
    for (Change change : {Change::CleanUp, Change::Clear, Change::Refresh}) {
      SCOPED_TRACE(std::string(row.at) + ", change " + std::to_string(static_cast<int>(change)));
      HostileRecorder r;
      r.at = row.at;
      r.change = change;
      const Log log = Walked(r, project, true, true, true);
      auto hit = std::find_if(log.begin(), log.end(), [&](const std::string& e) { return e.rfind(row.at, 0) == 0; });
      // Needed before the search below: from log.end() any_of finds nothing and gives false, which
      // would pass wherever the loop is expected to end.
      ASSERT_NE(hit, log.end());
      const bool goesOn = change == Change::Refresh && row.projectCollection;
      // Searches from the hit onwards to the end of the run, so the next event must not turn up in
      // a later group either.
      EXPECT_EQ(std::any_of(hit, log.end(), [&](const std::string& e) { return e.rfind(row.next, 0) == 0; }), goesOn);
      // Holds for CleanUp too: the run still ends with EndProject, and the project keeps the name
      // it had read.
      EXPECT_EQ(log.back(), "EndProject Lib");
    }
  }
}

}  // namespace

namespace {

// Checks each item's parent while the walk runs, and keeps one of each.
class Navigator : public CLibUser {
 public:
  // Holding the project here keeps the object itself alive after the walk, so the null parents
  // tested later are the work of CleanUp.
  std::shared_ptr<CProject> project;
  std::shared_ptr<CClass> lastClass;
  std::shared_ptr<CMember> lastMember;
  std::shared_ptr<CStructure> lastStructure;
  std::shared_ptr<CEnum> lastEnum;
  int wrongParents = 0;
  int items = 0;

  void StartProject(const std::shared_ptr<CProject>& prj) override { project = prj; }
  // The assignment in the second argument remembers the item for the checks of its children. The
  // first argument does not read lastClass, so the order in which the two are evaluated does not
  // matter.
  bool StartClass(const std::shared_ptr<CClass>& c) override { return Check(c->Project() == project, lastClass = c); }
  bool StartMember(const std::shared_ptr<CMember>& m) override { return Check(m->Class() == lastClass, lastMember = m); }
  bool Parameter(const std::shared_ptr<CParameter>& p) override { return Check(p->Member() == lastMember, p); }
  bool EndClass(const std::shared_ptr<CClass>& c) override { return Check(c->Project() == project, c); }
  bool StartStructure(const std::shared_ptr<CStructure>& s) override {
    // Compared by name and not with lastClass, which by now is C: structures are walked as a group
    // of their own after all the classes.
    return Check(s->Class() && s->Class()->Name() == "B", lastStructure = s);
  }
  bool Element(const std::shared_ptr<CElement>& e) override { return Check(e->Structure() == lastStructure, e); }
  bool StartEnum(const std::shared_ptr<CEnum>& e) override {
    return Check(e->Class() && e->Class()->Project() == project, lastEnum = e);
  }
  bool Constant(const std::shared_ptr<CConstant>& c) override { return Check(c->Enum() == lastEnum, c); }

 private:
  // The unnamed argument is not used; it only gives the callers a place for their assignment. The
  // false returned keeps a wrong parent from ending the walk, so every item gets counted.
  template <class T>
  bool Check(bool right, const T&) {
    ++items;
    if (!right) ++wrongParents;
    return false;
  }
};

TEST_F(Walk, ItemsGiveTheirParentsDuringTheWalkOnly) {
  Navigator n;
  CLibWalker().Create(n, project, true, true, true);
  // The sum is 6 + 3 + 3 + 3 + 3. EndMember, EndStructure and EndEnum are not overridden and so
  // add nothing.
  EXPECT_EQ(n.items, 18);  // 3 classes (start and end), 3 members, 3 parameters, a type of 2, an enum of 2
  EXPECT_EQ(n.wrongParents, 0);

  // Create cleaned its project up: what was read stays, nothing reads again.
  ASSERT_NE(n.lastClass, nullptr);
  EXPECT_EQ(n.lastClass->Name(), "C");
  EXPECT_EQ(n.lastClass->Project(), nullptr);
  EXPECT_EQ(n.lastMember->Class(), nullptr);
  // K is the first body line of C.cls, after the eight lines that ClassText writes as header. The
  // line number is kept in the member and needs no parent.
  EXPECT_EQ(n.lastMember->Line(), 9);
  // The members of C were already let go after its EndClass. Without a project the refresh has
  // nothing to read from, so the count stays 0, where the same call during the walk gave 1.
  n.lastClass->Members()->Refresh();
  EXPECT_EQ(n.lastClass->Members()->Count(), 0);
  EXPECT_EQ(n.lastStructure->Class(), nullptr);
}

}  // namespace
