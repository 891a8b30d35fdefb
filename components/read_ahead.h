#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "components/export.h"

namespace quorvex {

// Work on the items 0..count-1 done by a few threads ahead of a caller that
// takes the results one by one, in order: reading and decoding files while
// the caller writes what the earlier ones gave. The threads never get more
// than `window` items ahead of the last item taken, so memory stays bounded
// whatever the count. Without threads (or when none can be started) Take
// does the work itself.
template <class Result>
class QUORVEX_HIDDEN ReadAhead {
 public:
  using Work = std::function<Result(size_t)>;

  ReadAhead(size_t count, int threads, Work work)
      : count_(count), window_(2 * static_cast<size_t>(std::max(threads, 1))), work_(std::move(work)) {
    try {
      // Through std::function, so that the thread's own state type names
      // nothing of this library (a shared build exports that type's typeinfo).
      for (int i = 0; i < threads; ++i) threads_.emplace_back(std::function<void()>([this] { Run(); }));
    } catch (...) {
      // Fewer threads, or none: Take does what no thread took.
    }
  }
  ~ReadAhead() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      stopping_ = true;
    }
    room_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  size_t Count() const { return count_; }

  // The result of item `i`; the results before it are let go. Nothing when
  // `i` lies before an item taken already or the work failed (threw).
  std::optional<Result> Take(size_t i) {
    if (i >= count_) return std::nullopt;
    std::unique_lock<std::mutex> guard(lock_);
    if (i < first_) return std::nullopt;
    // Let go of what the caller passed over; the threads may go further.
    const size_t oldFirst = first_;
    while (first_ < i && !slots_.empty() && slots_.front().state != State::Running) {
      slots_.pop_front();
      ++first_;
    }
    if (first_ < i && slots_.empty()) first_ = next_ = std::max(next_, i);
    // Each slot let go makes room for one item: one thread is woken for it,
    // not every thread that waits (most of them would wait again).
    if (first_ == oldFirst + 1)
      room_.notify_one();
    else if (first_ != oldFirst)
      room_.notify_all();
    if (i < next_) {
      const size_t at = i - first_;
      done_.wait(guard, [&] { return slots_[at].state != State::Running; });
      std::optional<Result> result;
      result.swap(slots_[at].result);
      slots_[at].state = State::Taken;
      return result;
    }
    // No thread has come this far: the caller does it, and the threads go on after it.
    while (next_ <= i) {
      slots_.push_back(Slot{State::Taken, std::nullopt});
      ++next_;
    }
    guard.unlock();
    room_.notify_all();
    try {
      return work_(i);
    } catch (...) {
      return std::nullopt;
    }
  }

 private:
  enum class State { Running, Done, Taken };
  struct Slot {
    State state = State::Running;
    std::optional<Result> result;
  };

  void Run() {
    for (;;) {
      size_t item = 0;
      {
        std::unique_lock<std::mutex> guard(lock_);
        room_.wait(guard, [&] { return stopping_ || (next_ < count_ && next_ < first_ + window_); });
        if (stopping_) return;
        item = next_++;
        slots_.push_back(Slot{});
      }
      std::optional<Result> result;
      try {
        result = work_(item);
      } catch (...) {
      }
      {
        std::lock_guard<std::mutex> guard(lock_);
        Slot& slot = slots_[item - first_];
        slot.result = std::move(result);
        slot.state = State::Done;
      }
      done_.notify_all();
    }
  }

  const size_t count_;
  const size_t window_;
  Work work_;
  std::mutex lock_;
  std::condition_variable room_;  // the threads wait for room in the window
  std::condition_variable done_;  // the caller waits for its item
  std::deque<Slot> slots_;  // items first_ .. next_-1
  size_t first_ = 0;        // the oldest item still held
  size_t next_ = 0;         // the next item a thread starts
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace quorvex
