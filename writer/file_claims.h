#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "writer/chunk_list.h"
#include "writer/slot_table.h"
#include "writer/text_store.h"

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
// that a run keeps each path once: a file of the folder by its name alone,
// the folder's path being the same for all. A claim keeps the name its holder asked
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
    StoredText file;  // the file's name with extension, as Texts() keeps it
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

  // The files lie in `folder` (their paths are made as CombinePath makes
  // them); their names are kept in `texts`, or in a store of their own.
  explicit CFileClaims(const std::string& folder = {}, std::shared_ptr<CTextStore> texts = nullptr);

  // The store the files' names are kept in. Others may keep texts there
  // too: the reference index keeps its file names there, so that a claim
  // of one (`known` below) keeps no second copy.
  const std::shared_ptr<CTextStore>& Texts() const { return keys_; }

  // The name item `who` (of `kind`, at `level`) writes `name` under with
  // extension `ext`: `name` when free, else the first free "name-N".
  // `known`, a text of Texts(), is the file name expected; when the file
  // taken is new and has that name, it is kept as that text.
  Claim Take(const std::string& name, std::string_view ext, int64_t who, int32_t level, const char* kind = "",
             StoredText known = {});
  // Room for `more` files besides those recorded, so that the table of
  // their keys is made once at its size.
  void Reserve(size_t more);
  // Marks a whole file name (with its extension) as held by `who`.
  void Hold(const std::string& fileName, int64_t who);
  // Forgets every file; the files now lie in `folder`.
  void Clear(const std::string& folder = {});

  // The writer's record of the file at `path`; none when the file has no record.
  std::optional<FileUse> FindUse(std::string_view path) const;
  // Keeps `use` as the record of the file at `path`, made when new.
  void SetUse(std::string_view path, const FileUse& use);
  // Marks the file at `path` started; false when it was already.
  bool Start(std::string_view path);
  // Appends to `paths` the paths of the files started, in the order they
  // were, from the `paths.size()`-th on.
  void AppendStarted(std::vector<std::string>& paths) const;

 private:
  // One per file, by its number: its key and the item that holds it, in 16
  // bytes; and the writer's record (Use), 12 more, once the writer makes
  // one (the reference index's claims make none). Kinds are kept by their
  // number in kinds_, a run having few; a number or place too large for its
  // field (kWide) has the whole claim or use kept in wide_.
  struct File {
    StoredText key;
    int32_t who = 0;  // the holder; 0: not claimed
    // The holder's name is the first holderName bytes of the file's name,
    // or (kApartName) kept in names_.
    uint16_t holderName = 0;
    uint8_t holderLevel = 0;
    uint8_t holderKind = 0;
  };
  struct Use {
    int32_t id = 0;
    uint16_t nameAt = 0;  // kApartName: kApart
    uint16_t nameLength = 0;
    uint8_t level = 0;
    uint8_t kind = 0;
    bool started = false;
    bool owned = false;
  };
  static_assert(sizeof(File) == 16 && sizeof(Use) == 12);
  static constexpr int32_t kWide = INT32_MIN;
  static constexpr uint16_t kApartName = UINT16_MAX;
  // A claim or a use whose values do not fit a File.
  struct Wide {
    int64_t who = 0;
    int32_t holderLevel = 0;
    FileUse use;
  };
  struct Holder {
    int64_t who = 0;
    int32_t level = 0;
  };
  static constexpr uint32_t kNone = CSlotTable::kNone;

  // The key of the file at `path`: its name when it lies in the folder,
  // else the path after a NUL, which no name holds.
  std::string_view Key(std::string_view path, std::string& scratch) const;
  std::string_view Key(std::string_view path) { return Key(path, scratch_); }
  // The number of the file of `key`, made when new (keeping `known` as its
  // key when that is its text); Find gives kNone for none.
  uint32_t Record(std::string_view key, StoredText known = {});
  uint32_t Find(std::string_view key) const;
  std::string_view KeyOf(uint32_t file) const { return keys_->View(files_[file].key); }
  // The number of `kind` in kinds_, added when new.
  uint8_t KindNumber(const char* kind);
  std::string PathOf(std::string_view key) const;
  Holder HolderOf(uint32_t file) const;
  void SetHolder(uint32_t file, int64_t who, int32_t level);
  FileUse UseOf(uint32_t file) const;
  void SetUseOf(uint32_t file, const FileUse& use);
  // The writer's record of `file`, made when new.
  Use& UseRecord(uint32_t file);

  std::string prefix_;  // a file's path is prefix_ and its name
  std::shared_ptr<CTextStore> keys_;  // the keys of files_, and what others keep there
  CChunkList<File> files_;
  CChunkList<Use> uses_;  // by the number of the file, up to the last one with a record
  std::vector<const char*> kinds_{""};
  CSlotTable byKey_;                  // the numbers of files_ by their keys
  CChunkList<uint32_t, 10> started_;  // numbers of files_, in the order they were started
  std::string scratch_;
  std::unordered_map<int64_t, std::string> names_;  // the rare names that are no prefix of their file's
  std::unordered_map<uint32_t, Wide> wide_;         // by the number of the file
};

}  // namespace quorvex
