#include "model/source_cache.h"

#include <optional>

#include "model/class_module.h"
#include "model/conditional_compilation.h"
#include "model/member.h"
#include "model/module_source.h"
#include "model/parameter.h"

namespace quorvex {

namespace {

// The files a class's header, body and members ask for one after the other.
constexpr size_t kRecent = 4;

}  // namespace

struct SourceCache::Entry {
  std::string path;
  std::shared_ptr<const CompileContext> context;
  std::shared_ptr<const ModuleSource> source;
  std::optional<DeferredWarnings> warnings;  // read by a thread: its warnings wait
  std::weak_ptr<CClass> owner;               // the class a thread read the file for
  std::optional<Members> members;
  std::optional<Body> body;
};

namespace {

// What a thread reads for the owner besides the file. Each part is left
// out when its reading failed: the walk then reads it itself and keeps what
// the failure leaves, as a serial walk does.
template <class Part, class Read>
std::optional<Part> ReadAheadPart(Read read) {
  try {
    Part part;
    read(part);
    return part;
  } catch (...) {
    return std::nullopt;
  }
}

// Given out once: the next question reads again, as outside read-ahead.
template <class Part>
std::optional<Part> TakeOnce(std::optional<Part>& part) {
  std::optional<Part> taken = std::move(part);
  part.reset();
  return taken;
}

}  // namespace

SourceCache::SourceCache() = default;

SourceCache::~SourceCache() = default;

void SourceCache::Hold(bool on) {
  StopReadAhead();
  holding_ = on;
  recent_.clear();
}

void SourceCache::StartReadAhead(size_t count, std::function<Request(size_t)> at, int threads) {
  StopReadAhead();
  if (!holding_ || !at || threads < 1) return;
  at_ = at;
  auto load = [at = std::move(at), discarded = discarded_](size_t i) {
    discarded->LetGo();
    auto entry = std::make_shared<Entry>();
    Request request = at(i);
    entry->warnings.emplace(request.context);
    auto source = std::make_shared<ModuleSource>();
    if (source->Load(request.path, entry->warnings->Context())) {
      if (request.owner) {
        entry->body = ReadAheadPart<Body>([&](Body& b) { CClass::ReadBodyOf(*source, b.implements, b.comment); });
        entry->members = ReadAheadPart<Members>([&](Members& m) {
          NMembers::Read(*source, request.owner, request.path, m);
          for (const auto& member : m) member->Parameters()->SplitAhead();
        });
      }
      entry->source = std::move(source);
    }
    entry->path = std::move(request.path);
    entry->context = std::move(request.context);
    entry->owner = request.owner;
    return entry;
  };
  try {
    ahead_ = std::make_unique<ReadAhead<std::shared_ptr<Entry>>>(count, threads, std::move(load));
  } catch (...) {
    ahead_.reset();  // the walk reads every file itself
  }
}

void SourceCache::StopReadAhead() {
  ahead_.reset();
  discarded_->LetGo();
  at_ = nullptr;
  reached_ = taken_ = 0;
}

void SourceCache::Discard(std::shared_ptr<const void> done) {
  if (!ahead_ || !done) return;  // `done` is let go here
  try {
    const std::lock_guard<std::mutex> guard(discarded_->lock);
    discarded_->items.push_back(std::move(done));
  } catch (...) {
    // No room to queue it: it is let go here.
  }
}

void SourceCache::Discarded::LetGo() {
  std::vector<std::shared_ptr<const void>> done;
  {
    const std::lock_guard<std::mutex> guard(lock);
    done.swap(items);
  }
}

bool SourceCache::AheadIs(const std::string& path, const CompileContext* context) const {
  if (!ahead_ || reached_ < taken_ || reached_ >= ahead_->Count()) return false;
  try {
    const Request request = at_(reached_);
    return request.path == path && request.context.get() == context;
  } catch (...) {
    return false;
  }
}

std::shared_ptr<SourceCache::Entry> SourceCache::Find(const std::string& path, const CompileContext* context) const {
  for (const auto& entry : recent_)
    if (entry->path == path && entry->context.get() == context) return entry;
  return nullptr;
}

void SourceCache::Keep(std::shared_ptr<Entry> entry) {
  recent_.push_back(std::move(entry));
  if (recent_.size() > kRecent) recent_.pop_front();
}

std::shared_ptr<const ModuleSource> SourceCache::Get(const std::string& path,
                                                     const std::shared_ptr<const CompileContext>& context) {
  if (holding_) {
    if (auto entry = Find(path, context.get())) return entry->source;
    // The file of the order the walk is at, read by a thread: its warnings
    // are added now, when a serial walk would have found them.
    if (AheadIs(path, context.get())) {
      taken_ = reached_ + 1;
      if (auto read = ahead_->Take(reached_)) {
        std::shared_ptr<Entry> entry = std::move(*read);
        if (entry->warnings) entry->warnings->PassOn();
        entry->warnings.reset();
        Keep(entry);
        return entry->source;
      }
    }
  }
  auto entry = std::make_shared<Entry>();
  entry->path = path;
  entry->context = context;
  auto source = std::make_shared<ModuleSource>();
  if (source->Load(path, context.get())) entry->source = std::move(source);
  if (holding_) Keep(entry);
  return entry->source;
}

std::shared_ptr<SourceCache::Entry> SourceCache::ReadFor(const ModuleSource& source, const CClass& owner) const {
  for (const auto& entry : recent_)
    if (entry->source.get() == &source && entry->owner.lock().get() == &owner) return entry;
  return nullptr;
}

std::optional<SourceCache::Members> SourceCache::TakeMembers(const ModuleSource& source, const CClass& owner) {
  const auto entry = ReadFor(source, owner);
  return entry ? TakeOnce(entry->members) : std::nullopt;
}

std::optional<SourceCache::Body> SourceCache::TakeBody(const ModuleSource& source, const CClass& owner) {
  const auto entry = ReadFor(source, owner);
  return entry ? TakeOnce(entry->body) : std::nullopt;
}

}  // namespace quorvex
