/*
 * Reads a COM type library, either a bare "MSFT" file or one stored as a resource of a Windows
 * program, into a Library of types with the names VB shows for them. ReadComponent tells the two
 * apart and FindTypeLibResource digs the library out of a program file. ReadLibrary then runs a
 * Reader, which finds the segments through the header and makes several passes over the types:
 * heads, implemented interfaces, class names, members. The order matters, because later passes
 * name types through what earlier ones stored. A header that cannot be used fails the read, while
 * many faults further in are noted as problems and the rest is still read.
 */
#include "model/type_library.h"

#include <array>
#include <cstring>
#include <unordered_map>

#include "components/decoding.h"

namespace quorvex {
namespace typelib {

namespace {

// The bytes "MSFT" are 4D 53 46 54. Read with the low byte first they give 0x5446534d.
constexpr uint32_t kMagic = 0x5446534d;  // "MSFT"
// The size of one entry in the table of types. References to types of the same library are
// multiples of it, which LocalIndex relies on.
constexpr int32_t kTypeInfoSize = 0x64;
constexpr size_t kMaxTypes = 1 << 16;
// Functions and variables are counted in 16 bits each, so their sum can reach 131070. This limit
// applies to the sum.
constexpr size_t kMaxMembers = 1 << 16;
// Type descriptions refer to one another by offset and may form a circle; the depth limit ends the
// recursion.
constexpr int kMaxTypeDepth = 16;

// Little-endian reads that never leave the bytes: a read outside gives
// nothing, and the caller records what it lost.
class Bytes {
 public:
  explicit Bytes(std::string_view data) : data_(data) {}
  // Offsets are 64 bits wide so that sums of 32-bit values from the file do not wrap. Negative
  // ones are refused, so a -1 standing for a missing value can be passed on to a read and gives
  // nothing again.
  bool Has(int64_t offset, int64_t size) const {
    return offset >= 0 && size >= 0 && static_cast<uint64_t>(offset) + static_cast<uint64_t>(size) <= data_.size();
  }
  std::optional<int32_t> I32(int64_t offset) const {
    if (!Has(offset, 4)) return std::nullopt;
    uint32_t v = 0;
    // Goes from the highest byte down: 34 12 00 00 becomes 0x1234. The cast to unsigned char keeps
    // bytes from 0x80 up from being sign-extended into the bits above them.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(data_[static_cast<size_t>(offset + i)]);
    return static_cast<int32_t>(v);
  }
  std::optional<int16_t> I16(int64_t offset) const {
    if (!Has(offset, 2)) return std::nullopt;
    const auto lo = static_cast<unsigned char>(data_[static_cast<size_t>(offset)]);
    const auto hi = static_cast<unsigned char>(data_[static_cast<size_t>(offset + 1)]);
    return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
  }
  // An empty view means either a range outside the bytes or a size of 0, so callers that need a
  // fixed number of bytes check the size they got.
  std::string_view Span(int64_t offset, int64_t size) const {
    return Has(offset, size) ? data_.substr(static_cast<size_t>(offset), static_cast<size_t>(size))
                             : std::string_view();
  }
  size_t Size() const { return data_.size(); }

 private:
  std::string_view data_;
};

// The fifteen segments that follow the header.
enum Segment {
  // The values are indices into the segment directory, so their order must stay that of the file.
  // The directory is read to its end, including the entries that have no name here.
  kTypeInfoTab,
  kImpInfo,
  kImpFiles,
  kRefTab,
  kGuidHash,
  kGuidTab,
  kNameHash,
  kNameTab,
  kStringTab,
  kTypeDescTab,
  kArrayDescs,
  kCustData,
  kSegments = 15
};

struct Span {
  // An offset of -1 marks a segment that is missing or reaches outside the file. Lookups test for
  // it before they add an offset of their own.
  int32_t offset = -1;
  int32_t length = 0;
};

// Names the well-known interfaces of other libraries that VB components use.
std::string ForeignName(const std::string& guid) {
  // The keys must be written as Reader::Guid writes them: upper-case hex digits with hyphens and
  // no braces.
  static const std::unordered_map<std::string, std::string> known = {
      {"00020400-0000-0000-C000-000000000046", "Object"},
      {"00000000-0000-0000-C000-000000000046", "IUnknown"},
      {"A4C46780-499F-101B-BB78-00AA00383CBB", "Collection"},
      {"7BF80981-BF32-101A-8BBB-00AA00300CAB", "StdPicture"},
      {"BEF6E003-A874-101A-8BBA-00AA00300CAB", "StdFont"},
  };
  auto it = known.find(guid);
  return it == known.end() ? kUnknownType : it->second;
}

// Maps a COM variant type code to the VB type that stands for it. Several codes share a name
// because VB has fewer types, and a code not listed becomes Variant.
const char* BaseTypeName(int vt) {
  switch (vt) {
    case 2: return "Integer";
    case 3: return "Long";
    case 4: return "Single";
    case 5: return "Double";
    case 6: return "Currency";
    case 7: return "Date";
    case 8: return "String";
    case 9: return "Object";
    case 10: return "Long";  // an error code
    case 11: return "Boolean";
    case 12: return "Variant";
    case 13: return "IUnknown";
    case 14: return "Variant";  // Decimal lives in a Variant in VB
    case 16: return "Byte";
    case 17: return "Byte";
    case 18: return "Integer";
    case 19: return "Long";
    case 22: return "Long";
    case 23: return "Long";
    case 24: return "";  // void
    case 25: return "Long";  // HRESULT
    case 30: return "String";
    case 31: return "String";
  }
  return "Variant";
}

// A resolved type: the VB name, how many pointer levels stood before it,
// and whether it is an object (whose own reference is one pointer).
struct TypeRef {
  std::string name;
  int pointers = 0;
  bool object = false;
  bool isVoid = false;
  bool isHresult = false;
};

// Fills the library it was given through one call of Run. It keeps a view of the bytes and a
// reference to the library, so both must outlive it. The private readers depend on segments_,
// which Run sets up first.
class Reader {
 public:
  Reader(std::string_view bytes, Library& library) : bytes_(bytes), library_(library) {}

  bool Run(std::string& why) {
    // With fewer than four bytes the read gives 0, which is not the magic number, so an empty or
    // cut-off file is refused here too.
    if (bytes_.I32(0).value_or(0) != static_cast<int32_t>(kMagic)) {
      why = "no type library (no \"MSFT\" header)";
      return false;
    }
    const int32_t varflags = bytes_.I32(0x14).value_or(0);
    const int32_t version = bytes_.I32(0x18).value_or(0);
    const int32_t count = bytes_.I32(0x20).value_or(-1);
    if (count < 0 || static_cast<size_t>(count) > kMaxTypes) {
      why = "a type library header that cannot be read";
      return false;
    }
    // The major version is in the low half and the minor in the high one: 0x00020001 is version
    // 1.2.
    library_.majorVersion = static_cast<uint16_t>(version & 0xFFFF);
    library_.minorVersion = static_cast<uint16_t>((version >> 16) & 0xFFFF);
    // The segment directory comes after the header, an optional extra field and a table of 4 bytes
    // per type. With that field and 3 types it starts at 0x54 + 4 + 12 = 0x64.
    int64_t at = 0x54 + ((varflags & 0x100) ? 4 : 0) + int64_t{4} * count;
    for (Span& s : segments_) {
      s.offset = bytes_.I32(at).value_or(-1);
      s.length = bytes_.I32(at + 4).value_or(0);
      // A segment that does not lie wholly in the file is treated as missing, so later checks need
      // to compare an offset only with the segment's length.
      if (!bytes_.Has(s.offset, s.length)) s = Span{};
      at += 16;
    }
    if (segments_[kTypeInfoTab].offset < 0) {
      why = "a type library without a table of types";
      return false;
    }
    library_.name = Name(bytes_.I32(0x38).value_or(-1));
    library_.help = String(bytes_.I32(0x24).value_or(-1));
    const int32_t tableCount = segments_[kTypeInfoTab].length / kTypeInfoSize;
    // The smaller of the two counts is used: a 300-byte table holds 3 entries, so a header that
    // names 5 types gives 3 and a problem.
    library_.types.resize(static_cast<size_t>(std::min(count, tableCount)));
    if (tableCount < count) Problem("the table of types holds fewer entries than the header names");
    // Names first, so that every type reference can be named.
    for (size_t i = 0; i < library_.types.size(); ++i) ReadHead(i);
    for (size_t i = 0; i < library_.types.size(); ++i)
      if (library_.types[i].kind == Kind::CoClass) ReadImplemented(i);
    // Must come after the implemented interfaces are read and before the members, whose parameter
    // and return types are named through classOf_.
    NameClassInterfaces();
    for (size_t i = 0; i < library_.types.size(); ++i) ReadMembers(i);
    return true;
  }

 private:
  void Problem(std::string text) {
    // Stops at 100 so that a badly damaged file does not fill the list.
    if (library_.problems.size() < 100) library_.problems.push_back(std::move(text));
  }

  int64_t Base(size_t index) const { return segments_[kTypeInfoTab].offset + int64_t{kTypeInfoSize} * index; }

  // A name of the name table, decoded from the library's code page.
  std::string Name(int32_t offset) const {
    const Span& table = segments_[kNameTab];
    if (offset < 0 || table.offset < 0 || offset >= table.length) return {};
    const int64_t entry = table.offset + offset;
    // Only the low byte of this field is the length, so a name has at most 255 bytes. The text
    // starts 12 bytes into the entry.
    const int32_t length = bytes_.I32(entry + 8).value_or(0) & 0xFF;
    return decoding::ToUtf8(bytes_.Span(entry + 12, length));
  }

  // A text of the string table. A string lies inside its table, and the
  // text a read decodes is bounded by the file's size however often a
  // hostile file points at long strings.
  std::string String(int32_t offset) {
    const Span& table = segments_[kStringTab];
    if (offset < 0 || table.offset < 0 || offset >= table.length) return {};
    const int64_t entry = table.offset + offset;
    const int64_t room = int64_t{table.length} - offset - 2;
    // The stored length is cut to what is left of the table after its two bytes: at offset 90 of a
    // 100-byte table there is room for 8, so a claimed 20 becomes 8. The unsigned cast keeps
    // lengths above 32767 from turning negative.
    const int64_t length = std::min<int64_t>(static_cast<uint16_t>(bytes_.I16(entry).value_or(0)), room);
    if (length <= 0) return {};
    // Once the budget cannot cover a text, it is given as empty and the read goes on. Shorter ones
    // may still fit.
    if (static_cast<uint64_t>(length) > textBudget_) return {};
    textBudget_ -= static_cast<uint64_t>(length);
    return decoding::ToUtf8(bytes_.Span(entry + 2, length));
  }

  std::string Guid(int32_t offset) const {
    const Span& table = segments_[kGuidTab];
    if (offset < 0 || table.offset < 0 || int64_t{offset} + 16 > table.length) return {};
    std::string_view g = bytes_.Span(table.offset + offset, 16);
    if (g.size() != 16) return {};
    auto hex = [&](std::initializer_list<int> order) {
      std::string out;
      char buffer[3];
      for (int i : order) {
        std::snprintf(buffer, sizeof buffer, "%02X", static_cast<unsigned char>(g[static_cast<size_t>(i)]));
        out += buffer;
      }
      return out;
    };
    // The first three fields are stored low byte first and are turned round here, the last eight
    // bytes are taken in order. Stored bytes 00 04 02 00 thus become "00020400".
    return hex({3, 2, 1, 0}) + "-" + hex({5, 4}) + "-" + hex({7, 6}) + "-" + hex({8, 9}) + "-" +
           hex({10, 11, 12, 13, 14, 15});
  }

  void ReadHead(size_t index) {
    TypeInfo& type = library_.types[index];
    const int64_t base = Base(index);
    const int32_t kind = bytes_.I32(base).value_or(-1) & 0xF;
    // The number is cast straight to Kind, so the first eight values of that enum must match the
    // file's. An entry that cannot be read gives 15 here and so Unknown.
    type.kind = kind >= 0 && kind <= 7 ? static_cast<Kind>(kind) : Kind::Unknown;
    type.flags = static_cast<uint32_t>(bytes_.I32(base + 0x30).value_or(0));
    type.name = Name(bytes_.I32(base + 0x34).value_or(-1));
    type.help = String(bytes_.I32(base + 0x3C).value_or(-1));
    if (type.name.empty()) Problem("type " + std::to_string(index + 1) + " has no name");
  }

  // Follows a chain of 16-byte records in the reference table, each with the offset of the next
  // one at its end. The count from the type's entry also bounds the walk, so a chain that leads
  // back to itself still ends.
  void ReadImplemented(size_t index) {
    TypeInfo& type = library_.types[index];
    const int64_t base = Base(index);
    const int count = bytes_.I16(base + 0x4C).value_or(0);
    int32_t ref = bytes_.I32(base + 0x54).value_or(-1);
    const Span& table = segments_[kRefTab];
    for (int n = 0; n < count && ref >= 0 && table.offset >= 0 && int64_t{ref} + 16 <= table.length; ++n) {
      const int64_t at = table.offset + ref;
      const int32_t href = bytes_.I32(at).value_or(-1);
      const int32_t flags = bytes_.I32(at + 4).value_or(0);
      ImplementedType impl;
      impl.index = LocalIndex(href);
      // Takes the name of a local type from its head, so the heads of all types must have been
      // read before.
      impl.name = impl.index >= 0 ? library_.types[static_cast<size_t>(impl.index)].name : ForeignType(href);
      impl.isDefault = (flags & 1) != 0;
      impl.isSource = (flags & 2) != 0;
      type.implemented.push_back(std::move(impl));
      ref = bytes_.I32(at + 12).value_or(-1);
    }
  }

  // The index of a type of this library that `href` names, or -1.
  int32_t LocalIndex(int32_t href) const {
    // A local reference is the type's byte offset in the table: 200 is index 2. An odd value, or
    // one that is no multiple of 100 such as 150, does not name a type of this library.
    if (href < 0 || (href & 1) != 0 || href % kTypeInfoSize != 0) return -1;
    const int32_t index = href / kTypeInfoSize;
    return static_cast<size_t>(index) < library_.types.size() ? index : -1;
  }

  std::string ForeignType(int32_t href) const {
    const Span& table = segments_[kImpInfo];
    // The two low bits are not part of the offset: 13 means the 12-byte entry at 12. Its last
    // field leads to the GUID, and a GUID that cannot be read ends up as the unknown type.
    const int32_t at = href & ~3;
    if (table.offset < 0 || at < 0 || int64_t{at} + 12 > table.length) return kUnknownType;
    return ForeignName(Guid(bytes_.I32(table.offset + at + 8).value_or(-1)));
  }

  // VB names a class's "_Class" interface (and its "__Class" events) by
  // the class's own name.
  void NameClassInterfaces() {
    // Source interfaces are skipped because they carry a class's events. When two classes share a
    // default interface, the one later in the table gives it its name.
    for (const TypeInfo& type : library_.types)
      if (type.kind == Kind::CoClass)
        for (const ImplementedType& impl : type.implemented)
          if (impl.index >= 0 && impl.isDefault && !impl.isSource) classOf_[impl.index] = type.name;
  }

  std::string TypeNameOf(int32_t href) const {
    const int32_t index = LocalIndex(href);
    if (index < 0) return ForeignType(href);
    // A parameter declared with the default interface _Widget of a class Widget is shown as
    // Widget. Types that are no class's default interface keep their own name.
    auto it = classOf_.find(index);
    return it != classOf_.end() ? it->second : library_.types[static_cast<size_t>(index)].name;
  }

  // Decides whether one pointer level belongs to the type itself, which ReadFunction needs to tell
  // ByRef from ByVal. Aliases, records and enums of this library are not objects.
  bool IsObjectType(int32_t href) const {
    const int32_t index = LocalIndex(href);
    if (index < 0) return true;  // interfaces of other libraries
    const Kind kind = library_.types[static_cast<size_t>(index)].kind;
    return kind == Kind::Interface || kind == Kind::Dispatch || kind == Kind::CoClass;
  }

  // Turns a type field into a VB name. A negative field holds a base type in its low 12 bits, so
  // 0x80030003 is code 3, Long. Any other is the offset of an 8-byte description, which may lead
  // to further ones. What cannot be read becomes Variant.
  TypeRef Resolve(int32_t dataType, int depth = 0) const {
    TypeRef ref;
    if (depth > kMaxTypeDepth) return TypeRef{"Variant"};
    if (dataType < 0) return BaseType(dataType & 0xFFF);
    const Span& table = segments_[kTypeDescTab];
    if (table.offset < 0 || int64_t{dataType} + 8 > table.length) return TypeRef{"Variant"};
    const int64_t at = table.offset + dataType;
    const int vt = bytes_.I16(at).value_or(12) & 0xFFF;
    // Joins two 16-bit halves. Both go through uint16_t first, since a negative low half would
    // otherwise set all the bits of the high one.
    const int32_t inner = static_cast<int32_t>(static_cast<uint16_t>(bytes_.I16(at + 4).value_or(0)) |
                                               (static_cast<uint32_t>(static_cast<uint16_t>(bytes_.I16(at + 6).value_or(0))) << 16));
    // The sign of the high half is the sign of the joined value and marks a base type, as it does
    // for dataType above.
    const bool innerIsBase = bytes_.I16(at + 6).value_or(0) < 0;
    switch (vt) {
      case 26: {  // a pointer
        ref = innerIsBase ? BaseType(inner & 0xFFF) : Resolve(inner, depth + 1);
        // Levels add up on the way back from the recursion: a pointer to a pointer to Long gives
        // the name Long with 2 pointers.
        ++ref.pointers;
        return ref;
      }
      case 27: {  // SAFEARRAY(T)
        ref = innerIsBase ? BaseType(inner & 0xFFF) : Resolve(inner, depth + 1);
        ref.name += "()";
        // An array of objects is not itself an object, so a pointer to it must count as a
        // reference to the array.
        ref.object = false;
        return ref;
      }
      case 28:  // a fixed-size array, as in a structure
        return TypeRef{ArrayName(inner, depth)};
      case 29:
        ref.name = TypeNameOf(inner);
        ref.object = IsObjectType(inner);
        return ref;
    }
    return BaseType(vt);
  }

  std::string ArrayName(int32_t offset, int depth) const {
    const Span& table = segments_[kArrayDescs];
    if (table.offset < 0 || offset < 0 || int64_t{offset} + 8 > table.length) return "Variant()";
    const int64_t at = table.offset + offset;
    const int32_t element = bytes_.I32(at).value_or(-1);
    const int dims = bytes_.I16(at + 4).value_or(0);
    std::string bounds;
    // Each dimension is a pair of element count and lower bound. A count of 10 with a lower bound
    // of 1 is written "1 To 10".
    for (int d = 0; d < dims && d < 60; ++d) {
      const int32_t count = bytes_.I32(at + 8 + 8 * d).value_or(0);
      const int32_t lower = bytes_.I32(at + 12 + 8 * d).value_or(0);
      if (!bounds.empty()) bounds += ", ";
      // Added in 64 bits, since the count and the lower bound come from the file and their sum may
      // not fit in 32.
      bounds += std::to_string(lower) + " To " + std::to_string(int64_t{lower} + count - 1);
    }
    return Resolve(element, depth + 1).name + "(" + bounds + ")";
  }

  static TypeRef BaseType(int vt) {
    TypeRef ref{BaseTypeName(vt)};
    ref.object = vt == 9 || vt == 13;
    ref.isVoid = vt == 24;
    ref.isHresult = vt == 25;
    return ref;
  }

  // A value of a constant or a default: small ones stand in the record,
  // the others in the custom data segment.
  std::optional<int64_t> NumberValue(int32_t offset, std::string* text) {
    // A negative field is the value itself: the low 26 bits hold the number and the five above
    // them its type. 0x8C000005 is type 3 with the value 5.
    if (offset < 0) {
      const int32_t value = offset & 0x3FFFFFF;
      const int vt = (offset & 0x7C000000) >> 26;
      if (text) *text = vt == 11 ? (value ? "True" : "False") : std::to_string(value);
      return value;
    }
    const Span& table = segments_[kCustData];
    if (table.offset < 0 || int64_t{offset} + 2 > table.length) return std::nullopt;
    const int64_t at = table.offset + offset;
    const int vt = bytes_.I16(at).value_or(0);
    switch (vt) {
      case 2:
      case 11:
      case 18: {
        const int16_t v = bytes_.I16(at + 2).value_or(0);
        if (text) *text = vt == 11 ? (v ? "True" : "False") : std::to_string(v);
        return v;
      }
      case 3:
      case 10:
      case 19:
      case 22:
      case 23: {
        const int32_t v = bytes_.I32(at + 2).value_or(0);
        if (text) *text = std::to_string(v);
        return v;
      }
      case 4:
      case 5:
      case 7: {  // Single, Double, Date: written as the number they hold
        double v = 0;
        if (vt == 4) {
          float f = 0;
          const std::optional<int32_t> raw = bytes_.I32(at + 2);
          // Copies the bits instead of converting the number, since the four bytes already are a
          // float.
          if (raw) std::memcpy(&f, &*raw, sizeof f);
          v = f;
        } else {
          const std::string_view raw = bytes_.Span(at + 2, 8);
          if (raw.size() == 8) std::memcpy(&v, raw.data(), sizeof v);
        }
        char buffer[32];
        // Fifteen digits show a Double such as 0.1 as "0.1". A Single is widened first, so its
        // rounding shows: 0.1 becomes 0.100000001490116.
        std::snprintf(buffer, sizeof buffer, "%.15g", v);
        if (text) *text = buffer;
        return std::nullopt;
      }
      case 8: {
        // The text starts 6 bytes into the entry, after the type and a 32-bit length, so this is
        // what the table has left for it. The length is cut to it as in String.
        const int64_t room = int64_t{table.length} - offset - 6;
        const int64_t length = std::min<int64_t>(bytes_.I32(at + 2).value_or(0), room);
        if (text && length >= 0 && static_cast<uint64_t>(length) <= textBudget_) {
          textBudget_ -= static_cast<uint64_t>(length);
          *text = "\"" + decoding::ToUtf8(bytes_.Span(at + 6, length)) + "\"";
        }
        return std::nullopt;
      }
    }
    return std::nullopt;
  }

  void ReadMembers(size_t index) {
    TypeInfo& type = library_.types[index];
    // A class has no members of its own here; its interfaces were read by ReadImplemented.
    if (type.kind == Kind::CoClass) return;
    const int64_t base = Base(index);
    const int64_t block = bytes_.I32(base + 4).value_or(-1);
    const int32_t elements = bytes_.I32(base + 0x18).value_or(0);
    // The low half counts functions and the high half variables: 0x00020003 means 3 functions and
    // 2 variables.
    const size_t functions = static_cast<uint16_t>(elements & 0xFFFF);
    const size_t variables = static_cast<uint16_t>((elements >> 16) & 0xFFFF);
    if (functions + variables == 0) return;
    const int32_t recordsSize = bytes_.I32(block).value_or(-1);
    if (block < 0 || recordsSize < 0 || !bytes_.Has(block + 4, recordsSize) || functions + variables > kMaxMembers) {
      Problem("the members of " + type.name + " lie outside the file");
      return;
    }
    const int64_t records = block + 4;
    // The records are followed by three arrays with one 4-byte entry per member: ids, names and
    // record offsets. For a block at 1000 with 200 bytes of records and 3 members, the records
    // start at 1004 and the arrays at 1204, 1216 and 1228.
    const int64_t ids = records + recordsSize;
    const size_t total = functions + variables;
    const int64_t names = ids + 4 * static_cast<int64_t>(total);
    const int64_t offsets = names + 4 * static_cast<int64_t>(total);
    // The three arrays after the records must lie in the file as a whole.
    if (!bytes_.Has(ids, 12 * static_cast<int64_t>(total))) {
      Problem("the member table of " + type.name + " lies outside the file");
      return;
    }
    size_t unread = 0;
    for (size_t k = 0; k < total; ++k) {
      // Types of a hostile file may all share one table: the work of a read
      // is bounded by the file's size, whatever its tables claim.
      if (!Spend(1)) {
        Problem("the file names more members than it can hold; the rest is not read");
        return;
      }
      const std::optional<int32_t> id = bytes_.I32(ids + 4 * k);
      const std::optional<int32_t> name = bytes_.I32(names + 4 * k);
      const std::optional<int32_t> offset = bytes_.I32(offsets + 4 * k);
      // A bad entry is skipped and counted, so the members after it are still read and the type
      // gets one problem for all of them.
      if (!id || !name || !offset || *offset < 0 || *offset >= recordsSize) {
        ++unread;
        continue;
      }
      // Functions come before variables in the arrays, so the position alone tells which kind of
      // record the offset leads to.
      if (k < functions)
        ReadFunction(type, records + *offset, *id, Name(*name));
      else
        ReadVariable(type, records + *offset, *id, Name(*name));
    }
    if (unread > 0) Problem(std::to_string(unread) + " members of " + type.name + " cannot be read");
  }

  // Takes `n` from the budget of records and parameters a read may visit.
  bool Spend(size_t n) {
    // A request that is too large takes nothing from the budget, so smaller ones can still succeed
    // after it.
    if (budget_ < n) return false;
    budget_ -= n;
    return true;
  }

  void ReadFunction(TypeInfo& type, int64_t at, int32_t id, std::string name) {
    const int32_t size = bytes_.I32(at).value_or(0) & 0xFFFF;
    if (!bytes_.Has(at, size) || size < 24) {
      Problem("function " + name + " of " + type.name + " cannot be read");
      return;
    }
    Function f;
    f.name = std::move(name);
    f.memberId = id;
    const int32_t flags = bytes_.I32(at + 8).value_or(0);
    const int32_t fkccic = bytes_.I32(at + 16).value_or(0);
    f.invokeKind = (fkccic >> 3) & 0xF;
    f.hidden = (flags & 0x40) != 0;
    const int args = std::max<int>(0, bytes_.I16(at + 20).value_or(0));
    if (!Spend(static_cast<size_t>(args))) {
      Problem("the file names more parameters than it can hold; the rest is not read");
      return;
    }
    const bool varArgs = bytes_.I16(at + 22).value_or(0) == -1;  // the last parameter is a ParamArray
    const bool defaults = (fkccic & 0x1000) != 0;
    // Parameters fill the end of the record and are located from there, because the optional
    // attributes between the fixed 24 bytes and them vary in number.
    const int64_t paramsAt = at + size - int64_t{12} * args;
    const int64_t optional = at + 24;
    // What lies before the parameters is attributes and, if present, one default per parameter. A
    // 68-byte record with 2 parameters and defaults has its parameters at 44, so (44 - 24) / 4 - 2
    // leaves 3 attributes and the defaults start at 36.
    const int64_t attributes = (paramsAt - optional) / 4 - (defaults ? args : 0);
    if (paramsAt < optional || attributes < 0) {
      Problem("the parameters of " + f.name + " in " + type.name + " cannot be read");
      return;
    }
    // The help text is the second attribute, so it is looked for only if the record has at least
    // two.
    if (attributes >= 2) f.help = String(bytes_.I32(optional + 4).value_or(-1));
    const int64_t defaultsAt = optional + 4 * attributes;
    TypeRef result = Resolve(bytes_.I32(at + 4).value_or(-1));
    for (int i = 0; i < args; ++i) {
      const int64_t p = paramsAt + 12 * i;
      const int32_t pflags = bytes_.I32(p + 8).value_or(0);
      TypeRef t = Resolve(bytes_.I32(p).value_or(-1));
      Parameter parameter;
      parameter.name = Name(bytes_.I32(p + 4).value_or(-1));
      parameter.retval = (pflags & 8) != 0;
      parameter.optional = (pflags & 0x10) != 0;
      // An object's own reference does not count: Long* is ByRef, a pointer to an interface is
      // not, a pointer to such a pointer is. The flag for an output parameter makes it ByRef in
      // any case.
      parameter.byRef = t.pointers - (t.object ? 1 : 0) > 0 || (pflags & 2) != 0;
      parameter.type = t.name;
      parameter.paramArray = varArgs;  // only the last parameter kept is one (below)
      if (defaults && (pflags & 0x20) != 0) {
        parameter.hasDefault = true;
        NumberValue(bytes_.I32(defaultsAt + 4 * i).value_or(0), &parameter.defaultValue);
      }
      if (parameter.retval) {
        result = t;  // HRESULT F([out, retval] T*): Function F() As T
        continue;
      }
      f.parameters.push_back(std::move(parameter));
    }
    // A ParamArray is the last parameter after the retval is taken off.
    for (size_t k = 0; k + 1 < f.parameters.size(); ++k) f.parameters[k].paramArray = false;
    // An empty return type marks a Sub. An HRESULT is left out because VB reports it as an error
    // and not as a result; a retval parameter has already replaced it above.
    f.returnType = result.isVoid || result.isHresult ? "" : result.name;
    type.functions.push_back(std::move(f));
  }

  void ReadVariable(TypeInfo& type, int64_t at, int32_t id, std::string name) {
    const int32_t size = bytes_.I32(at).value_or(0) & 0xFFFF;
    if (!bytes_.Has(at, size) || size < 20) {
      Problem("variable " + name + " of " + type.name + " cannot be read");
      return;
    }
    Variable v;
    v.name = std::move(name);
    v.memberId = id;
    v.type = Resolve(bytes_.I32(at + 4).value_or(-1)).name;
    const int kind = bytes_.I16(at + 12).value_or(0);
    // Only a constant has a value here. No text is asked for, so a string or floating-point
    // constant leaves the value empty.
    if (kind == 2) v.value = NumberValue(bytes_.I32(at + 16).value_or(0), nullptr);
    // Records come in different lengths, and the help field at 24 is there only if the record
    // reaches 28 bytes.
    if (size >= 28) v.help = String(bytes_.I32(at + 24).value_or(-1));
    type.variables.push_back(std::move(v));
  }

  // Must stay declared before the two budgets: members are initialised in the order of
  // declaration, and both budgets take their size from it.
  Bytes bytes_;
  Library& library_;
  // Every member record takes at least 20 bytes and every parameter 12, so
  // a file cannot hold more of them than this.
  size_t budget_ = bytes_.Size() / 12 + 64;
  // Limits the text decoded from the string table and from string defaults together. A file of
  // 1000 bytes may give 8096.
  uint64_t textBudget_ = 4 * static_cast<uint64_t>(bytes_.Size()) + 4096;
  std::array<Span, kSegments> segments_{};
  std::unordered_map<int32_t, std::string> classOf_;  // interface index -> class name
};

// PE resources: the directory's entries, each a name or id and an offset.
struct ResourceEntry {
  // In both fields the high bit changes the meaning: for the name it marks the offset of a string
  // instead of an id, for the offset a further directory instead of a data entry.
  uint32_t name;
  uint32_t offset;
};

}  // namespace

bool ReadLibrary(std::string_view bytes, Library& library, std::string& why) {
  // Clears what an earlier read left in the caller's library. After a failure it may hold the part
  // read so far, so the result has to be checked before it is used.
  library = Library{};
  try {
    return Reader(bytes, library).Run(why);
  } catch (const std::bad_alloc&) {
    why = "out of memory";
    return false;
  }
}

// Returns a view into `file`, which must stay alive as long as the view is used. An empty view
// means failure, with the reason in `why`.
std::string_view FindTypeLibResource(std::string_view file, std::string& why) {
  const Bytes b(file);
  if (file.substr(0, 2) != "MZ") {
    why = "neither a type library nor a program file";
    return {};
  }
  const int32_t pe = b.I32(0x3C).value_or(-1);
  if (b.I32(pe).value_or(0) != 0x00004550) {
    why = "a DOS program without a PE header";
    return {};
  }
  const int sections = static_cast<uint16_t>(b.I16(pe + 6).value_or(0));
  const int optionalSize = static_cast<uint16_t>(b.I16(pe + 20).value_or(0));
  const int64_t optional = pe + 24;
  const int magic = static_cast<uint16_t>(b.I16(optional).value_or(0));
  // The data directories start later in the 64-bit form of the optional header, which 0x20B marks,
  // because some of its fields are wider.
  const int64_t directories = optional + (magic == 0x20B ? 112 : 96);
  // The resource directory is the third entry of 8 bytes. An address of 0 means the program has
  // none.
  const uint32_t rva = static_cast<uint32_t>(b.I32(directories + 2 * 8).value_or(0));
  // Maps a relative virtual address to its place in the file.
  auto fileOffset = [&](uint32_t address) -> int64_t {
    const int64_t table = optional + optionalSize;
    for (int s = 0; s < sections; ++s) {
      const int64_t h = table + 40 * s;
      const uint32_t virtualAddress = static_cast<uint32_t>(b.I32(h + 12).value_or(0));
      const uint32_t rawSize = static_cast<uint32_t>(b.I32(h + 16).value_or(0));
      const uint32_t raw = static_cast<uint32_t>(b.I32(h + 20).value_or(0));
      // Only the part of a section that is stored in the file counts. For a section at address
      // 0x3000 with 0x800 bytes stored at 0x1200, the address 0x3010 lies at 0x1210.
      if (address >= virtualAddress && address - virtualAddress < rawSize) return int64_t{raw} + (address - virtualAddress);
    }
    return -1;
  };
  const int64_t root = rva ? fileOffset(rva) : -1;
  if (root < 0) {
    why = "a program file without resources";
    return {};
  }
  auto entries = [&](int64_t directory) {
    std::vector<ResourceEntry> out;
    const int named = static_cast<uint16_t>(b.I16(directory + 12).value_or(0));
    const int ids = static_cast<uint16_t>(b.I16(directory + 14).value_or(0));
    // Named entries come first and those with ids follow without a gap, so one loop reads both.
    // The limit keeps a damaged count from making a long list.
    for (int i = 0; i < named + ids && i < 4096; ++i) {
      const int64_t e = directory + 16 + 8 * i;
      if (!b.Has(e, 8)) break;
      out.push_back({static_cast<uint32_t>(*b.I32(e)), static_cast<uint32_t>(*b.I32(e + 4))});
    }
    return out;
  };
  auto isTypeLib = [&](uint32_t name) {
    if ((name & 0x80000000u) == 0) return false;
    const int64_t at = root + (name & 0x7FFFFFFF);
    const int length = static_cast<uint16_t>(b.I16(at).value_or(0));
    static constexpr std::string_view kName = "TYPELIB";
    // The name is stored as a count of UTF-16 units followed by the units, without a closing zero,
    // so the length is compared before the characters.
    if (length != static_cast<int>(kName.size())) return false;
    for (int i = 0; i < length; ++i)
      if (b.I16(at + 2 + 2 * i).value_or(0) != kName[static_cast<size_t>(i)]) return false;
    return true;
  };
  for (const ResourceEntry& type : entries(root)) {
    if (!isTypeLib(type.name) || (type.offset & 0x80000000u) == 0) continue;
    int64_t level = root + (type.offset & 0x7FFFFFFF);
    // The first resource of the type, then its first language.
    for (int depth = 0; depth < 2; ++depth) {
      std::vector<ResourceEntry> inner = entries(level);
      // Leaves only the inner loop, so a further entry named TYPELIB would still be tried.
      if (inner.empty()) break;
      if ((inner.front().offset & 0x80000000u) == 0) {
        // Offsets inside the directory count from its root, but the address in a data entry is
        // relative to the loaded image and has to go through fileOffset. If no section holds it,
        // the -1 makes the span empty.
        const int64_t data = root + inner.front().offset;
        const int64_t at = fileOffset(static_cast<uint32_t>(b.I32(data).value_or(0)));
        const int32_t size = b.I32(data + 4).value_or(0);
        std::string_view bytes = b.Span(at, size);
        if (bytes.empty()) why = "its type library lies outside the file";
        return bytes;
      }
      level = root + (inner.front().offset & 0x7FFFFFFF);
    }
  }
  why = "a program file without a type library";
  return {};
}

bool ReadComponent(std::string_view file, Library& library, std::string& why) {
  if (file.substr(0, 4) == "MSFT") return ReadLibrary(file, library, why);
  std::string_view bytes = FindTypeLibResource(file, why);
  if (bytes.empty()) {
    // ReadLibrary is not reached on this path, so the library is cleared here to keep the types of
    // an earlier component from showing up as this one's.
    library = Library{};
    return false;
  }
  return ReadLibrary(bytes, library, why);
}

}  // namespace typelib
}  // namespace quorvex
