#pragma once

#include <string>

#include <quorvex/components/export.h>

namespace quorvex {

// The four status boxes along the bottom of the window.
enum class StatusBox { Status, Status2, Status3, Percent };

// Where a documentation run shows its progress: the window fills its status
// boxes, the command line draws one line; tests record what they are told.
// Settings are inputs of the run, never asked of the sink.
class QUORVEX_EXPORT ProgressSink {
 public:
  virtual ~ProgressSink() = default;

  // Shows `text` in one status box.
  virtual void SetStatus(StatusBox box, const std::string& text) = 0;
  // Lets the user interface process its pending events once.
  virtual void ProcessPendingMessages() = 0;
};

}  // namespace quorvex
