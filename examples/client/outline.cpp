// quorvex-outline: prints the public interface of a Visual Basic project as
// an indented outline: its classes with their members' signatures, its
// structures with their elements, its enumerations with their values. What
// the project's files could not give is printed after it on standard error,
// one "FILE:LINE: warning: TEXT" line each.
//
//   quorvex-outline <project.vbp>
//   quorvex-outline --members <project.vbp>   each member as CLASS.NAME FILE:LINE
//   quorvex-outline --version

#include <quorvex/quorvex.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

using namespace quorvex;

namespace {

// The signature of a property reads alike for Get and Let, so say which.
const char* AccessNote(MemberTypeConstants type) {
  switch (type) {
    case mbrPropertyR: return " [read-only]";
    case mbrPropertyW: return " [write-only]";
    case mbrPropertyRW: return " [read/write]";
    default: return "";
  }
}

// Derives from the do-nothing client and overrides only what it prints.
// Every item callback returns false: the walk is never stopped.
class COutline : public CLibUser {
 public:
  explicit COutline(std::ostream& out) : out_(out) {}

  void StartProject(const std::shared_ptr<CProject>& prj) override {
    out_ << "Project " << prj->Name() << '\n';
  }
  void StartClasses(const std::shared_ptr<CProject>&) override { out_ << "Classes\n"; }
  void StartStructures(const std::shared_ptr<CProject>&) override { out_ << "Structures\n"; }
  void StartEnums(const std::shared_ptr<CProject>&) override { out_ << "Enumerations\n"; }

  bool StartClass(const std::shared_ptr<CClass>& clss) override {
    out_ << "  " << clss->Name() << " (" << InstancingName(clss->Instancing()) << ")\n";
    return false;
  }
  bool StartMember(const std::shared_ptr<CMember>& mbr) override {
    out_ << "    " << mbr->Signature() << AccessNote(mbr->MemberType()) << '\n';
    return false;
  }
  bool StartStructure(const std::shared_ptr<CStructure>& strct) override {
    out_ << "  " << strct->Name() << '\n';
    return false;
  }
  // Blank lines inside a block are items too; they carry no signature.
  bool Element(const std::shared_ptr<CElement>& elm) override {
    if (!elm->Signature().empty()) out_ << "    " << elm->Signature() << '\n';
    return false;
  }
  bool StartEnum(const std::shared_ptr<CEnum>& enm) override {
    out_ << "  " << enm->Name() << '\n';
    return false;
  }
  bool Constant(const std::shared_ptr<CConstant>& cnst) override {
    if (!cnst->Signature().empty()) out_ << "    " << cnst->Name() << " = " << cnst->Value() << '\n';
    return false;
  }

 private:
  std::ostream& out_;
};

// Each member with the class that declares it, found through the member's
// parent, and where its declaration begins.
class CMemberList : public CLibUser {
 public:
  explicit CMemberList(std::ostream& out) : out_(out) {}

  bool StartMember(const std::shared_ptr<CMember>& mbr) override {
    const std::shared_ptr<CClass> clss = mbr->Class();
    out_ << (clss ? clss->Name() : "?") << '.' << mbr->Name() << ' ' << mbr->File() << ':' << mbr->Line() << '\n';
    return false;
  }

 private:
  std::ostream& out_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--version") {
    // The headers' version, and the library's, which a shared library may
    // give differently.
    std::cout << "quorvex-outline " << QUORVEX_VERSION << " (library " << Version() << ")\n";
    return 0;
  }
  const bool members = args.size() == 2 && args[0] == "--members";
  if (args.size() != 1 + (members ? 1 : 0)) {
    std::cerr << "usage: quorvex-outline [--members] <project.vbp>\n";
    return 2;
  }
  const std::string& arg = args.back();
  // The walker reports an unreadable file as an empty project; say so instead.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(arg, ec)) {
    std::cerr << "quorvex-outline: cannot read " << arg << '\n';
    return 1;
  }
  COutline outline(std::cout);
  CMemberList memberList(std::cout);
  CLibWalker walker;
  if (members)
    walker.Create(memberList, arg, true);
  else
    walker.Create(outline, arg, true, true, true);
  for (const Diagnostic& warning : walker.Warnings()) std::cerr << warning.Format() << '\n';
  return 0;
}
