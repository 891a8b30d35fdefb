#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "components/export.h"
#include "components/read_ahead.h"

namespace quorvex {

class CClass;
class CMember;
class ModuleSource;
struct CompileContext;

// The decoded class files of a walk. While a walk holds its readings, a
// class's header, members, Implements and comment come from one reading of
// its file; outside a walk every question reads the file as it is then.
// With read-ahead, a few threads read and decode the next files of the
// walk's order, and read each class's members, Implements and comment, while the walk
// writes the current one; only a few files are held at once, so memory does
// not grow with the project. Warnings found by a thread wait with its file
// and reach the run's list when the walk takes the file, in the order a
// serial walk finds them. The members are given out once: a second Refresh
// of a class's members reads them from the file's text again.
class QUORVEX_HIDDEN SourceCache {
 public:
  struct Request {
    std::string path;
    std::shared_ptr<const CompileContext> context;
    std::shared_ptr<CClass> owner;  // when set, the thread reads its members too
  };
  using Members = std::vector<std::shared_ptr<CMember>>;
  struct Body {
    std::string implements;
    std::string comment;
  };

  SourceCache();
  ~SourceCache();
  SourceCache(const SourceCache&) = delete;
  SourceCache& operator=(const SourceCache&) = delete;

  // Starts or ends holding. Ending it stops the threads and drops every file.
  void Hold(bool on);
  bool Holding() const { return holding_; }

  // The walk goes through `count` files in order, the i-th (0-based) given
  // by `at(i)`, which the threads call; `threads` threads read them ahead.
  void StartReadAhead(size_t count, std::function<Request(size_t)> at, int threads);
  void StopReadAhead();
  // The walk has come to the `index`-th file of the order.
  void Reached(size_t index) { reached_ = index; }

  // The file decoded under `context`; nullptr when it cannot be read.
  // Warnings of its reading go to the context's diagnostics.
  std::shared_ptr<const ModuleSource> Get(const std::string& path, const std::shared_ptr<const CompileContext>& context);
  // The members a thread read from `source` for `owner`, given out once;
  // nullopt when no thread read them (the caller reads them itself).
  std::optional<Members> TakeMembers(const ModuleSource& source, const CClass& owner);
  // The same for the class's Implements and comment.
  std::optional<Body> TakeBody(const ModuleSource& source, const CClass& owner);
  // Lets go of what the walk is done with on a read-ahead thread, before it
  // reads its next file; at once when no thread reads ahead.
  void Discard(std::shared_ptr<const void> done);

 private:
  struct Entry;
  std::shared_ptr<Entry> Find(const std::string& path, const CompileContext* context) const;
  // The entry a thread read `source` into for `owner`; nullptr when none did.
  std::shared_ptr<Entry> ReadFor(const ModuleSource& source, const CClass& owner) const;
  // True when the file the walk is at is this one and a thread may have read it.
  bool AheadIs(const std::string& path, const CompileContext* context) const;
  void Keep(std::shared_ptr<Entry> entry);

  bool holding_ = false;
  std::deque<std::shared_ptr<Entry>> recent_;
  std::function<Request(size_t)> at_;
  std::unique_ptr<ReadAhead<std::shared_ptr<Entry>>> ahead_;
  size_t reached_ = 0;
  size_t taken_ = 0;  // the files of the order taken from the threads
  // Discarded by the walk, for the next thread to let go; shared with the threads.
  struct Discarded {
    std::mutex lock;
    std::vector<std::shared_ptr<const void>> items;
    void LetGo();
  };
  std::shared_ptr<Discarded> discarded_ = std::make_shared<Discarded>();
};

}  // namespace quorvex
