/*
 * Collects types, functions and variables in memory, then serialises them as one type library
 * image, which can in turn be wrapped in a minimal PE file. Callers add a type first, use the
 * returned index to attach members and implemented types, and call Bytes last. Nearly every
 * cross-reference is a byte offset into a pool that grows as entries are appended, so layout is
 * done in two passes: fill the pools and member blocks, then compute places and write. Type
 * descriptors are the exception to this timing, since they are pooled as soon as a member's type
 * is described.
 */
#pragma once

// Writes small type libraries of the "MSFT" format for tests, byte by byte:
// the subset a VB6 component uses (dual interfaces, coclasses, enumerations,
// records, base types, pointers, safe arrays and references to the
// library's own types), and a PE file that carries one as its "TYPELIB"
// resource.

#include <cstdint>
#include <string>
#include <vector>

namespace quorvex {
namespace quorvex_test {

class MsftBuilder {
 public:
  enum Kind { kEnum = 0, kRecord = 1, kInterface = 3, kDispatch = 4, kCoClass = 5 };

  // `type` is either a negative value from Base or a non-negative offset into this builder's
  // descriptor pool, so a Param made with one builder's PointerTo, SafeArrayOf or TypeRef means
  // nothing in another.
  struct Param {
    std::string name;
    int32_t type;
    int32_t flags = 1;  // PARAMFLAG_FIN
  };
  struct Func {
    std::string name;
    int32_t id;
    int32_t invokeKind = 1;
    int32_t returnType = Base(24);  // void
    std::vector<Param> params;
    std::string help;
    bool varArgs = false;
  };
  struct Var {
    std::string name;
    int32_t id;
    int32_t type;
    int64_t value = 0;
    bool constant = true;
  };

  explicit MsftBuilder(std::string library) : library_(std::move(library)) {}

  // A base type (VT_I4 = 3, VT_BSTR = 8, VT_BOOL = 11 ...) as a member's type.
  static int32_t Base(int vt) { return static_cast<int32_t>(0x80000000u | (static_cast<uint32_t>(vt) << 16) | vt); }
  // The inner type must be described first, because its offset goes into the outer descriptor. On
  // a new builder, PointerTo(SafeArrayOf(Base(8))) puts the array at 0 and the pointer at 8, and
  // returns 8.
  int32_t PointerTo(int32_t type) { return Desc(26, type); }
  int32_t SafeArrayOf(int32_t type) { return Desc(27, type); }
  // Typeinfo records are 0x64 bytes each, so index 2 becomes reference 200. Only the index is
  // needed, so a type may refer to one that is added later.
  int32_t TypeRef(int index) { return Desc(29, index * 0x64, true); }

  // The index returned is the type's position in the typeinfo table; the other calls take it
  // unchecked.
  int AddType(Kind kind, std::string name, uint32_t flags = 0) {
    types_.push_back(Type{kind, std::move(name), flags, {}, {}, {}});
    return static_cast<int>(types_.size()) - 1;
  }
  void AddFunc(int type, Func f) { types_[static_cast<size_t>(type)].funcs.push_back(std::move(f)); }
  void AddVar(int type, Var v) { types_[static_cast<size_t>(type)].vars.push_back(std::move(v)); }
  // `flags`: 1 default, 2 source.
  void Implement(int coclass, int type, int32_t flags) {
    types_[static_cast<size_t>(coclass)].impls.push_back({type, flags});
  }

  // The name, string and custom data pools are rebuilt here, so a second call does not double
  // them. descs_ must not be cleared: the stored members already hold offsets into it.
  std::string Bytes() {
    names_.clear();
    strings_.clear();
    custData_.clear();
    const int32_t libName = Name(library_);
    std::vector<int32_t> typeNames;
    for (const Type& t : types_) typeNames.push_back(Name(t.name));
    std::vector<std::string> blocks;
    std::vector<int32_t> refOffsets(types_.size(), -1);
    std::string refTab;
    for (size_t i = 0; i < types_.size(); ++i) {
      // Block also appends member names, help texts and large constants to the pools, so every
      // block has to exist before the pools are copied into segments and measured.
      blocks.push_back(Block(types_[i]));
      for (size_t k = 0; k < types_[i].impls.size(); ++k) {
        if (k == 0) refOffsets[i] = static_cast<int32_t>(refTab.size());
        const bool last = k + 1 == types_[i].impls.size();
        Put(refTab, types_[i].impls[k].first * 0x64);
        Put(refTab, types_[i].impls[k].second);
        Put(refTab, -1);
        // The last field is the offset of the next record, or -1 at the end of the list. The size
        // is read before this field is appended: in the first record it is 12, and 12 + 4 gives
        // 16, where the second starts.
        Put(refTab, last ? -1 : static_cast<int32_t>(refTab.size() + 4));
      }
    }
    const int32_t count = static_cast<int32_t>(types_.size());
    // The header is 21 four-byte values (0x54), followed by one offset per type and 15 segment
    // entries of 16 bytes. Two types give 84 + 8 + 240 = 332.
    const int32_t headerEnd = 0x54 + 4 * count + 15 * 16;
    std::vector<std::string> segments(15);
    segments[3] = refTab;
    segments[7] = names_;
    segments[8] = strings_;
    segments[9] = descs_;
    segments[11] = custData_;
    // The typeinfo table comes first; its entries need the blocks' places.
    int32_t at = headerEnd + 0x64 * count;
    std::vector<int32_t> segmentOffsets(15, -1);
    segmentOffsets[0] = headerEnd;
    for (size_t s = 1; s < 15; ++s) {
      // An empty segment keeps offset -1 and takes no room.
      if (segments[s].empty()) continue;
      segmentOffsets[s] = at;
      at += static_cast<int32_t>(segments[s].size());
    }
    std::vector<int32_t> blockOffsets;
    for (const std::string& b : blocks) {
      // Block places are counted from the start of the file, and hold only while the output below
      // keeps this order: typeinfo table, segments, blocks.
      blockOffsets.push_back(at);
      at += static_cast<int32_t>(b.size());
    }
    std::string out;
    for (int32_t v : {0x5446534d, 0x00010002, -1, 0x409, 0, 0x41, 0x00000001 | (2 << 16), 0, count, -1, 0, 0,
                      static_cast<int32_t>(types_.size() + 1), static_cast<int32_t>(names_.size()), libName, -1, -1,
                      0x20, 0x80, -1, 0})
      Put(out, v);
    for (int32_t i = 0; i < count; ++i) Put(out, i * 0x64);
    for (size_t s = 0; s < 15; ++s) {
      Put(out, segmentOffsets[s]);
      Put(out, s == 0 ? 0x64 * count : static_cast<int32_t>(segments[s].size()));
      Put(out, -1);
      Put(out, 0x0F);
    }
    for (size_t i = 0; i < types_.size(); ++i) {
      const Type& t = types_[i];
      std::vector<int32_t> info(25, 0);
      info[0] = t.kind;
      info[1] = blocks[i].empty() ? -1 : blockOffsets[i];
      // Functions are counted in the low half and variables in the high half: 2 functions and 3
      // variables give 0x30002.
      info[6] = static_cast<int32_t>(t.funcs.size() | (t.vars.size() << 16));
      info[11] = -1;
      info[12] = static_cast<int32_t>(t.flags);
      info[13] = typeNames[i];
      info[15] = -1;
      info[18] = -1;
      info[19] = static_cast<int32_t>(t.impls.size());
      info[21] = refOffsets[i];
      for (int32_t v : info) Put(out, v);
    }
    for (size_t s = 1; s < 15; ++s) out += segments[s];
    for (const std::string& b : blocks) out += b;
    return out;
  }

  // A PE file (32-bit, one ".rsrc" section) whose TYPELIB resource holds `typelib`.
  static std::string Program(const std::string& typelib) {
    // Offsets inside the resource tree count from the start of this section. A directory is 16
    // bytes plus 8 per entry, so the three levels fall at 0, 0x18 and 0x30, and the name at 0x48.
    // The high bit marks a name or a subdirectory; without it the entry points to data.
    std::string rsrc;
    // Root directory: one named entry; then one id; then one language; then data.
    auto directory = [&](int named, int ids) {
      for (int i = 0; i < 3; ++i) Put(rsrc, 0);
      Put16(rsrc, static_cast<uint16_t>(named));
      Put16(rsrc, static_cast<uint16_t>(ids));
    };
    directory(1, 0);
    Put(rsrc, static_cast<int32_t>(0x80000000u | 0x48));  // name at 0x48
    Put(rsrc, static_cast<int32_t>(0x80000000u | 0x18));  // subdirectory at 0x18
    directory(0, 1);                                       // 0x18
    Put(rsrc, 1);
    Put(rsrc, static_cast<int32_t>(0x80000000u | 0x30));
    directory(0, 1);  // 0x30
    Put(rsrc, 0x409);
    Put(rsrc, 0x60);  // a data entry
    Put16(rsrc, 7);   // 0x48: "TYPELIB"
    for (char c : std::string("TYPELIB")) Put16(rsrc, static_cast<uint16_t>(c));
    while (rsrc.size() < 0x60) rsrc.push_back('\0');
    // Unlike the tree's offsets, this is an image address: section base 0x1000 plus 0x70, just
    // past this 16-byte entry at 0x60.
    Put(rsrc, 0x1000 + 0x70);  // the data's address
    Put(rsrc, static_cast<int32_t>(typelib.size()));
    Put(rsrc, 0);
    Put(rsrc, 0);
    rsrc += typelib;

    std::string pe(0x40, '\0');
    pe[0] = 'M';
    pe[1] = 'Z';
    pe[0x3C] = 0x40;
    // The explicit length keeps the two zero bytes, which a plain literal would lose.
    pe += std::string("PE\0\0", 4);
    Put16(pe, 0x14C);
    Put16(pe, 1);
    for (int i = 0; i < 3; ++i) Put(pe, 0);
    Put16(pe, 224);
    Put16(pe, 0x2102);
    std::string optional(224, '\0');
    optional[0] = 0x0B;
    optional[1] = 0x01;
    auto at = [&](size_t offset, int32_t v) {
      for (int i = 0; i < 4; ++i) optional[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    at(92, 16);
    // Data directories start at 96 and take 8 bytes each, so 96 + 16 is the third, the resource
    // directory.
    at(96 + 16, 0x1000);
    at(96 + 20, static_cast<int32_t>(rsrc.size()));
    pe += optional;
    pe += std::string(".rsrc\0\0\0", 8);
    Put(pe, static_cast<int32_t>(rsrc.size()));
    Put(pe, 0x1000);
    Put(pe, static_cast<int32_t>(rsrc.size()));
    Put(pe, 0x200);
    for (int i = 0; i < 4; ++i) Put(pe, 0);
    // The headers end at 0x160; padding brings the section data to 0x200, the file position given
    // in the section header.
    pe.resize(0x200, '\0');
    return pe + rsrc;
  }

 private:
  struct Type {
    Kind kind;
    std::string name;
    uint32_t flags;
    std::vector<Func> funcs;
    std::vector<Var> vars;
    std::vector<std::pair<int, int32_t>> impls;
  };

  // Writes the low byte first whatever the host's byte order; the unsigned cast makes -1 come out
  // as four 0xFF bytes.
  static void Put(std::string& out, int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
  }
  static void Put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
  }
  static void Pad(std::string& out) {
    while (out.size() % 4) out.push_back('\x57');
  }

  // Returns the entry's offset in the name pool. "CTest" takes 12 + 5 bytes and 3 of padding, so
  // the next entry starts 20 later. Equal names are not shared.
  int32_t Name(const std::string& name) {
    const auto offset = static_cast<int32_t>(names_.size());
    Put(names_, -1);
    Put(names_, -1);
    Put(names_, static_cast<int32_t>(name.size()));
    names_ += name;
    Pad(names_);
    return offset;
  }
  // An empty text stores nothing and yields -1, the mark for no string.
  int32_t String(const std::string& text) {
    if (text.empty()) return -1;
    const auto offset = static_cast<int32_t>(strings_.size());
    Put16(strings_, static_cast<uint16_t>(text.size()));
    strings_ += text;
    Pad(strings_);
    return offset;
  }
  int32_t Desc(int vt, int32_t inner, bool href = false) {
    const auto offset = static_cast<int32_t>(descs_.size());
    Put16(descs_, static_cast<uint16_t>(vt));
    Put16(descs_, 0);
    // A base type inside is marked by a negative high half, as in a record.
    Put16(descs_, static_cast<uint16_t>(inner & 0xFFFF));
    Put16(descs_, static_cast<uint16_t>(!href && inner < 0 ? 0x8000 : (inner >> 16) & 0xFFFF));
    return offset;
  }
  // Small values stand in the record; others in the custom data.
  int32_t Value(int64_t v) {
    // The high bit tells an inline value from a pool offset: 5 becomes 0x8C000005. Negative values
    // and those from 1 << 26 up go to the pool as a type word, 3, and four value bytes, so they
    // must fit in 32 bits.
    if (v >= 0 && v < (1 << 26)) return static_cast<int32_t>(0x80000000u | (3u << 26) | static_cast<uint32_t>(v));
    const auto offset = static_cast<int32_t>(custData_.size());
    Put16(custData_, 3);
    Put(custData_, static_cast<int32_t>(v));
    Pad(custData_);
    return offset;
  }

  // Lays out the records' total size, the records, then the ids, names and record offsets as three
  // parallel lists, functions before variables in each. Offsets count from the first record, after
  // the size word. A type without members gets no block, which Bytes records as -1.
  std::string Block(const Type& t) {
    if (t.funcs.empty() && t.vars.empty()) return {};
    std::string records;
    std::vector<int32_t> ids, names, offsets;
    for (const Func& f : t.funcs) {
      offsets.push_back(static_cast<int32_t>(records.size()));
      // The fixed part is 24 bytes, the zero and help fields add 8, and each parameter takes 12:
      // two parameters make 56.
      const auto size = static_cast<int32_t>(24 + 8 + 12 * f.params.size());
      Put(records, size);
      Put(records, f.returnType);
      Put(records, 0);
      Put16(records, 0);
      Put16(records, 0);
      // The invoke kind sits from bit 3 up, so kind 1 gives 12 and kind 2 gives 20.
      Put(records, (f.invokeKind << 3) | 4);
      Put16(records, static_cast<uint16_t>(f.params.size()));
      // 0xFFFF is -1 in the 16-bit count of optional parameters, which marks a variable argument
      // list.
      Put16(records, f.varArgs ? 0xFFFF : 0);
      Put(records, 0);
      Put(records, String(f.help));
      for (const Param& p : f.params) {
        Put(records, p.type);
        Put(records, Name(p.name));
        Put(records, p.flags);
      }
      ids.push_back(f.id);
      names.push_back(Name(f.name));
    }
    for (const Var& v : t.vars) {
      offsets.push_back(static_cast<int32_t>(records.size()));
      Put(records, 28);
      Put(records, v.type);
      Put(records, 0);
      Put16(records, v.constant ? 2 : 0);
      Put16(records, 0);
      Put(records, v.constant ? Value(v.value) : 0);
      Put(records, 0);
      Put(records, -1);
      ids.push_back(v.id);
      names.push_back(Name(v.name));
    }
    std::string block;
    Put(block, static_cast<int32_t>(records.size()));
    block += records;
    for (const std::vector<int32_t>* list : {&ids, &names, &offsets})
      for (int32_t v : *list) Put(block, v);
    return block;
  }

  std::string library_;
  std::vector<Type> types_;
  std::string names_, strings_, descs_, custData_;
};

}  // namespace quorvex_test
}  // namespace quorvex
