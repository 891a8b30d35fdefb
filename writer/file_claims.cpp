/*
 * Decides which item writes which output file and keeps what the writer records about each file. A
 * path or name is turned into a key, and Record maps that key to a number that indexes files_,
 * uses_ and wide_. Take and Hold set the holder of a file, while SetUse and Start fill its use, so
 * either side may create the record first. Values too large for the compact fields go to wide_,
 * with kWide left in the record as the marker to look there.
 */
#include "writer/file_claims.h"

#include <cstring>
#include <stdexcept>

#include "components/path_tools.h"
#include "writer/file_names.h"

namespace quorvex {

CFileClaims::CFileClaims(const std::string& folder, std::shared_ptr<CTextStore> texts)
    : prefix_(PathTools::CombinePath(folder, {})), keys_(texts ? std::move(texts) : std::make_shared<CTextStore>()) {}

namespace {

// INT32_MIN is left out because it is kWide: an id of that value has to go to wide_, or it would
// be read back as the marker.
bool FitsNumber(int64_t n) { return n > INT32_MIN && n <= INT32_MAX; }
bool FitsByte(int32_t n) { return n >= 0 && n <= UINT8_MAX; }
// kApart and every place below kApartName fit a File's 16 bits.
bool FitsPlace(uint32_t n) { return n == CFileClaims::kApart || n < UINT16_MAX; }

}  // namespace

CFileClaims::Holder CFileClaims::HolderOf(uint32_t number) const {
  const File& file = files_[number];
  if (file.who == kWide) {
    const Wide& wide = wide_.at(number);
    return {wide.who, wide.holderLevel};
  }
  return {file.who, file.holderLevel};
}

void CFileClaims::SetHolder(uint32_t number, int64_t who, int32_t level) {
  File& file = files_[number];
  if (FitsNumber(who) && FitsByte(level)) {
    file.who = static_cast<int32_t>(who);
    file.holderLevel = static_cast<uint8_t>(level);
    return;
  }
  Wide& wide = wide_[number];
  wide.who = who;
  wide.holderLevel = level;
  file.who = kWide;
}

// Grows uses_ to cover `number`, so files with lower numbers get default records too. Files past
// the end have none, which UseOf answers with a default FileUse.
CFileClaims::Use& CFileClaims::UseRecord(uint32_t number) {
  uses_.GrowTo(size_t{number} + 1);
  return uses_[number];
}

CFileClaims::FileUse CFileClaims::UseOf(uint32_t number) const {
  if (number >= uses_.size()) return FileUse{};
  const Use& file = uses_[number];
  if (file.id == kWide) {
    FileUse use = wide_.at(number).use;
    use.started = file.started;  // started later, by Start
    return use;
  }
  const uint32_t nameAt = file.nameAt == kApartName ? kApart : file.nameAt;
  return FileUse{file.started, file.owned, file.level, file.id, kinds_[file.kind], nameAt, file.nameLength};
}

// Falls back to wide_ as a whole: a level of 300 moves the id, place and length there too. Only
// the `use` part of the Wide entry is replaced, since the same entry may hold the file's claim.
void CFileClaims::SetUseOf(uint32_t number, const FileUse& use) {
  Use& file = UseRecord(number);
  file.started = use.started;
  file.owned = use.owned;
  file.kind = KindNumber(use.kind);
  if (FitsNumber(use.id) && FitsByte(use.level) && FitsPlace(use.nameAt) && use.nameLength < UINT16_MAX) {
    file.id = static_cast<int32_t>(use.id);
    file.level = static_cast<uint8_t>(use.level);
    file.nameAt = use.nameAt == kApart ? kApartName : static_cast<uint16_t>(use.nameAt);
    file.nameLength = static_cast<uint16_t>(use.nameLength);
    return;
  }
  FileUse& wide = wide_[number].use;
  wide = use;
  // Points at the text in kinds_ instead of the caller's pointer, as the compact form does.
  wide.kind = kinds_[file.kind];
  file.id = kWide;
}

// The result points into `path` or into `scratch`, so it lasts only as long as both stay
// unchanged. With the prefix "/out/", "/out/A.htm" gives "A.htm", while "/elsewhere/A.htm" gives a
// NUL and the full path.
std::string_view CFileClaims::Key(std::string_view path, std::string& scratch) const {
  if (path.substr(0, prefix_.size()) == prefix_) return path.substr(prefix_.size());
  scratch.assign(1, '\0');
  scratch += path;
  return scratch;
}

std::string CFileClaims::PathOf(std::string_view key) const {
  if (!key.empty() && key.front() == '\0') return std::string(key.substr(1));
  std::string path = prefix_;
  path += key;
  return path;
}

uint32_t CFileClaims::Find(std::string_view key) const {
  return byKey_.Find(std::hash<std::string_view>{}(key), [&](uint32_t file) { return KeyOf(file) == key; });
}

uint32_t CFileClaims::Record(std::string_view key, StoredText known) {
  const size_t hash = std::hash<std::string_view>{}(key);
  const uint32_t found = byKey_.Find(hash, [&](uint32_t file) { return KeyOf(file) == key; });
  if (found != kNone) return found;
  // Keeps every file number below kNone, which Find returns for no match.
  if (files_.size() >= kNone) throw std::length_error("too many files claimed");
  const auto file = static_cast<uint32_t>(files_.size());
  files_.push_back(File{!known.empty() && keys_->View(known) == key ? known : keys_->Store(key)});
  byKey_.Add(hash, file, [&](uint32_t other) { return std::hash<std::string_view>{}(KeyOf(other)); });
  return file;
}

void CFileClaims::Reserve(size_t more) {
  byKey_.Reserve(files_.size() + more, [&](uint32_t other) { return std::hash<std::string_view>{}(KeyOf(other)); });
}

// Keeps the pointer, not a copy, so the first pointer given for a kind must stay valid until
// Clear. Equal texts at other addresses get the same number, and null gives 0, the empty kind.
uint8_t CFileClaims::KindNumber(const char* kind) {
  for (size_t i = 0; i < kinds_.size(); ++i)
    if (kinds_[i] == kind || (kind != nullptr && std::strcmp(kinds_[i], kind) == 0)) return static_cast<uint8_t>(i);
  if (kind == nullptr) return 0;
  if (kinds_.size() > UINT8_MAX) throw std::length_error("too many kinds of items");
  kinds_.push_back(kind);
  return static_cast<uint8_t>(kinds_.size() - 1);
}

// `who` must not be 0, which marks a file as unclaimed. If item 1 at level 1 holds "Shapes", item
// 7 at level 3 gets "Shapes-2", and the claim reports item 1 as the holder.
CFileClaims::Claim CFileClaims::Take(const std::string& name, std::string_view ext, int64_t who, int32_t level,
                                     const char* kind, StoredText known) {
  Claim claim;
  std::string used = name;
  for (int32_t n = 2;; ++n) {
    // The key of a file in the folder is its name.
    const std::string key = OutputFileName(used, ext);
    const uint32_t number = Record(key, known);
    File& file = files_[number];
    const Holder holder = HolderOf(number);
    if (holder.who == 0) {
      // A name made safe, an empty one or one too long for the record is
      // no prefix of its file's name.
      const bool prefix = !name.empty() && name.size() < kApartName && key.compare(0, name.size(), name) == 0;
      if (!prefix) names_.emplace(who, name);
      SetHolder(number, who, level);
      file.holderName = prefix ? static_cast<uint16_t>(name.size()) : kApartName;
      file.holderKind = KindNumber(kind);
      claim.file = file.key;
      break;
    }
    // Sharing applies to the first choice only. After a clash claim.holder is set, so another
    // level 3 item asking for "Shapes" passes over "Shapes-2" and gets "Shapes-3".
    if (holder.level == level && claim.holder == 0) {  // shared, as items of one level always were
      claim.file = file.key;
      break;
    }
    if (claim.holder == 0) {
      claim.holder = holder.who;
      claim.holderLevel = holder.level;
      claim.holderKind = kinds_[file.holderKind];
      if (file.holderName != kApartName) {
        claim.holderName = key.substr(0, file.holderName);
      } else if (auto apart = names_.find(holder.who); apart != names_.end()) {
        claim.holderName = apart->second;
      }
    }
    used = name + "-" + std::to_string(n);
  }
  claim.name = std::move(used);
  return claim;
}

void CFileClaims::Hold(const std::string& fileName, int64_t who) {
  // Goes through SafeFileName, as the names in Take do, so that both arrive at the same key. An
  // existing holder is kept.
  const uint32_t number = Record(SafeFileName(fileName));
  if (HolderOf(number).who == 0) {
    SetHolder(number, who, 0);
    File& file = files_[number];
    file.holderName = kApartName;
    file.holderKind = 0;
  }
}

// byKey_, started_, uses_ and wide_ all refer to files by number, so they have to be emptied
// together with files_. kinds_ keeps its empty first entry, which number 0 stands for.
void CFileClaims::Clear(const std::string& folder) {
  files_.Clear();
  uses_.Clear();
  kinds_.assign(1, "");
  byKey_.Clear();
  started_.Clear();
  wide_.clear();
  // The store may be shared still (an index of the run before): a new one.
  keys_ = std::make_shared<CTextStore>();
  names_.clear();
  prefix_ = PathTools::CombinePath(folder, {});
}

std::optional<CFileClaims::FileUse> CFileClaims::FindUse(std::string_view path) const {
  std::string scratch;
  const uint32_t number = Find(Key(path, scratch));
  if (number == kNone) return std::nullopt;
  return UseOf(number);
}

void CFileClaims::SetUse(std::string_view path, const FileUse& use) { SetUseOf(Record(Key(path)), use); }

bool CFileClaims::Start(std::string_view path) {
  const uint32_t number = Record(Key(path));
  Use& file = UseRecord(number);
  if (file.started) return false;
  file.started = true;
  started_.push_back(number);
  return true;
}

// The size of `paths` is the position to go on from; its contents are not compared. With four
// paths present and five files started, only the fifth is added.
void CFileClaims::AppendStarted(std::vector<std::string>& paths) const {
  if (paths.size() >= started_.size()) return;
  paths.reserve(started_.size());
  for (size_t i = paths.size(); i < started_.size(); ++i) paths.push_back(PathOf(KeyOf(started_[i])));
}

}  // namespace quorvex
