// Type libraries written byte by byte by the tests (tests/support/
// msft_builder.h), read back as VB names their parts, and damaged in every
// way a truncated or hostile file can be.

#include "model/type_library.h"
#include "model/type_library_source.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "msft_builder.h"
#include "temp_dir.h"

using namespace quorvex;
using namespace quorvex::typelib;
using quorvex_test::MsftBuilder;

namespace {

// A VB class "Shape" (coclass Shape, dual interface _Shape, events __Shape),
// an enumeration and a record.
std::string ShapeLibrary() {
  MsftBuilder b("Shapes");
  const int iface = b.AddType(MsftBuilder::kDispatch, "_Shape", 0x11D0);
  const int events = b.AddType(MsftBuilder::kDispatch, "__Shape", 0x1090);
  const int cls = b.AddType(MsftBuilder::kCoClass, "Shape", 0x2);
  const int kind = b.AddType(MsftBuilder::kEnum, "ShapeKind");
  const int point = b.AddType(MsftBuilder::kRecord, "Point");
  b.Implement(cls, iface, 1);
  b.Implement(cls, events, 3);
  const int32_t i4 = MsftBuilder::Base(3), bstr = MsftBuilder::Base(8), hresult = MsftBuilder::Base(25);
  b.AddFunc(iface, {"Area", 0x60030000, 1, hresult,
                    {{"r", MsftBuilder::Base(5)}, {"result", b.PointerTo(MsftBuilder::Base(5)), 0xA}}, "The area"});
  b.AddFunc(iface, {"Name", 0, 2, hresult, {{"name", b.PointerTo(bstr), 0xA}}});
  b.AddFunc(iface, {"Name", 0, 4, hresult, {{"", bstr}}});
  b.AddFunc(iface, {"Move", 0x60030002, 1, hresult, {{"dx", b.PointerTo(i4), 3}, {"other", b.PointerTo(b.TypeRef(iface))}}});
  b.AddFunc(iface, {"Bytes", 0x60030003, 1, hresult, {{"data", b.PointerTo(b.SafeArrayOf(MsftBuilder::Base(17))), 3}}});
  b.AddFunc(iface, {"Join", 0x60030004, 1, hresult,
                    {{"first", bstr},
                     {"parts", b.PointerTo(b.SafeArrayOf(MsftBuilder::Base(12))), 3},
                     {"result", b.PointerTo(bstr), 0xA}},
                    "", true});
  b.AddFunc(events, {"Changed", 1, 1, MsftBuilder::Base(24), {{"what", bstr}}});
  b.AddVar(kind, {"skCircle", 0, i4, 1});
  b.AddVar(kind, {"skHuge", 1, i4, -2147221504});
  b.AddVar(point, {"X", 0, i4, 0, false});
  b.AddVar(point, {"Kind", 1, b.TypeRef(kind), 0, false});
  return b.Bytes();
}

TEST(TypeLibrary, ReadsTheInterfaceAsVbNamesIt) {
  Library lib;
  std::string why;
  ASSERT_TRUE(ReadLibrary(ShapeLibrary(), lib, why)) << why;
  EXPECT_TRUE(lib.problems.empty()) << lib.problems.front();
  EXPECT_EQ(lib.name, "Shapes");
  EXPECT_EQ(lib.majorVersion, 1);
  EXPECT_EQ(lib.minorVersion, 2);
  ASSERT_EQ(lib.types.size(), 5u);
  const TypeInfo& iface = lib.types[0];
  EXPECT_EQ(iface.kind, Kind::Dispatch);
  ASSERT_EQ(iface.functions.size(), 6u);
  const Function& area = iface.functions[0];
  EXPECT_EQ(area.name, "Area");
  EXPECT_EQ(area.returnType, "Double");  // HRESULT with a retval: Function Area(...) As Double
  ASSERT_EQ(area.parameters.size(), 1u);
  EXPECT_EQ(area.parameters[0].name, "r");
  EXPECT_FALSE(area.parameters[0].byRef);
  EXPECT_EQ(area.help, "The area");
  EXPECT_EQ(iface.functions[1].invokeKind, kPropertyGet);
  EXPECT_EQ(iface.functions[1].returnType, "String");
  EXPECT_EQ(iface.functions[1].memberId, 0);
  EXPECT_EQ(iface.functions[2].invokeKind, kPropertyLet);
  const Function& move = iface.functions[3];
  EXPECT_EQ(move.returnType, "");
  ASSERT_EQ(move.parameters.size(), 2u);
  EXPECT_TRUE(move.parameters[0].byRef);
  EXPECT_EQ(move.parameters[0].type, "Long");
  EXPECT_EQ(move.parameters[1].type, "Shape");  // the class's own interface goes by the class's name
  EXPECT_FALSE(move.parameters[1].byRef);       // an object reference is one pointer by itself
  EXPECT_EQ(iface.functions[4].parameters[0].type, "Byte()");
  const Function& join = iface.functions[5];  // Function Join(first, ParamArray parts()) As String
  ASSERT_EQ(join.parameters.size(), 2u);
  EXPECT_FALSE(join.parameters[0].paramArray);
  EXPECT_TRUE(join.parameters[1].paramArray);
  EXPECT_EQ(join.returnType, "String");
  EXPECT_EQ(lib.types[1].functions[0].name, "Changed");
  const TypeInfo& cls = lib.types[2];
  EXPECT_EQ(cls.kind, Kind::CoClass);
  EXPECT_EQ(cls.flags, 2u);
  ASSERT_EQ(cls.implemented.size(), 2u);
  EXPECT_TRUE(cls.implemented[0].isDefault);
  EXPECT_EQ(cls.implemented[0].name, "_Shape");
  EXPECT_TRUE(cls.implemented[1].isSource);
  ASSERT_EQ(lib.types[3].variables.size(), 2u);
  EXPECT_EQ(lib.types[3].variables[0].value, 1);
  EXPECT_EQ(lib.types[3].variables[1].value, -2147221504);  // beyond the record: custom data
  EXPECT_EQ(lib.types[4].variables[1].type, "ShapeKind");
}

TEST(TypeLibrary, FoundInsideAProgramFile) {
  const std::string typelib = ShapeLibrary();
  const std::string program = MsftBuilder::Program(typelib);
  std::string why;
  EXPECT_EQ(FindTypeLibResource(program, why), typelib) << why;
  Library lib;
  EXPECT_TRUE(ReadComponent(program, lib, why)) << why;
  EXPECT_EQ(lib.types.size(), 5u);
  for (const std::string& other : {std::string("plain text"), std::string("MZ"), MsftBuilder::Program("")}) {
    EXPECT_FALSE(ReadComponent(other, lib, why));
    EXPECT_FALSE(why.empty());
  }
}

// Every prefix of the file and a walk of byte changes: each read ends,
// keeps what it could, and never reads outside (the sanitizer build checks).
TEST(TypeLibrary, DamagedFilesCostTheirContentNeverTheRun) {
  const std::string good = MsftBuilder::Program(ShapeLibrary());
  Library lib;
  std::string why;
  size_t failed = 0;
  for (size_t n = 0; n < good.size(); n += 3)
    if (!ReadComponent(std::string_view(good).substr(0, n), lib, why)) ++failed;
  EXPECT_GT(failed, 0u);
  std::srand(7);
  for (int round = 0; round < 2000; ++round) {
    std::string bad = good;
    for (int k = 0; k < 4; ++k) bad[static_cast<size_t>(std::rand()) % bad.size()] = static_cast<char>(std::rand());
    ReadComponent(bad, lib, why);
    EXPECT_LE(lib.problems.size(), 100u);
  }
}

TEST(TypeLibrary, TheCorpusComponentsReadWithoutLoss) {
  const char* source = std::getenv("QUORVEX_SOURCE_DIR");
  const std::filesystem::path bin = std::filesystem::path(source ? source : ".") / "../shared/corpus/VbFcgi/bin";
  if (!std::filesystem::exists(bin / "VbFcgiLib.dll")) GTEST_SKIP() << "no corpus beside the project";
  for (const char* name : {"VbFcgiLib.dll", "VbFcgiApp.dll"}) {
    SCOPED_TRACE(name);
    Library lib;
    std::string why;
    ASSERT_TRUE(ReadComponent(quorvex_test::ReadFile(bin / name), lib, why)) << why;
    EXPECT_TRUE(lib.problems.empty()) << lib.problems.front();
    for (const TypeInfo& t : lib.types) EXPECT_FALSE(t.name.empty());
  }
}

}  // namespace

namespace {

TEST(TypeLibrarySource, AClassReadsAsVbDeclaresIt) {
  Library lib;
  std::string why;
  ASSERT_TRUE(ReadLibrary(ShapeLibrary(), lib, why)) << why;
  const SourceView view = SourceOf(lib);
  EXPECT_EQ(view.projectFile, "Shapes.vbp");
  EXPECT_EQ(view.project, "Type=OleDll\r\nClass=Shape; Shape.cls\r\nName=\"Shapes\"\r\nTitle=\"Shapes\"\r\n");
  ASSERT_EQ(view.modules.size(), 1u);
  const std::string& text = view.modules[0].second;
  for (const char* line : {"Attribute VB_Name = \"Shape\"\r\n", "Attribute VB_Creatable = True\r\n",
                           "Public Enum ShapeKind\r\n    skCircle = 1\r\n    skHuge = -2147221504\r\nEnd Enum\r\n",
                           "Public Type Point\r\n    X As Long\r\n    Kind As ShapeKind\r\nEnd Type\r\n",
                           "Public Function Area(ByVal r As Double) As Double\r\n"
                           "Attribute Area.VB_Description = \"The area\"\r\nEnd Function\r\n",
                           "Public Property Get Name() As String\r\nAttribute Name.VB_UserMemId = 0\r\n",
                           "Public Property Let Name(ByVal RHS As String)\r\n",
                           "Public Sub Move(ByRef dx As Long, ByVal other As Shape)\r\n",
                           "Public Sub Bytes(ByRef data() As Byte)\r\n", "Public Function Join(ByVal first As String, ParamArray parts() As Variant) As String\r\n",
                           "Public Event Changed(ByVal what As String)\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n--- in ---\n" << text;
}

}  // namespace

namespace {

// A fuzzed file named a type of another library at the very end of the
// offset range; the bounds test itself overflowed (the sanitizer build
// stops on it).
TEST(TypeLibrary, ReferencesAtTheEndOfTheOffsetRangeAreOutOfBounds) {
  MsftBuilder b("Edge");
  const int iface = b.AddType(MsftBuilder::kDispatch, "_Edge", 0x11D0);
  const int cls = b.AddType(MsftBuilder::kCoClass, "Edge", 0x2);
  b.Implement(cls, iface, 1);
  std::string bytes = b.Bytes();
  // The reference table's place, from the segment directory after the
  // header and the two type offsets; its first entry names the interface.
  const size_t directory = 0x54 + 4 * 2 + 16 * 3;
  int32_t refTab = 0;
  std::memcpy(&refTab, bytes.data() + directory, 4);
  const int32_t far = 0x7FFFFFFD;  // a foreign type, as far as an offset goes
  std::memcpy(bytes.data() + refTab, &far, 4);
  Library lib;
  std::string why;
  ASSERT_TRUE(ReadLibrary(bytes, lib, why)) << why;
  ASSERT_EQ(lib.types[1].implemented.size(), 1u);
  EXPECT_EQ(lib.types[1].implemented[0].index, -1);
  EXPECT_EQ(lib.types[1].implemented[0].name, kUnknownType);
}

}  // namespace
