#include "walker/lib_walker.h"

#include "model/class_module.h"
#include "model/enumeration.h"
#include "model/member.h"
#include "model/parameter.h"
#include "model/project.h"
#include "model/structure.h"

namespace quorvex {

// Every walk step traps its own failures: a failure ends that step, and the
// step that called it goes on as after a loop that ran to its end. Each
// collection is refreshed just before its walk, after the callback that
// opens it, so that callback sees it unread.
namespace {

void WalkParameters(ILibUser& lu, const CMember& member) {
  try {
    auto parameters = member.Parameters();
    parameters->Refresh();
    for (const auto& parameter : *parameters)
      if (lu.Parameter(parameter)) break;
  } catch (...) {
  }
}

void WalkMembers(ILibUser& lu, const CClass& clss) {
  try {
    auto members = clss.Members();
    members->Refresh();
    for (const auto& member : *members) {
      if (lu.StartMember(member)) break;
      WalkParameters(lu, *member);
      if (lu.EndMember(member)) break;
    }
  } catch (...) {
  }
}

void WalkClasses(ILibUser& lu, const CProject& project) {
  try {
    auto classes = project.Classes();
    classes->Refresh();
    for (const auto& clss : *classes) {
      clss->Refresh();
      if (clss->Instancing() == clsPrivate) continue;
      if (lu.StartClass(clss)) break;
      WalkMembers(lu, *clss);
      bool stop = true;  // a failing EndClass ends the class loop, as any failure ends its step
      try {
        stop = lu.EndClass(clss);
      } catch (...) {
      }
      // A class's members are read for its walk and let go after it, so that
      // a walk holds one class's members at a time, whatever the project's size.
      clss->Members()->Clear();
      if (stop) break;
    }
  } catch (...) {
  }
}

void WalkElements(ILibUser& lu, const CStructure& structure) {
  try {
    auto elements = structure.Elements();
    elements->Refresh();
    for (const auto& element : *elements)
      if (lu.Element(element)) break;
  } catch (...) {
  }
}

void WalkStructures(ILibUser& lu, const CProject& project, const std::function<void()>& processPendingMessages) {
  try {
    auto structures = project.Structures();
    structures->Refresh();
    for (const auto& structure : *structures) {
      if (processPendingMessages) processPendingMessages();
      if (lu.StartStructure(structure)) break;
      WalkElements(lu, *structure);
      if (lu.EndStructure(structure)) break;
    }
  } catch (...) {
  }
}

void WalkConstants(ILibUser& lu, const CEnum& enumeration) {
  try {
    auto constants = enumeration.Constants();
    constants->Refresh();
    for (const auto& constant : *constants)
      if (lu.Constant(constant)) break;
  } catch (...) {
  }
}

void WalkEnums(ILibUser& lu, const CProject& project) {
  try {
    auto enums = project.Enums();
    enums->Refresh();
    for (const auto& enumeration : *enums) {
      if (lu.StartEnum(enumeration)) break;
      WalkConstants(lu, *enumeration);
      if (lu.EndEnum(enumeration)) break;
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
    lu.StartProject(project);
    if (fIncludeClasses) {
      lu.StartClasses(project);
      WalkClasses(lu, *project);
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
