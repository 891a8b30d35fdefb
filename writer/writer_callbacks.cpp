// The writer's side of the walk: each callback shows its progress, lets the
// host process pending messages, and writes the section of its own name
// with the object, item name and level that belong to it. The item
// callbacks never ask the walker to stop.

#include "model/class_module.h"
#include "model/enumeration.h"
#include "model/member.h"
#include "model/parameter.h"
#include "model/project.h"
#include "model/structure.h"
#include "writer/template_writer.h"

namespace quorvex {

namespace {

// A null object gives an empty name, and so does a Name() that throws. Most callers build the name
// outside Callback's try blocks, so an exception let through here would leave the callback and
// enter the walk.
template <class T>
std::string NameOf(const std::shared_ptr<T>& obj) {
  try {
    return obj ? obj->Name() : std::string();
  } catch (...) {
    return {};
  }
}

}  // namespace

// Each of the three steps has its own try block, so a progress display that throws does not cost
// the section, and a section that throws does not end the walk. Within the first step, a throw
// from one box skips the boxes after it in `status`.
void CTemplateWriter::Callback(std::string_view sSection, const CModelObject* obj, StatusTexts status,
                               const std::string& sName, int32_t nLevel) {
  try {
    for (const auto& [box, text] : status) progress_.SetStatus(box, text);
  } catch (...) {
  }
  try {
    progress_.ProcessPendingMessages();
  } catch (...) {
  }
  try {
    WriteStep(sSection, obj, sName, nLevel);
  } catch (...) {
  }
}

// Gives an empty text when the project has gone or has no class list. Item() counts from 1 and the
// cursor from 0: for the third of five classes the cursor moves from 1 to 2 and the text is "Class
// 3 of 5". The cursor stays on a match, so asking again for the same class gives the same text.
std::string CTemplateWriter::ClassProgress(const std::shared_ptr<CClass>& clss) {
  auto project = project_.lock();
  if (!project || !project->Classes()) return {};
  const auto& classes = *project->Classes();
  const size_t count = static_cast<size_t>(classes.Count());
  // The walk goes through the list in order, so the class is found from
  // where the last one was.
  while (classCursor_ < count && classes.Item(static_cast<int32_t>(classCursor_ + 1)) != clss) ++classCursor_;
  // A class that is not at or after the cursor drives it to the end of the list, and later calls
  // then find nothing either while the list keeps its length.
  if (classCursor_ == count) return {};
  return "Class " + std::to_string(classCursor_ + 1) + " of " + std::to_string(count);
}

void CTemplateWriter::StartProject(const std::shared_ptr<CProject>& prj) {
  // Set before anything else, because ClassProgress reaches the class list through it.
  project_ = prj;
  // A failure here is swallowed so that the project's own section is still written.
  try {
    StartReference(prj);
  } catch (...) {
  }
  std::string name = NameOf(prj);
  BeginItem(1, "project", name);
  Callback("StartProject", prj.get(), {{StatusBox::Status, "Documenting: " + name}}, name, 1);
}

void CTemplateWriter::EndProject(const std::shared_ptr<CProject>& prj) {
  WriteClassListings(false);
  std::string name = NameOf(prj);
  // The percent box is emptied here because StartClass fills it and EndClass leaves it alone.
  Callback("EndProject", prj.get(), {{StatusBox::Status, "Finished project: " + name}, {StatusBox::Percent, ""}},
           name, 1);
}

// StartClasses names its file after the project but gives its section no object.
void CTemplateWriter::StartClasses(const std::shared_ptr<CProject>& prj) {
  BeginItem(2, "the list of classes", {});
  Callback("StartClasses", nullptr, {{StatusBox::Status, "Documenting classes ... "}}, NameOf(prj) + "Classes", 2);
  // The index rows come after the section that opens the list, one level below it.
  WriteListing("IndexClass", 3, ReferenceKind::Class);
}

void CTemplateWriter::EndClasses(const std::shared_ptr<CProject>& prj) {
  WriteClassListings(false);
  Callback("EndClasses", prj.get(), {{StatusBox::Status, "Finished classes"}}, NameOf(prj) + "Classes", 2);
}

void CTemplateWriter::StartStructures(const std::shared_ptr<CProject>& prj) {
  BeginItem(2, "the list of structures", {});
  Callback("StartStructures", prj.get(), {{StatusBox::Status, "Documenting structures ... "}},
           NameOf(prj) + "Structures", 2);
  WriteListing("IndexStructure", 3, ReferenceKind::Structure);
}

void CTemplateWriter::EndStructures(const std::shared_ptr<CProject>& prj) {
  Callback("EndStructures", prj.get(), {{StatusBox::Status, "Finished structures"}}, NameOf(prj) + "Structures",
           2);
}

void CTemplateWriter::StartEnums(const std::shared_ptr<CProject>& prj) {
  BeginItem(2, "the list of enumerations", {});
  Callback("StartEnums", prj.get(), {{StatusBox::Status, "Documenting enums ... "}}, NameOf(prj) + "Enums", 2);
  WriteListing("IndexEnum", 3, ReferenceKind::Enum);
}

void CTemplateWriter::EndEnums(const std::shared_ptr<CProject>& prj) {
  Callback("EndEnums", prj.get(), {{StatusBox::Status, "Finished enums"}}, NameOf(prj) + "Enums", 2);
}

bool CTemplateWriter::StartClass(const std::shared_ptr<CClass>& clss) {
  WriteClassListings(false);  // a class before it that had no EndClass
  ++summary_.classes;
  std::string name = NameOf(clss);
  BeginItem(3, "class", name);
  // Level 3 sits at index 2 of items_. Classes, structures and enumerations share that level but
  // count separately, in ordinals_ 0, 1 and 2, so the first structure after five classes is still
  // number 1.
  items_[2].ordinal = ++ordinals_[0];
  Callback("StartClass", clss.get(), {{StatusBox::Status2, name}, {StatusBox::Percent, ClassProgress(clss)}}, name,
           3);
  // Set only after the class's section is written. The listings then wait for the first member or
  // for EndClass, which puts them between the class's opening section and whatever follows.
  pendingListings_ = clss;
  return false;
}

bool CTemplateWriter::EndClass(const std::shared_ptr<CClass>& clss) {
  // Compares the pointers, not the names: the flag is true only if this very class is still the
  // pending one.
  WriteClassListings(pendingListings_ == clss);
  Callback("EndClass", clss.get(), {{StatusBox::Status2, ""}}, NameOf(clss), 3);
  return false;
}

bool CTemplateWriter::StartMember(const std::shared_ptr<CMember>& mbr) {
  // Comes before the member's section, so that the class's listings precede its first member.
  WriteClassListings(true);
  ++summary_.members;
  std::string name = NameOf(mbr);
  BeginItem(4, "member", name);
  Callback("StartMember", mbr.get(), {{StatusBox::Status3, name}}, name, 4);
  return false;
}

bool CTemplateWriter::EndMember(const std::shared_ptr<CMember>& mbr) {
  Callback("EndMember", mbr.get(), {{StatusBox::Status3, ""}}, NameOf(mbr), 4);
  return false;
}

bool CTemplateWriter::Parameter(const std::shared_ptr<CParameter>& prm) {
  std::string name = NameOf(prm);
  BeginItem(5, "parameter", name);
  // A parameter changes no status box, so the name of its member stays on show.
  Callback("Parameter", prm.get(), {}, name, 5);
  return false;
}

bool CTemplateWriter::StartStructure(const std::shared_ptr<CStructure>& strct) {
  ++summary_.structures;
  std::string name = NameOf(strct);
  BeginItem(3, "structure", name);
  items_[2].ordinal = ++ordinals_[1];
  Callback("StartStructure", strct.get(), {{StatusBox::Status2, name}}, name, 3);
  return false;
}

bool CTemplateWriter::EndStructure(const std::shared_ptr<CStructure>& strct) {
  // Status3 is emptied too, since Element puts names there and has no closing callback of its own.
  Callback("EndStructure", strct.get(), {{StatusBox::Status2, ""}, {StatusBox::Status3, ""}}, NameOf(strct), 3);
  return false;
}

bool CTemplateWriter::Element(const std::shared_ptr<CElement>& elm) {
  std::string name = NameOf(elm);
  BeginItem(4, "element", name);
  Callback("Element", elm.get(), {{StatusBox::Status3, name}}, name, 4);
  return false;
}

bool CTemplateWriter::StartEnum(const std::shared_ptr<CEnum>& enm) {
  ++summary_.enums;
  std::string name = NameOf(enm);
  BeginItem(3, "enumeration", name);
  items_[2].ordinal = ++ordinals_[2];
  Callback("StartEnum", enm.get(), {{StatusBox::Status2, name}}, name, 3);
  return false;
}

bool CTemplateWriter::EndEnum(const std::shared_ptr<CEnum>& enm) {
  // Constants leave their last name in Status3, so it is cleared along with the enumeration's
  // name.
  Callback("EndEnum", enm.get(), {{StatusBox::Status2, ""}, {StatusBox::Status3, ""}}, NameOf(enm), 3);
  return false;
}

bool CTemplateWriter::Constant(const std::shared_ptr<CConstant>& cnst) {
  std::string name = NameOf(cnst);
  BeginItem(4, "constant", name);
  Callback("Constant", cnst.get(), {{StatusBox::Status3, name}}, name, 4);
  return false;
}

}  // namespace quorvex
