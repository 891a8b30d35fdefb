#pragma once

// CWriteBehind: a run's output files opened, written and closed by one
// thread of their own, so that the walk's thread only expands sections and
// queues their bytes. The thread works one queue in the order the writer
// asks, so every file gets its bytes in the same order and through the same
// calls as when the writer writes them itself; a file the run continues
// gets its later bytes after its earlier ones.
//
// What the writer learns at once when it writes itself, the thread finds
// later: an open, a write or a close that fails. It records the loss the
// writer would have recorded, with the place it would have had among the
// writer's own losses, and Settle puts it there. The rules are the writer's:
// the sections written into a file that could not be opened are lost with
// the open's reason (a file-named section's after the first with a reason
// of its own), a failed write costs its section, a failed close the end of
// its file (a loss without a section).
//
// The files the thread starts are handed to the caller as it goes, in the
// order started, so that the caller knows them as started when it opens
// them again; the thread keeps only those it started since. At most a
// fixed number of bytes wait in the queue; the caller waits when it is
// full. Everything is for the caller's thread.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "components/file_ops_folder.h"
#include "components/string_list.h"
#include "writer/compiled_section.h"
#include "writer/output_file.h"
#include "writer/run_types.h"

namespace quorvex {

class CWriteBehind {
 public:
  // One of the files the caller keeps open at once, numbered by the caller.
  using File = size_t;

  // How `file` is opened.
  struct Opening {
    Opening(std::shared_ptr<IRunFolder> folder, std::string name, std::string path, std::string encoding)
        : folder(std::move(folder)), name(std::move(name)), path(std::move(path)), encoding(std::move(encoding)) {}

    std::shared_ptr<IRunFolder> folder;
    std::string name;  // in the folder
    std::string path;  // names the file in losses and among the files started
    std::string encoding;
    bool started = false;  // the caller knows the file as started in this run
    // A file started in this run (known to the caller, or opened earlier
    // from this queue) is continued; else, and always without this, it is
    // made new.
    bool continueStarted = true;
    // The reason the sections after the first are lost by when the open
    // failed; empty: the open's own.
    std::string laterReason;
  };

  static constexpr size_t kQueueBytes = size_t{1} << 20;

  // Called with the path of each file the thread started, in order.
  using Started = std::function<void(const std::string& path)>;

  // `losses` is the caller's list of losses: its length when a write or a
  // close is queued is the place of that one's loss, and Settle merges into
  // it. `started` is called from the calls below. Throws when no thread can
  // be started.
  CWriteBehind(std::vector<WriterLoss>& losses, Started started, size_t queueBytes = kQueueBytes);
  // Writes what is queued, then closes the files still open (what that
  // loses is not recorded) and ends the thread.
  ~CWriteBehind();
  CWriteBehind(const CWriteBehind&) = delete;
  CWriteBehind& operator=(const CWriteBehind&) = delete;

  void Open(File file, Opening opening);
  // Appends `text` (lines that end with their CRLF at `text.ends`); a loss
  // is `section`'s.
  void Write(File file, std::string_view section, const SectionText& text);
  // Appends each line and a CRLF, up to the first that fails; that failure
  // is no loss, only Found::lastOk.
  void WriteLines(File file, const CStringList& lines);
  void Close(File file);

  // Waits until the thread has done everything queued, merges its losses
  // into the caller's list and hands over the files it started. True when
  // the last write of lines or close it did succeeded.
  bool Settle();

 private:
  enum class Kind : unsigned char { Open, Write, Lines, Close };
  struct Op {
    Kind kind;
    File file;
    size_t lossAt;     // the length of the caller's losses when queued
    size_t begin;      // the section's name from here in the bytes,
    size_t middle;     // then the text,
    size_t end;        // up to here
    size_t endsBegin;  // the text's line ends
    size_t endsEnd;
    size_t opening;  // Open: in openings
  };
  // Ops queued together, handed over at once, so that the two threads meet
  // once per batch rather than once per section.
  struct Batch {
    std::string bytes;
    std::vector<size_t> ends;
    std::vector<Op> ops;
    std::vector<Opening> openings;
    size_t size = 0;      // what it counts against the queue's bound
    uint64_t number = 0;  // its place among the batches handed over

    size_t Size() const { return bytes.size() + ends.size() * sizeof(size_t) + ops.size() * sizeof(Op); }
    void Clear();
  };
  // A file as the thread keeps it.
  struct Slot {
    COutputFile file;
    std::string path;
    bool failed = false;  // its open failed
    bool told = false;    // a section was lost by the failed open's reason
    std::string reason;   // why it failed
    std::string laterReason;
  };
  struct PlacedLoss {
    size_t at;
    WriterLoss loss;
  };

  Op& Queue(Kind kind, File file, std::string_view section = {});
  void Submit();
  void Run();
  void Work(const Batch& batch);
  void Do(const Batch& batch, const Op& op);
  void OpenSlot(Slot& slot, const Opening& opening);
  bool WriteSlot(Slot& slot, std::string_view text, std::span<const size_t> ends, std::string& reason);
  bool WriteLinesSlot(Slot& slot, std::string_view text, std::span<const size_t> ends);
  Slot& SlotOf(File file);
  void Lose(const Op& op, std::string_view section, const std::string& path, const std::string& reason);
  void MergeLosses();
  void Announce(std::vector<std::string> started);

  static constexpr size_t kBatchBytes = size_t{64} << 10;
  static constexpr size_t kSpareBatches = 4;

  std::vector<WriterLoss>& callerLosses_;
  Started onStarted_;
  const size_t queueBytes_;

  // The caller's side.
  std::unique_ptr<Batch> filling_ = std::make_unique<Batch>();

  // Shared, under lock_.
  std::mutex lock_;
  std::condition_variable work_;  // the thread waits for a batch
  std::condition_variable room_;  // the caller waits for room, or for the thread to be idle
  std::deque<std::unique_ptr<Batch>> queue_;
  std::vector<std::unique_ptr<Batch>> spare_;  // done, kept for their room
  size_t queued_ = 0;                          // the sizes of the batches not done
  bool busy_ = false;                          // the thread works on a batch it took
  bool stopping_ = false;
  uint64_t submitted_ = 0;                // the number of the last batch handed over
  std::vector<std::string> startedDone_;  // started by the batches done, not handed to the caller yet
  // Files handed to the caller, each with the last batch queued before the
  // caller knew it: the thread keeps it among started_ until that one is done.
  std::deque<std::pair<uint64_t, std::string>> announced_;

  // The thread's, handed over in Settle once it is idle.
  std::vector<std::unique_ptr<Slot>> slots_;
  std::unordered_set<std::string> started_;  // started here, perhaps not known to the caller yet
  std::vector<std::string> startedNow_;      // started by the batch being worked on
  std::vector<PlacedLoss> losses_;
  bool lastOk_ = true;  // the last write of lines or close

  std::thread thread_;  // last: starts once everything above is made
};

}  // namespace quorvex
