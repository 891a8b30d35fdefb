#pragma once

// A writer host for tests: output into a given folder, and a log of every
// status text shown and every time pending messages were processed.

#include <string>
#include <vector>

#include "writer/writer_host.h"

namespace quorvex_test {

class FakeWriterHost : public WriterHost {
 public:
  std::string folder;
  std::string extension = ".htm";
  std::vector<std::string> log;

  std::string OutputFolder() const override { return folder; }
  std::string Extension() const override { return extension; }
  void SetStatus(StatusBox box, const std::string& text) override {
    static const char* const names[] = {"Status", "Status2", "Status3", "Percent"};
    log.push_back(std::string(names[static_cast<int>(box)]) + "=" + text);
  }
  void ProcessPendingMessages() override { log.push_back("pending"); }
};

}  // namespace quorvex_test
