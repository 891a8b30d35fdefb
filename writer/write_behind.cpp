/*
 * Moves file output to a second thread through a bounded queue of batches. The caller's side
 * appends ops and their bytes to filling_, which needs no lock because the thread does not see it;
 * Submit hands the whole batch over under lock_, and Run carries out its ops with the lock
 * released. Paths of started files travel back with later submits, losses and the last result when
 * Settle finds the thread idle. The thread's own members go without a lock while it works, so the
 * caller may touch them only in that idle state.
 */
#include "writer/write_behind.h"

#include <functional>
#include <iterator>
#include <utility>

namespace quorvex {

// The containers keep their capacity, which is what makes a spare batch worth keeping; number
// stays until Submit sets it anew.
void CWriteBehind::Batch::Clear() {
  bytes.clear();
  ends.clear();
  ops.clear();
  openings.clear();
  size = 0;
}

CWriteBehind::CWriteBehind(std::vector<WriterLoss>& losses, Started started, size_t queueBytes)
    : callerLosses_(losses), onStarted_(std::move(started)), queueBytes_(queueBytes) {
  filling_->bytes.reserve(kBatchBytes);
  // Through std::function, so that the thread's state type names nothing of
  // this library (as in read_ahead.h).
  thread_ = std::thread(std::function<void()>([this] { Run(); }));
}

// Submit can still call onStarted_ here, so what that uses must be alive. An exception must not
// leave a destructor, hence the catch. stopping_ is set under the lock so that the thread cannot
// miss it between its check and its wait; Run leaves only once the queue is empty.
CWriteBehind::~CWriteBehind() {
  try {
    Submit();
  } catch (...) {
  }
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  work_.notify_all();
  thread_.join();
}

// Ops hold offsets, not views, because bytes may move as it grows. The reference returned is good
// until the next op is queued or the batch is submitted.
CWriteBehind::Op& CWriteBehind::Queue(Kind kind, File file, std::string_view section) {
  Batch& batch = *filling_;
  Op op{};
  op.kind = kind;
  op.file = file;
  op.lossAt = callerLosses_.size();
  op.begin = batch.bytes.size();
  batch.bytes.append(section);
  op.middle = op.end = batch.bytes.size();
  op.endsBegin = op.endsEnd = batch.ends.size();
  batch.ops.push_back(op);
  return batch.ops.back();
}

void CWriteBehind::Open(File file, Opening opening) {
  Queue(Kind::Open, file).opening = filling_->openings.size();
  filling_->openings.push_back(std::move(opening));
}

void CWriteBehind::Write(File file, std::string_view section, const SectionText& text) {
  Batch& batch = *filling_;
  Op& op = Queue(Kind::Write, file, section);
  batch.bytes.append(text.text);
  // Line ends count from the start of the text, not of the batch, so they are copied unchanged.
  // WriteLines subtracts op.middle for the same form.
  batch.ends.insert(batch.ends.end(), text.ends.begin(), text.ends.end());
  op.end = batch.bytes.size();
  op.endsEnd = batch.ends.size();
  if (batch.Size() >= kBatchBytes) Submit();
}

void CWriteBehind::WriteLines(File file, const CStringList& lines) {
  Batch& batch = *filling_;
  Op& op = Queue(Kind::Lines, file);
  for (const CStringItem& item : lines) {
    batch.bytes.append(item.Value);
    batch.ends.push_back(batch.bytes.size() - op.middle);
  }
  op.end = batch.bytes.size();
  op.endsEnd = batch.ends.size();
  if (batch.Size() >= kBatchBytes) Submit();
}

void CWriteBehind::Close(File file) { Queue(Kind::Close, file); }

void CWriteBehind::Submit() {
  if (filling_->ops.empty()) return;
  std::unique_ptr<Batch> next;
  std::vector<std::string> started;
  {
    std::unique_lock<std::mutex> guard(lock_);
    const size_t size = filling_->Size();
    // A batch larger than the bound goes alone.
    room_.wait(guard, [&] { return queued_ == 0 || queued_ + size <= queueBytes_; });
    filling_->size = size;
    filling_->number = ++submitted_;
    // Taken off again when the batch is done, not when it is popped, so a batch being written
    // still counts against the bound.
    queued_ += size;
    queue_.push_back(std::move(filling_));
    if (!spare_.empty()) {
      next = std::move(spare_.back());
      spare_.pop_back();
    }
    // The batches up to this one were queued before the caller knew these.
    started.swap(startedDone_);
    // Example: a file started in batch 3 is handed over while batch 5 is submitted. Opens in
    // batches 4 and 5 may still call it unknown, so the thread remembers it until 5 is done.
    for (const std::string& path : started) announced_.emplace_back(submitted_, path);
  }
  work_.notify_one();
  filling_ = next ? std::move(next) : std::make_unique<Batch>();
  // Called without the lock, so the callback does not hold up the thread.
  Announce(std::move(started));
}

bool CWriteBehind::Settle() {
  Submit();
  std::vector<std::string> started;
  bool ok = true;
  {
    std::unique_lock<std::mutex> guard(lock_);
    room_.wait(guard, [&] { return queue_.empty() && !busy_; });
    MergeLosses();
    // Idle: the caller knows every file started once it is handed these.
    started.swap(startedDone_);
    announced_.clear();
    started_.clear();
    ok = lastOk_;
  }
  Announce(std::move(started));
  return ok;
}

void CWriteBehind::Announce(std::vector<std::string> started) {
  for (const std::string& path : started) onStarted_(path);
}

// Merges by place: with caller losses A, B and a thread loss X at 1, the result is A, X, B. The
// thread's losses are already in order as long as the caller's list does not shrink between
// queuing and Settle.
void CWriteBehind::MergeLosses() {
  if (losses_.empty()) return;
  std::vector<WriterLoss> merged;
  merged.reserve(callerLosses_.size() + losses_.size());
  size_t next = 0;
  for (size_t i = 0; i <= callerLosses_.size(); ++i) {
    // A loss the thread found was recorded before the caller's that came after its write was queued.
    while (next < losses_.size() && losses_[next].at <= i) merged.push_back(std::move(losses_[next++].loss));
    if (i < callerLosses_.size()) merged.push_back(std::move(callerLosses_[i]));
  }
  callerLosses_ = std::move(merged);
  losses_.clear();
}

void CWriteBehind::Run() {
  std::unique_lock<std::mutex> guard(lock_);
  for (;;) {
    work_.wait(guard, [&] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, with everything done
    std::unique_ptr<Batch> batch = std::move(queue_.front());
    queue_.pop_front();
    // Set under the same lock as the pop, so Settle cannot see an empty queue and take the thread
    // for idle.
    busy_ = true;
    guard.unlock();
    Work(*batch);
    // Read before Clear, which sets size to 0; queued_ must drop by exactly what Submit added.
    const size_t size = batch->size;
    const uint64_t number = batch->number;
    batch->Clear();
    guard.lock();
    queued_ -= size;
    busy_ = false;
    startedDone_.insert(startedDone_.end(), std::make_move_iterator(startedNow_.begin()),
                        std::make_move_iterator(startedNow_.end()));
    startedNow_.clear();
    // Every open queued without knowing these is done: later ones are told.
    while (!announced_.empty() && announced_.front().first <= number) {
      started_.erase(announced_.front().second);
      announced_.pop_front();
    }
    if (spare_.size() < kSpareBatches) spare_.push_back(std::move(batch));
    room_.notify_all();
  }
}

// Each op has its own try, so one that throws does not keep the later ops of the batch from
// running.
void CWriteBehind::Work(const Batch& batch) {
  for (const Op& op : batch.ops) {
    try {
      Do(batch, op);
    } catch (...) {
      // Room for a slot or an encoded line could not be had.
      if (op.kind == Kind::Write || op.kind == Kind::Close) {
        const std::string_view section(batch.bytes.data() + op.begin, op.middle - op.begin);
        const std::string path = op.file < slots_.size() && slots_[op.file] ? slots_[op.file]->path : std::string();
        Lose(op, section, path, "out of memory");
      }
      if (op.kind == Kind::Lines || op.kind == Kind::Close) lastOk_ = false;
    }
  }
}

void CWriteBehind::Do(const Batch& batch, const Op& op) {
  Slot& slot = SlotOf(op.file);
  const std::string_view section(batch.bytes.data() + op.begin, op.middle - op.begin);
  const std::string_view text(batch.bytes.data() + op.middle, op.end - op.middle);
  const std::span<const size_t> ends(batch.ends.data() + op.endsBegin, op.endsEnd - op.endsBegin);
  std::string reason;
  switch (op.kind) {
    case Kind::Open: OpenSlot(slot, batch.openings[op.opening]); break;
    case Kind::Write:
      if (!WriteSlot(slot, text, ends, reason)) Lose(op, section, slot.path, reason);
      break;
    case Kind::Lines: lastOk_ = WriteLinesSlot(slot, text, ends); break;
    case Kind::Close: {
      // The path of the file that is open, as the writer names a failed close.
      const std::string path = slot.file.Path();
      lastOk_ = slot.file.Close(reason);
      if (!lastOk_) Lose(op, {}, path, reason);
      slot.failed = false;
      break;
    }
  }
}

void CWriteBehind::OpenSlot(Slot& slot, const Opening& opening) {
  slot.path = opening.path;
  slot.failed = false;
  slot.told = false;
  slot.laterReason = opening.laterReason;
  // The caller's flag dates from queuing. If one batch opens a new path twice, both say not
  // started, but the second finds it in started_ and continues it. A failed open is not recorded,
  // so a later try still makes the file new.
  const bool known = opening.started || started_.count(opening.path) > 0;
  const OpenMode mode = opening.continueStarted && known ? OpenMode::Continue : OpenMode::Fresh;
  if (!slot.file.Open(*opening.folder, opening.name, mode, opening.path, opening.encoding, slot.reason)) {
    slot.failed = true;
    return;
  }
  if (known) return;
  started_.insert(opening.path);
  startedNow_.push_back(opening.path);
}

// With a failed open and a laterReason, three sections are lost by reason, laterReason,
// laterReason. Lines refused by WriteLinesSlot do not set told.
bool CWriteBehind::WriteSlot(Slot& slot, std::string_view text, std::span<const size_t> ends, std::string& reason) {
  if (slot.failed) {
    reason = slot.told && !slot.laterReason.empty() ? slot.laterReason : slot.reason;
    slot.told = true;
    return false;
  }
  return slot.file.WriteText(text, ends, reason);
}

bool CWriteBehind::WriteLinesSlot(Slot& slot, std::string_view text, std::span<const size_t> ends) {
  if (slot.failed) return false;
  std::string reason;
  size_t start = 0;
  // Each end is also the next line's start: ends 2 and 5 over abcde give ab and cde.
  for (size_t end : ends) {
    if (!slot.file.WriteLine(text.substr(start, end - start), reason)) return false;
    start = end;
  }
  return true;
}

// Slots live on the heap, so a reference to one holds when the vector grows. A number keeps its
// slot after a close, for the next open.
CWriteBehind::Slot& CWriteBehind::SlotOf(File file) {
  if (file >= slots_.size()) slots_.resize(file + 1);
  if (!slots_[file]) slots_[file] = std::make_unique<Slot>();
  return *slots_[file];
}

// Copies the section's name, since its bytes go when the batch is cleared.
void CWriteBehind::Lose(const Op& op, std::string_view section, const std::string& path, const std::string& reason) {
  losses_.push_back(PlacedLoss{op.lossAt, WriterLoss{std::string(section), path, reason}});
}

}  // namespace quorvex
