// What the command line does with its terminal the same way everywhere;
// terminal_posix.cpp and terminal_windows.cpp hold the rest.

#include "cli/terminal.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace quorvex {

bool AskYesNo(const std::string& question) {
  std::fprintf(stderr, "%s [y/N] ", question.c_str());
  std::fflush(stderr);
  std::string answer;
  if (!std::getline(std::cin, answer)) return false;
  size_t first = answer.find_first_not_of(" \t");
  return first != std::string::npos && (answer[first] == 'y' || answer[first] == 'Y');
}

}  // namespace quorvex
