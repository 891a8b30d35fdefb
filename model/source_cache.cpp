#include "model/source_cache.h"

#include <algorithm>
#include <limits>

#include "components/diagnostics.h"
#include "model/conditional_compilation.h"
#include "model/module_source.h"

namespace quorvex {

namespace {

constexpr size_t kNoOrder = std::numeric_limits<size_t>::max();
// Files asked for outside the read-ahead order that stay held: a class's
// header, body and members are asked for one after the other.
constexpr size_t kRecent = 4;

}  // namespace

struct SourceCache::Entry {
  std::string path;
  std::shared_ptr<const CompileContext> context;
  size_t order = kNoOrder;
  bool ready = false;
  bool failed = false;  // a thread could not read it: the walk reads it itself
  std::shared_ptr<const ModuleSource> source;
  std::shared_ptr<Diagnostics> warnings;  // found by a thread, not yet passed on
};

SourceCache::SourceCache() = default;

SourceCache::~SourceCache() { Stop(); }

void SourceCache::Hold(bool on) {
  Stop();
  std::lock_guard<std::mutex> guard(lock_);
  holding_ = on;
  entries_.clear();
  at_ = nullptr;
  count_ = next_ = reached_ = 0;
}

void SourceCache::ReadAhead(size_t count, std::function<Request(size_t)> at, int threads) {
  Stop();
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!holding_) return;
    std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return e->order != kNoOrder; });
    at_ = std::move(at);
    count_ = at_ ? count : 0;
    next_ = reached_ = 0;
    window_ = 2 * static_cast<size_t>(std::max(threads, 1));
  }
  try {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
  } catch (...) {
    // Fewer threads, or none: the walk reads what no thread has read.
  }
}

void SourceCache::Stop() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& t : threads_) t.join();
  threads_.clear();
  std::lock_guard<std::mutex> guard(lock_);
  stopping_ = false;
}

void SourceCache::Reached(size_t index) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (index <= reached_ && index != 0) return;
    reached_ = index;
    std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) { return e->order < index && e->ready; });
  }
  changed_.notify_all();
}

bool SourceCache::NextJob(std::shared_ptr<Entry>& job) {
  Request request;
  for (;; ++next_) {
    if (next_ >= count_ || next_ >= reached_ + window_) return false;
    try {
      request = at_(next_);
      break;
    } catch (...) {
      // That file is read by the walk, when it asks.
    }
  }
  job = std::make_shared<Entry>();
  job->path = std::move(request.path);
  job->context = std::move(request.context);
  job->order = next_++;
  entries_.push_back(job);
  return true;
}

void SourceCache::Work() {
  for (;;) {
    std::shared_ptr<Entry> job;
    {
      std::unique_lock<std::mutex> guard(lock_);
      changed_.wait(guard, [&] { return stopping_ || NextJob(job); });
      if (!job) return;
    }
    std::shared_ptr<ModuleSource> source;
    std::shared_ptr<Diagnostics> warnings;
    bool failed = false;
    try {
      // The thread's warnings wait with its file; see Get.
      std::shared_ptr<CompileContext> context;
      if (job->context) {
        warnings = std::make_shared<Diagnostics>();
        context = std::make_shared<CompileContext>(*job->context);
        context->diagnostics = warnings;
      }
      source = std::make_shared<ModuleSource>();
      if (!source->Load(job->path, context.get())) source.reset();
    } catch (...) {
      failed = true;
    }
    {
      std::lock_guard<std::mutex> guard(lock_);
      job->source = std::move(source);
      job->warnings = std::move(warnings);
      job->failed = failed;
      job->ready = true;
    }
    changed_.notify_all();
  }
}

std::shared_ptr<SourceCache::Entry> SourceCache::Find(const std::string& path, const CompileContext* context) {
  for (const auto& entry : entries_)
    if (entry->path == path && entry->context.get() == context && !(entry->ready && entry->failed)) return entry;
  return nullptr;
}

void SourceCache::Keep(std::shared_ptr<Entry> entry) {
  entries_.push_back(std::move(entry));
  size_t recent = 0;
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if ((*it)->order == kNoOrder) ++recent;
  for (auto it = entries_.begin(); recent > kRecent && it != entries_.end();) {
    if ((*it)->order == kNoOrder) {
      it = entries_.erase(it);
      --recent;
    } else {
      ++it;
    }
  }
}

std::shared_ptr<const ModuleSource> SourceCache::Get(const std::string& path,
                                                     const std::shared_ptr<const CompileContext>& context) {
  if (holding_) {
    std::unique_lock<std::mutex> guard(lock_);
    if (std::shared_ptr<Entry> entry = Find(path, context.get())) {
      changed_.wait(guard, [&] { return entry->ready; });
      if (!entry->failed) {
        if (entry->warnings && context && context->diagnostics)
          for (const Diagnostic& d : entry->warnings->Warnings()) context->diagnostics->Warn(d.file, d.line, d.text);
        entry->warnings.reset();
        return entry->source;
      }
    }
  }
  auto source = std::make_shared<ModuleSource>();
  if (!source->Load(path, context.get())) source.reset();
  if (holding_) {
    auto entry = std::make_shared<Entry>();
    entry->path = path;
    entry->context = context;
    entry->ready = true;
    entry->source = source;
    std::lock_guard<std::mutex> guard(lock_);
    Keep(std::move(entry));
  }
  return source;
}

}  // namespace quorvex
