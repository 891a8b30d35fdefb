#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quorvex {

class Diagnostics;
class ModuleSource;
struct CompileContext;

// The decoded class files of a walk. While a walk holds its readings, a
// class's header, members, Implements and comment come from one reading of
// its file; outside a walk every question reads the file as it is then.
// With read-ahead, a small pool of threads reads and decodes the next files
// of the walk's order while the walk writes the current one. At most a fixed
// number of files are held at once, so memory does not grow with the project.
// Warnings found by a thread are kept with its file and added to the run's
// list when the walk takes the file, in the order a serial walk finds them.
class SourceCache {
 public:
  struct Request {
    std::string path;
    std::shared_ptr<const CompileContext> context;
  };

  SourceCache();
  ~SourceCache();
  SourceCache(const SourceCache&) = delete;
  SourceCache& operator=(const SourceCache&) = delete;

  // Starts or ends holding. Ending it stops the threads and drops every file.
  void Hold(bool on);
  bool Holding() const { return holding_; }

  // The walk goes through `count` files in order, the i-th (0-based) given
  // by `at(i)`; `threads` threads (0: none) read them ahead, never more than
  // a few files ahead of the walk. `at` is called on those threads.
  void ReadAhead(size_t count, std::function<Request(size_t)> at, int threads);
  // The walk has come to the `index`-th file of the order: the files before
  // it are let go and the threads may read further.
  void Reached(size_t index);

  // The file decoded under `context`; nullptr when it cannot be read.
  // Warnings of its reading go to the context's diagnostics.
  std::shared_ptr<const ModuleSource> Get(const std::string& path, const std::shared_ptr<const CompileContext>& context);

 private:
  struct Entry;
  void Stop();
  void Work();
  // Starts the next file of the order when the window has room; under lock_.
  bool NextJob(std::shared_ptr<Entry>& job);
  std::shared_ptr<Entry> Find(const std::string& path, const CompileContext* context);
  void Keep(std::shared_ptr<Entry> entry);

  bool holding_ = false;
  std::mutex lock_;
  std::condition_variable changed_;
  std::function<Request(size_t)> at_;
  size_t count_ = 0;     // the files of the order
  size_t next_ = 0;      // the next file of the order a thread starts
  size_t reached_ = 0;   // the file of the order the walk is at
  size_t window_ = 0;    // how far the threads may read ahead of the walk
  bool stopping_ = false;
  std::deque<std::shared_ptr<Entry>> entries_;  // read ahead or recently asked for
  std::vector<std::thread> threads_;
};

}  // namespace quorvex
