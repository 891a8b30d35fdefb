#include "walker/lib_walker.h"

#include "model/class_module.h"
#include "model/enumeration.h"
#include "model/member.h"
#include "model/parameter.h"
#include "model/project.h"
#include "model/structure.h"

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
      const bool stop = lu.EndClass(clss);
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

void CLibWalker::Create(ILibUser& lu, const std::string& sProjectFile, bool fIncludeClasses, bool fIncludeStructures,
                        bool fIncludeEnums) {
  if (sProjectFile.empty()) return;
  try {
    project_ = std::make_shared<CProject>();
    user_ = &lu;
    project_->ConstructObject(sProjectFile);
    lu.StartProject(project_);
    if (fIncludeClasses) {
      lu.StartClasses(project_);
      WalkClasses(lu, *project_);
      lu.EndClasses(project_);
    }
    if (fIncludeStructures) {
      lu.StartStructures(project_);
      WalkStructures(lu, *project_, ProcessPendingMessages);
      lu.EndStructures(project_);
    }
    if (fIncludeEnums) {
      lu.StartEnums(project_);
      WalkEnums(lu, *project_);
      lu.EndEnums(project_);
    }
  } catch (...) {
  }
  // Finish: each step runs even when the one before it failed.
  try {
    if (project_ && user_) user_->EndProject(project_);
  } catch (...) {
  }
  try {
    if (project_) project_->CleanUp();
  } catch (...) {
  }
  project_.reset();
  user_ = nullptr;
}
