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

namespace {

template <class T>
std::string NameOf(const std::shared_ptr<T>& obj) {
  try {
    return obj ? obj->Name() : std::string();
  } catch (...) {
    return {};
  }
}

}  // namespace

void CTemplateWriter::Callback(std::string_view sSection, const CModelObject* obj, StatusTexts status,
                               const std::string& sName, int32_t nLevel) {
  try {
    for (const auto& [box, text] : status) host_.SetStatus(box, text);
  } catch (...) {
  }
  try {
    host_.ProcessPendingMessages();
  } catch (...) {
  }
  try {
    WriteSection(sSection, obj, sName, nLevel);
  } catch (...) {
  }
}

void CTemplateWriter::StartProject(const std::shared_ptr<CProject>& prj) {
  std::string name = NameOf(prj);
  Callback("StartProject", prj.get(), {{StatusBox::Status, "Documenting: " + name}}, name, 1);
}

void CTemplateWriter::EndProject(const std::shared_ptr<CProject>& prj) {
  std::string name = NameOf(prj);
  Callback("EndProject", prj.get(), {{StatusBox::Status, "Finished project: " + name}, {StatusBox::Percent, ""}},
           name, 1);
}

// StartClasses names its file after the project but gives its section no object.
void CTemplateWriter::StartClasses(const std::shared_ptr<CProject>& prj) {
  Callback("StartClasses", nullptr, {{StatusBox::Status, "Documenting classes ... "}}, NameOf(prj) + "Classes", 2);
}

void CTemplateWriter::EndClasses(const std::shared_ptr<CProject>& prj) {
  Callback("EndClasses", prj.get(), {{StatusBox::Status, "Finished classes"}}, NameOf(prj) + "Classes", 2);
}

void CTemplateWriter::StartStructures(const std::shared_ptr<CProject>& prj) {
  Callback("StartStructures", prj.get(), {{StatusBox::Status, "Documenting structures ... "}},
           NameOf(prj) + "Structures", 2);
}

void CTemplateWriter::EndStructures(const std::shared_ptr<CProject>& prj) {
  Callback("EndStructures", prj.get(), {{StatusBox::Status, "Finished structures"}}, NameOf(prj) + "Structures",
           2);
}

void CTemplateWriter::StartEnums(const std::shared_ptr<CProject>& prj) {
  Callback("StartEnums", prj.get(), {{StatusBox::Status, "Documenting enums ... "}}, NameOf(prj) + "Enums", 2);
}

void CTemplateWriter::EndEnums(const std::shared_ptr<CProject>& prj) {
  Callback("EndEnums", prj.get(), {{StatusBox::Status, "Finished enums"}}, NameOf(prj) + "Enums", 2);
}

bool CTemplateWriter::StartClass(const std::shared_ptr<CClass>& clss) {
  ++summary_.classes;
  std::string name = NameOf(clss);
  Callback("StartClass", clss.get(), {{StatusBox::Status2, name}}, name, 3);
  return false;
}

bool CTemplateWriter::EndClass(const std::shared_ptr<CClass>& clss) {
  Callback("EndClass", clss.get(), {{StatusBox::Status2, ""}}, NameOf(clss), 3);
  return false;
}

bool CTemplateWriter::StartMember(const std::shared_ptr<CMember>& mbr) {
  ++summary_.members;
  std::string name = NameOf(mbr);
  Callback("StartMember", mbr.get(), {{StatusBox::Status3, name}}, name, 4);
  return false;
}

bool CTemplateWriter::EndMember(const std::shared_ptr<CMember>& mbr) {
  Callback("EndMember", mbr.get(), {{StatusBox::Status3, ""}}, NameOf(mbr), 4);
  return false;
}

bool CTemplateWriter::Parameter(const std::shared_ptr<CParameter>& prm) {
  Callback("Parameter", prm.get(), {}, NameOf(prm), 5);
  return false;
}

bool CTemplateWriter::StartStructure(const std::shared_ptr<CStructure>& strct) {
  ++summary_.structures;
  std::string name = NameOf(strct);
  Callback("StartStructure", strct.get(), {{StatusBox::Status2, name}}, name, 3);
  return false;
}

bool CTemplateWriter::EndStructure(const std::shared_ptr<CStructure>& strct) {
  Callback("EndStructure", strct.get(), {{StatusBox::Status2, ""}, {StatusBox::Status3, ""}}, NameOf(strct), 3);
  return false;
}

bool CTemplateWriter::Element(const std::shared_ptr<CElement>& elm) {
  std::string name = NameOf(elm);
  Callback("Element", elm.get(), {{StatusBox::Status3, name}}, name, 4);
  return false;
}

bool CTemplateWriter::StartEnum(const std::shared_ptr<CEnum>& enm) {
  ++summary_.enums;
  std::string name = NameOf(enm);
  Callback("StartEnum", enm.get(), {{StatusBox::Status2, name}}, name, 3);
  return false;
}

bool CTemplateWriter::EndEnum(const std::shared_ptr<CEnum>& enm) {
  Callback("EndEnum", enm.get(), {{StatusBox::Status2, ""}, {StatusBox::Status3, ""}}, NameOf(enm), 3);
  return false;
}

bool CTemplateWriter::Constant(const std::shared_ptr<CConstant>& cnst) {
  std::string name = NameOf(cnst);
  Callback("Constant", cnst.get(), {{StatusBox::Status3, name}}, name, 4);
  return false;
}
