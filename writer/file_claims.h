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
class CFileClaims {
 public:
  struct Claim {
    std::string name;   // the name to write under, without extension
    int64_t holder;     // the item that holds the first choice; 0 when free
  };
  // The name item `who` writes `name` under with extension `ext`: its own
  // earlier answer, else `name` when free, else the first free "name-N".
  Claim Take(const std::string& name, std::string_view ext, int64_t who, int32_t level);
  // Marks a whole file name (with its extension) as held by `who`.
  void Hold(const std::string& fileName, int64_t who);
  void Clear();

 private:
  struct Holder {
    int64_t who;
    int32_t level;
  };
  std::unordered_map<std::string, Holder> holders_;  // file name with extension -> item
  std::unordered_map<int64_t, std::string> names_;    // item -> name it writes under
};

}  // namespace quorvex
