#pragma once

#include <array>
#include <chrono>
#include <cstdio>
#include <string>

#include "writer/progress_sink.h"

namespace quorvex {

// The command line's progress: the status texts on one line of standard
// error that it rewrites in place, control characters drawn as "?". Only on
// a terminal and when not told to be quiet; otherwise the texts are kept but
// nothing is drawn.
class ProgressDisplay : public ProgressSink {
 public:
  explicit ProgressDisplay(bool draw, std::FILE* out = stderr);
  ~ProgressDisplay() override;

  void SetStatus(StatusBox box, const std::string& text) override;
  void ProcessPendingMessages() override;

  // The status line as it would be drawn now.
  std::string Line() const;
  // Removes the drawn line, so that later messages start on a clean line.
  void Clear();

 private:
  // Draws the line, unless it was drawn less than a moment ago.
  void Draw();

  bool draw_;
  std::FILE* out_;
  std::array<std::string, 4> boxes_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_draw_{};
};

}  // namespace quorvex
