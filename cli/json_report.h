#pragma once

#include <string>

#include "cli/options.h"
#include "writer/documentation_run.h"

namespace quorvex {

// The report of a run as JSON, for CI: the inputs, whether the run started
// (and why not), the files written, the counts, the losses and the warnings.
std::string JsonReport(const CliOptions& options, const RunReport& report, int exitStatus);

// Writes `text` to `path`; empty on success, else why not.
std::string WriteTextFile(const std::string& path, const std::string& text);

}  // namespace quorvex
