#pragma once

// A progress sink for tests: a log of every status text shown and every
// time pending messages were processed.

#include <string>
#include <vector>

#include "writer/progress_sink.h"

namespace quorvex {

namespace quorvex_test {

class FakeProgress : public ProgressSink {
 public:
  std::vector<std::string> log;

  void SetStatus(StatusBox box, const std::string& text) override {
    static const char* const names[] = {"Status", "Status2", "Status3", "Percent"};
    log.push_back(std::string(names[static_cast<int>(box)]) + "=" + text);
  }
  void ProcessPendingMessages() override { log.push_back("pending"); }
};

}  // namespace quorvex_test

}  // namespace quorvex
