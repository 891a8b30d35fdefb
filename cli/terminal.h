#pragma once

#include <string>

namespace quorvex {

// Whether the file descriptor is an interactive terminal.
bool IsTerminal(int fd);

// Writes `question` to standard error and reads one answer line from
// standard input; true only for an answer beginning with "y" or "Y".
bool AskYesNo(const std::string& question);

}  // namespace quorvex
