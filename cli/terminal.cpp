#include "cli/terminal.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace quorvex {

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

bool AskYesNo(const std::string& question) {
  std::fprintf(stderr, "%s [y/N] ", question.c_str());
  std::fflush(stderr);
  std::string answer;
  if (!std::getline(std::cin, answer)) return false;
  size_t first = answer.find_first_not_of(" \t");
  return first != std::string::npos && (answer[first] == 'y' || answer[first] == 'Y');
}

}  // namespace quorvex
