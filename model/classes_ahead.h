#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "components/export.h"
#include "components/read_ahead.h"
#include "model/conditional_compilation.h"
#include "model/module_header.h"

namespace quorvex {

class CClass;

// What the head of a class file gave: its header, or why the file cannot be
// read.
struct HeadReading {
  bool ok = false;
  std::string why;
  ModuleHeader header;
};

// What the body of a class file gave: its Implements and comment, and the
// warnings its reading found, which wait until the class takes it.
struct BodyReading {
  bool ok = false;  // the file could be read
  std::string implements;
  std::string comment;
  std::optional<DeferredWarnings> warnings;
};

// Readings of a project's class files made by a few threads in an order
// the caller gives, while the caller asks for them one class after the
// other: the heads in the project's order, as the walk and the reference
// index refresh the classes; the bodies in the order a listing writes the
// classes. Only the class that comes next takes its reading; one asked for
// out of that order reads its file itself, and its warnings are found when
// it is asked for either way.
template <class Reading>
class QUORVEX_HIDDEN ClassesAhead {
 public:
  // `classes` is a list nobody changes (a collection's snapshot), so it is shared, not copied.
  using Classes = std::shared_ptr<const std::vector<std::shared_ptr<CClass>>>;
  ClassesAhead(Classes classes, int threads, std::function<Reading(const CClass&)> read)
      : classes_(std::move(classes)),
        ahead_(classes_->size(), threads, [this, read = std::move(read)](size_t i) { return read(*(*classes_)[i]); }) {}

  // The reading for `clss` when it is the next class of the order; nullopt
  // otherwise, or when the reading failed.
  std::optional<Reading> Take(const CClass& clss) {
    if (Finished() || (*classes_)[next_].get() != &clss) return std::nullopt;
    return ahead_.Take(next_++);
  }
  bool Finished() const { return next_ >= classes_->size(); }

 private:
  Classes classes_;  // before ahead_, whose threads read them
  ReadAhead<Reading> ahead_;
  size_t next_ = 0;
};

using HeaderAhead = ClassesAhead<HeadReading>;
using BodyAhead = ClassesAhead<BodyReading>;

}  // namespace quorvex
