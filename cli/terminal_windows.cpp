#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdlib>

#include "cli/terminal.h"
#include "components/wide_text.h"

namespace quorvex {

namespace {

UINT g_outputCodePage = 0;
UINT g_inputCodePage = 0;

// The console belongs to the shell that started the program: its code
// pages are given back at exit.
void RestoreConsole() {
  if (g_outputCodePage != 0) ::SetConsoleOutputCP(g_outputCodePage);
  if (g_inputCodePage != 0) ::SetConsoleCP(g_inputCodePage);
}

}  // namespace

// The console shows UTF-8 once its output code page says so; binary mode
// keeps the C runtime from turning "\n" into "\r\n", so that piped output
// is the same bytes as on other systems.
void PrepareConsole() {
  g_outputCodePage = ::GetConsoleOutputCP();
  g_inputCodePage = ::GetConsoleCP();
  if (g_outputCodePage != 0 || g_inputCodePage != 0) std::atexit(RestoreConsole);
  ::SetConsoleOutputCP(CP_UTF8);
  ::SetConsoleCP(CP_UTF8);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return {argv, argv + argc};
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(wide::ToUtf8(wide[i]));
  ::LocalFree(wide);
  return out;
}

bool IsTerminal(int fd) {
  DWORD mode = 0;
  return ::GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &mode) != 0;
}

size_t TerminalWidth(std::FILE* out) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(out)));
  if (::GetConsoleScreenBufferInfo(h, &info)) {
    const int width = info.srWindow.Right - info.srWindow.Left + 1;
    if (width > 1) return static_cast<size_t>(width);
  }
  return 80;
}

}  // namespace quorvex
