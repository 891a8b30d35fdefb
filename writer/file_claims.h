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
// One record per file, by its path (the folder's path, then the file's
// name), which also keeps what the writer knows of the file (FileUse), so
// that a run keeps each path once. A claim keeps the name its holder asked
// with as a prefix of the file's name where it can, so that warnings can
// name the holder without a record per item. Each item claims once: a
// caller that asks again for the same item keeps the first answer itself.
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
  // The writer's record of a file: whether it was started, and the first
  // item that wrote it from its own name (`id` -1 once warned about), named
  // by its kind and by `nameLength` bytes of the path from `nameAt`, or
  // (nameAt kApart) by a text the writer keeps itself.
  struct FileUse {
    bool started = false;
    bool owned = false;
    int32_t level = 0;
    int64_t id = 0;
    const char* kind = "";
    uint32_t nameAt = 0;
    uint32_t nameLength = 0;
  };
  static constexpr uint32_t kApart = UINT32_MAX;

  // The files lie in `folder` (their paths are made as CombinePath makes them).
  explicit CFileClaims(const std::string& folder = {});

  // The name item `who` (of `kind`, at `level`) writes `name` under with
  // extension `ext`: `name` when free, else the first free "name-N".
  Claim Take(const std::string& name, std::string_view ext, int64_t who, int32_t level, const char* kind = "");
  // Marks a whole file name (with its extension) as held by `who`.
  void Hold(const std::string& fileName, int64_t who);
  // Forgets every file; the files now lie in `folder`.
  void Clear(const std::string& folder = {});

  // The record of the file at `path`, made when new.
  FileUse& Use(const std::string& path) { return files_[path].use; }
  // The record of the file at `path`; nullptr when there is none.
  const FileUse* FindUse(const std::string& path) const;

 private:
  struct Holder {
    int64_t who = 0;  // 0: not claimed
    int32_t level = 0;
    // The name asked with is the first nameLength bytes of the file's name,
    // or (kApart) kept in names_.
    uint32_t nameLength = 0;
    const char* kind = "";
  };
  struct File {
    Holder holder;
    FileUse use;
  };

  std::string prefix_;  // a file's path is prefix_ and its name
  std::unordered_map<std::string, File> files_;
  std::unordered_map<int64_t, std::string> names_;  // the rare names that are no prefix of their file's
};

}  // namespace quorvex
