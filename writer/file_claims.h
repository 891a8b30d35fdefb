#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quorvex {

// Which item a file of the output folder belongs to. The items that write
// a file of their own name claim it in walk order; an item that asks for a
// file another item holds gets the name with "-2" (then "-3", ...) added,
// which no VB name can hold. The writer and the reference index claim with
// the same rule, so a link names the file the writer writes. Items of the
// same level (two structures of one name) share the file, as they always
// did, with the writer's warning about it.
//
// One record per file claimed, the name the holder asked with included,
// so that warnings can name the holder without a record per item. Each
// item claims once: a caller that asks again for the same item keeps the
// first answer itself.
class CFileClaims {
 public:
  struct Claim {
    std::string name;  // the name to write under, without extension
    // The item that holds the first choice (0 when free), its level, the
    // kind it claimed with and the name it asked with.
    int64_t holder = 0;
    int32_t holderLevel = 0;
    const char* holderKind = "";
    std::string holderName;
  };
  // The name item `who` (of `kind`, at `level`) writes `name` under with
  // extension `ext`: `name` when free, else the first free "name-N".
  Claim Take(const std::string& name, std::string_view ext, int64_t who, int32_t level, const char* kind = "");
  // Marks a whole file name (with its extension) as held by `who`.
  void Hold(const std::string& fileName, int64_t who);
  void Clear();

 private:
  struct Holder {
    int64_t who;
    int32_t level;
    // The name asked with is the first nameLength bytes of the file name,
    // or (kNameApart) kept in names_.
    uint32_t nameLength;
    const char* kind;
  };
  static constexpr uint32_t kNameApart = UINT32_MAX;

  std::unordered_map<std::string, Holder> holders_;  // file name with extension -> item
  std::unordered_map<int64_t, std::string> names_;   // the rare names that are no prefix of their file's
};

}  // namespace quorvex
