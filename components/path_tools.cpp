#include "components/path_tools.h"

#include <chrono>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "components/native_path.h"
#include "components/text.h"

namespace quorvex {

namespace fs = std::filesystem;

namespace PathTools {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

size_t LastSeparator(const std::string& path) {
  for (size_t i = path.size(); i > 0; --i)
    if (IsSeparator(path[i - 1])) return i - 1;
  return std::string::npos;
}

bool IsWindowsAbsolute(std::string_view p) {
  return p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

// The entries of one folder by their folded names. The last folder listed is
// kept, so resolving many files of one folder lists it once. A listing is
// trusted only while it agrees with the folder: an entry that is gone lists
// the folder again, and so does a name it lacks, unless the listing is known
// to be current (see Unchanged).
class FolderIndex {
 public:
  // The real name of the entry of `folder` whose name equals `name` apart
  // from letter case; empty if none.
  std::string Find(const fs::path& folder, const std::string& name) {
    const std::string key = text::Fold(name);
    if (folder == folder_) {
      auto it = names_.find(key);
      if (it != names_.end() && Exists(folder / it->second)) return it->second;
      if (it == names_.end() && Unchanged()) return {};
    }
    Load(folder);
    auto it = names_.find(key);
    return it == names_.end() ? std::string() : it->second;
  }

 private:
  using Time = fs::file_time_type;

  static Time ChangeTime(const fs::path& folder) {
    std::error_code ec;
    Time t = fs::last_write_time(folder, ec);
    return ec ? Time::min() : t;
  }

  // A folder's time stamp moves in coarse steps, so an unchanged stamp alone
  // proves nothing about a change made just after a listing. It does when
  // the folder had been left alone for a while before the listing began: any
  // later change stamps it with a later time. Then a name the listing lacks
  // is missing without listing the folder again, which keeps a project of
  // many missing files in a large folder from listing it once per file.
  bool Unchanged() const {
    return stamp_ != Time::min() && ChangeTime(folder_) == stamp_ && stamp_ + std::chrono::seconds(1) < listedAt_;
  }

  void Load(const fs::path& folder) {
    folder_ = folder;
    names_.clear();
    listedAt_ = Time::clock::now();
    stamp_ = ChangeTime(folder);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      std::string real = TextOf(it->path().filename());
      auto [pos, added] = names_.emplace(text::Fold(real), real);
      if (!added && real < pos->second) pos->second = real;  // the same choice on every run
    }
  }

  fs::path folder_;
  std::unordered_map<std::string, std::string> names_;
  Time listedAt_{};
  Time stamp_ = Time::min();  // the folder's change time when it was listed
};

// One index per thread: walks on separate threads share no mutable state,
// and a thread's own run of lookups still lists a folder once.
FolderIndex& ThreadIndex() {
  static thread_local FolderIndex index;
  return index;
}

// Walks `p` component by component, taking the real letter case of each
// component that exists only in another case.
fs::path MatchCase(const fs::path& p) {
  fs::path current = p.root_path();
  fs::path relative = p.relative_path();
  // A path that exists as written has every component in its own case, so
  // one look at the whole path spares one per component.
  const bool exists = Exists(p);
  bool found = true;
  for (const auto& part : relative) {
    std::string name = TextOf(part);
    if (name.empty()) continue;
    fs::path next = current / part;
    if (!exists && found && !Exists(next) && name != "." && name != "..") {
      std::string real = ThreadIndex().Find(current.empty() ? fs::path(".") : current, name);
      if (!real.empty())
        next = current / PathOf(real);
      else
        found = false;
    }
    current = next;
  }
  return current;
}

}  // namespace

std::string FileTitle(const std::string& path) {
  size_t p = LastSeparator(path);
  return p == std::string::npos ? path : path.substr(p + 1);
}

std::string FolderOf(const std::string& path) {
  size_t p = LastSeparator(path);
  if (p == std::string::npos) return {};
  if (p == 0) return path.substr(0, 1);
  return path.substr(0, p);
}

std::string CombinePath(const std::string& folder, const std::string& fileName) {
  if (folder.empty()) return fileName;
  if (IsSeparator(folder.back())) return folder + fileName;
  return folder + "/" + fileName;
}

std::string ResolvePath(const std::string& path, const std::string& baseFolder) {
  try {
    std::string p = text::ReplaceChar(path, '\\', '/');
    if (p.empty()) return p;
    if (IsWindowsAbsolute(p)) return p;
    fs::path full = (p[0] == '/') ? PathOf(p) : PathOf(CombinePath(text::ReplaceChar(baseFolder, '\\', '/'), p));
    full = full.lexically_normal();
    if (Exists(full)) return TextOf(full);
    return TextOf(MatchCase(full));
  } catch (...) {
    return path;
  }
}

std::string FullPath(const std::string& path) {
  if (path.empty()) return {};
  try {
    return TextOf(fs::absolute(PathOf(path)).lexically_normal());
  } catch (...) {
    return path;
  }
}

}  // namespace PathTools

}  // namespace quorvex
