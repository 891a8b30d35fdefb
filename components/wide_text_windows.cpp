/*
 * Converts between UTF-8 and UTF-16 by calling the system's converter twice, first for the length
 * and then to fill a string of that size, and turns system error codes into UTF-8 messages.
 */
#include <windows.h>

#include "components/wide_text.h"

namespace quorvex {

namespace wide {

std::wstring FromUtf8(std::string_view text) {
  // The converter treats a length of zero as an error, so empty text returns early.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), n);
  return out;
}

std::string ToUtf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}

std::string ErrorText(unsigned long error) {
  wchar_t* buffer = nullptr;
  // The system allocates the buffer, so it takes the pointer's address; LocalFree releases it once
  // the text is copied.
  const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring message(buffer != nullptr ? buffer : L"", n);
  if (buffer != nullptr) ::LocalFree(buffer);
  // "Access is denied." with its line end becomes "Access is denied".
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.'))
    message.pop_back();
  if (message.empty()) return "system error " + std::to_string(error);
  return ToUtf8(message);
}

}  // namespace wide

}  // namespace quorvex
