#include "walker/lib_walker.h"

#include <type_traits>
#include <utility>

#include "model/class_module.h"
#include "model/enumeration.h"
#include "model/member.h"
#include "model/parameter.h"
#include "model/project.h"
#include "model/source_cache.h"
#include "model/structure.h"

namespace quorvex {

// Every walk step traps its own failures: a failure ends that step, and the
// step that called it goes on as after a loop that ran to its end. Each
// collection is refreshed just before its walk, after the callback that
// opens it, so that callback sees it unread.
namespace {

// The items of a collection as they were when its walk began. The walk
// goes through this snapshot, so a callback that clears, cleans up or
// refreshes the collection, or makes its owner let it go, cannot pull an
// item from under it; Changed tells the walk, which then ends that loop as
// a failure would. `get` gives the owner's collection now (nullptr once the
// owner was cleaned up: then there is nothing to walk).
template <class Get>
class HeldItems {
  using Collection = typename std::invoke_result_t<Get&>::element_type;

 public:
  explicit HeldItems(Get get) : get_(std::move(get)), collection_(get_()) {
    if (!collection_) return;
    collection_->Refresh();
    items_ = collection_->Snapshot();
  }

  size_t Size() const { return items_ ? items_->size() : 0; }
  const auto& operator[](size_t i) const { return (*items_)[i]; }
  // The owner no longer holds item `i` where the walk found it.
  bool Changed(size_t i) const {
    return get_() != collection_ || static_cast<size_t>(collection_->Count()) != Size() ||
           collection_->Item(static_cast<int32_t>(i + 1)) != (*items_)[i];
  }

 private:
  Get get_;
  std::shared_ptr<Collection> collection_;
  std::shared_ptr<const typename Collection::Items> items_;
};

template <class Get>
HeldItems<Get> Hold(Get get) {
  return HeldItems<Get>(std::move(get));
}

void WalkParameters(ILibUser& lu, const CMember& member) {
  try {
    const auto parameters = Hold([&member] { return member.Parameters(); });
    for (size_t i = 0; i < parameters.Size(); ++i)
      if (lu.Parameter(parameters[i]) || parameters.Changed(i)) break;
  } catch (...) {
  }
}

void WalkMembers(ILibUser& lu, const CClass& clss) {
  try {
    const auto members = Hold([&clss] { return clss.Members(); });
    for (size_t i = 0; i < members.Size(); ++i) {
      const auto& member = members[i];
      if (lu.StartMember(member) || members.Changed(i)) break;
      WalkParameters(lu, *member);
      if (members.Changed(i) || lu.EndMember(member) || members.Changed(i)) break;
    }
  } catch (...) {
  }
}

// The End callback, then what the item holds (a class's members, a
// structure's elements, an enumeration's constants) is let go: a walk holds
// one item's contents at a time, whatever the project's size. True ends the
// loop; a failing End callback does too, as any failure ends its step.
template <class Item, class End, class Contents>
bool EndItem(const std::shared_ptr<Item>& item, End end, Contents contents) {
  bool stop = true;
  try {
    stop = end(item);
  } catch (...) {
  }
  try {
    if (auto held = contents(*item)) held->Clear();
  } catch (...) {
    stop = true;
  }
  return stop;
}

bool EndClass(ILibUser& lu, const std::shared_ptr<CClass>& clss) {
  // The class clears its members itself, letting them go off this thread when it can.
  const bool stop = EndItem(
      clss, [&lu](const auto& c) { return lu.EndClass(c); }, [](const CClass&) { return std::shared_ptr<NMembers>(); });
  clss->LetGoMembers();
  return stop;
}

// Lets the read-ahead threads go before the items they read from do.
class ClassReadAhead {
 public:
  template <class Items>
  ClassReadAhead(SourceCache& sources, const Items& classes, int jobs) : sources_(sources) {
    if (jobs < 2) return;
    sources_.StartReadAhead(
        classes.Size(),
        [&classes](size_t i) {
          return SourceCache::Request{classes[i]->File(), classes[i]->Compile(), classes[i]};
        },
        jobs - 1);
  }
  ~ClassReadAhead() { sources_.StopReadAhead(); }
  ClassReadAhead(const ClassReadAhead&) = delete;
  ClassReadAhead& operator=(const ClassReadAhead&) = delete;

 private:
  SourceCache& sources_;
};

void WalkClasses(ILibUser& lu, const CProject& project, int jobs) {
  try {
    const auto classes = Hold([&project] { return project.Classes(); });
    ClassReadAhead ahead(project.Sources(), classes, jobs);
    for (size_t i = 0; i < classes.Size(); ++i) {
      const auto& clss = classes[i];
      project.Sources().Reached(i);
      clss->Refresh();
      if (clss->Instancing() == clsPrivate) continue;
      if (lu.StartClass(clss) || classes.Changed(i)) break;
      WalkMembers(lu, *clss);
      if (classes.Changed(i) || EndClass(lu, clss) || classes.Changed(i)) break;
    }
  } catch (...) {
  }
}

void WalkElements(ILibUser& lu, const CStructure& structure) {
  try {
    const auto elements = Hold([&structure] { return structure.Elements(); });
    for (size_t i = 0; i < elements.Size(); ++i)
      if (lu.Element(elements[i]) || elements.Changed(i)) break;
  } catch (...) {
  }
}

void WalkStructures(ILibUser& lu, const CProject& project, const std::function<void()>& processPendingMessages) {
  try {
    const auto structures = Hold([&project] { return project.Structures(); });
    for (size_t i = 0; i < structures.Size(); ++i) {
      if (processPendingMessages) processPendingMessages();
      const auto& structure = structures[i];
      if (structures.Changed(i) || lu.StartStructure(structure) || structures.Changed(i)) break;
      WalkElements(lu, *structure);
      if (structures.Changed(i)) break;
      const bool stop = EndItem(
          structure, [&lu](const auto& st) { return lu.EndStructure(st); },
          [](const CStructure& st) { return st.Elements(); });
      structure->LetGoElements();
      if (stop || structures.Changed(i)) break;
    }
  } catch (...) {
  }
}

void WalkConstants(ILibUser& lu, const CEnum& enumeration) {
  try {
    const auto constants = Hold([&enumeration] { return enumeration.Constants(); });
    for (size_t i = 0; i < constants.Size(); ++i)
      if (lu.Constant(constants[i]) || constants.Changed(i)) break;
  } catch (...) {
  }
}

void WalkEnums(ILibUser& lu, const CProject& project) {
  try {
    const auto enums = Hold([&project] { return project.Enums(); });
    for (size_t i = 0; i < enums.Size(); ++i) {
      const auto& enumeration = enums[i];
      if (lu.StartEnum(enumeration) || enums.Changed(i)) break;
      WalkConstants(lu, *enumeration);
      if (enums.Changed(i)) break;
      const bool stop = EndItem(
          enumeration, [&lu](const auto& e) { return lu.EndEnum(e); }, [](const CEnum& e) { return e.Constants(); });
      enumeration->LetGoConstants();
      if (stop || enums.Changed(i)) break;
    }
  } catch (...) {
  }
}

}  // namespace

void CLibWalker::ShareDiagnostics(std::shared_ptr<Diagnostics> sink) {
  if (!sink) return;
  diagnostics_ = std::move(sink);
  shared_ = true;
}

void CLibWalker::Create(ILibUser& lu, const std::string& sProjectFile, bool fIncludeClasses, bool fIncludeStructures,
                        bool fIncludeEnums) {
  if (sProjectFile.empty()) return;
  // The walk uses its own references, not the members: a callback that
  // starts another walk on this walker replaces the members for that walk,
  // which gives them back when it ends.
  std::shared_ptr<CProject> project;
  std::shared_ptr<CProject> outerProject = project_;
  ILibUser* outerUser = user_;
  try {
    if (!shared_) diagnostics_ = std::make_shared<Diagnostics>();
    project = std::make_shared<CProject>();
    project->ShareDiagnostics(diagnostics_);
    project_ = project;
    user_ = &lu;
    project->ConstructObject(sProjectFile);
    project->HoldReadings(true, jobs_ - 1);
    lu.StartProject(project);
    if (fIncludeClasses) {
      lu.StartClasses(project);
      WalkClasses(lu, *project, jobs_);
      lu.EndClasses(project);
    }
    if (fIncludeStructures) {
      lu.StartStructures(project);
      WalkStructures(lu, *project, ProcessPendingMessages);
      lu.EndStructures(project);
    }
    if (fIncludeEnums) {
      lu.StartEnums(project);
      WalkEnums(lu, *project);
      lu.EndEnums(project);
    }
  } catch (...) {
  }
  // Finish: each step runs even when the one before it failed.
  try {
    if (project) lu.EndProject(project);
  } catch (...) {
  }
  try {
    if (project) project->CleanUp();
  } catch (...) {
  }
  project_ = std::move(outerProject);
  user_ = outerUser;
}

}  // namespace quorvex
