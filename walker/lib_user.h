#pragma once

#include <memory>

#include <quorvex/components/export.h>

namespace quorvex {

class CProject;
class CClass;
class CMember;
class CParameter;
class CStructure;
class CElement;
class CEnum;
class CConstant;

// The client of a walk. CLibWalker::Create calls these while it walks a
// project. Group callbacks return nothing; an item callback that returns true
// ends the loop it was made in.
//
// Each collection is read just after the callback that opens it: StartClass
// sees the class header but not its members yet, StartMember not yet the
// parameters, StartStructure and StartEnum not yet the elements and
// constants; the matching End callbacks see them read. During the walk every
// object gives its parent (CMember::Class, CClass::Project, ...), its File()
// and its Line(). A class's members are let go after its EndClass (also when
// EndClass fails); until the walk ends, Members()->Refresh() reads them again.
// A client may keep the objects it is given after the walk: they keep what
// they have read, but Create cleans its project up when it returns (see
// CProject), so then their parents are nullptr and Refresh reads nothing. A
// client that navigates or reads again after a walk binds a CProject itself.
class QUORVEX_EXPORT ILibUser {
 public:
  virtual ~ILibUser() = default;

  virtual void StartProject(const std::shared_ptr<CProject>& prj) = 0;
  virtual void EndProject(const std::shared_ptr<CProject>& prj) = 0;
  virtual void StartClasses(const std::shared_ptr<CProject>& prj) = 0;
  virtual void EndClasses(const std::shared_ptr<CProject>& prj) = 0;
  virtual void StartStructures(const std::shared_ptr<CProject>& prj) = 0;
  virtual void EndStructures(const std::shared_ptr<CProject>& prj) = 0;
  virtual void StartEnums(const std::shared_ptr<CProject>& prj) = 0;
  virtual void EndEnums(const std::shared_ptr<CProject>& prj) = 0;

  virtual bool StartClass(const std::shared_ptr<CClass>& clss) = 0;
  virtual bool EndClass(const std::shared_ptr<CClass>& clss) = 0;
  virtual bool StartMember(const std::shared_ptr<CMember>& mbr) = 0;
  virtual bool EndMember(const std::shared_ptr<CMember>& mbr) = 0;
  virtual bool Parameter(const std::shared_ptr<CParameter>& prm) = 0;
  virtual bool StartStructure(const std::shared_ptr<CStructure>& strct) = 0;
  virtual bool EndStructure(const std::shared_ptr<CStructure>& strct) = 0;
  virtual bool Element(const std::shared_ptr<CElement>& elm) = 0;
  virtual bool StartEnum(const std::shared_ptr<CEnum>& enm) = 0;
  virtual bool EndEnum(const std::shared_ptr<CEnum>& enm) = 0;
  virtual bool Constant(const std::shared_ptr<CConstant>& cnst) = 0;
};

// The do-nothing client: derive from it and override only what you need.
class QUORVEX_EXPORT CLibUser : public ILibUser {
 public:
  void StartProject(const std::shared_ptr<CProject>&) override {}
  void EndProject(const std::shared_ptr<CProject>&) override {}
  void StartClasses(const std::shared_ptr<CProject>&) override {}
  void EndClasses(const std::shared_ptr<CProject>&) override {}
  void StartStructures(const std::shared_ptr<CProject>&) override {}
  void EndStructures(const std::shared_ptr<CProject>&) override {}
  void StartEnums(const std::shared_ptr<CProject>&) override {}
  void EndEnums(const std::shared_ptr<CProject>&) override {}

  bool StartClass(const std::shared_ptr<CClass>&) override { return false; }
  bool EndClass(const std::shared_ptr<CClass>&) override { return false; }
  bool StartMember(const std::shared_ptr<CMember>&) override { return false; }
  bool EndMember(const std::shared_ptr<CMember>&) override { return false; }
  bool Parameter(const std::shared_ptr<CParameter>&) override { return false; }
  bool StartStructure(const std::shared_ptr<CStructure>&) override { return false; }
  bool EndStructure(const std::shared_ptr<CStructure>&) override { return false; }
  bool Element(const std::shared_ptr<CElement>&) override { return false; }
  bool StartEnum(const std::shared_ptr<CEnum>&) override { return false; }
  bool EndEnum(const std::shared_ptr<CEnum>&) override { return false; }
  bool Constant(const std::shared_ptr<CConstant>&) override { return false; }
};

}  // namespace quorvex
