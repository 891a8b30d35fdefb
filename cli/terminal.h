#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace quorvex {

// The command line's view of its console; each platform gives its own.

// Makes standard output and error take UTF-8 text as it stands, line feeds
// unchanged (a Windows console is switched to UTF-8).
void PrepareConsole();

// The program's arguments in UTF-8, the program's name first. Windows gives
// them from its UTF-16 command line, whatever the code page.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Whether the file descriptor (0 input, 1 output, 2 error) is an
// interactive terminal.
bool IsTerminal(int fd);

// The width of the terminal `out` writes to, 80 when it cannot be told.
size_t TerminalWidth(std::FILE* out);

// Writes `question` to standard error and reads one answer line from
// standard input; true only for an answer beginning with "y" or "Y".
bool AskYesNo(const std::string& question);

}  // namespace quorvex
