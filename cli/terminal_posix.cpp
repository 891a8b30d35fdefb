/*
 * Answers the terminal questions through POSIX calls.
 */
#include <sys/ioctl.h>
#include <unistd.h>


#include "cli/terminal.h"

namespace quorvex {

void PrepareConsole() {}

std::vector<std::string> CommandLineArguments(int argc, char** argv) { return {argv, argv + argc}; }

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

size_t TerminalWidth(std::FILE* out) {
  winsize size{};
  // Widths of 0 and 1 fall back to 80, because the progress display subtracts one column from the
  // result.
  if (::ioctl(::fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 1) return size.ws_col;
  return 80;
}

}  // namespace quorvex
