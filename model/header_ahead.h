#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/export.h"
#include "components/read_ahead.h"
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

// The heads of a project's class files, read by a few threads in the
// project's order while the classes are refreshed one after the other, as
// the walk and the reference index do. Only the class that comes next takes
// its reading; one refreshed out of that order reads its file itself, and
// its warnings are found when it is refreshed either way.
class QUORVEX_HIDDEN HeaderAhead {
 public:
  // `classes` is a list nobody changes (a collection's snapshot), so it is shared, not copied.
  using Classes = std::shared_ptr<const std::vector<std::shared_ptr<CClass>>>;
  HeaderAhead(Classes classes, int threads);

  // The reading for `clss` when it is the next class of the order; nullopt
  // otherwise, or when the reading failed.
  std::optional<HeadReading> Take(const CClass& clss);
  bool Finished() const { return next_ >= classes_->size(); }

 private:
  Classes classes_;  // before ahead_, whose threads read them
  ReadAhead<HeadReading> ahead_;
  size_t next_ = 0;
};

}  // namespace quorvex
