/*
 * Reads class heads ahead through ReadHead; Take compares object identity and moves next_ on a
 * match alone, so a mismatch uses up no reading.
 */
#include "model/header_ahead.h"

#include "model/class_module.h"

namespace quorvex {

HeaderAhead::HeaderAhead(Classes classes, int threads)
    : classes_(std::move(classes)),
      ahead_(classes_->size(), threads, [this](size_t i) { return (*classes_)[i]->ReadHead(); }) {}

std::optional<HeadReading> HeaderAhead::Take(const CClass& clss) {
  if (Finished() || (*classes_)[next_].get() != &clss) return std::nullopt;
  return ahead_.Take(next_++);
}

}  // namespace quorvex
