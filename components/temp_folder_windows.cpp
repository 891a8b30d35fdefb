#include <windows.h>

#include <random>

#include "components/temp_folder.h"
#include "components/wide_text.h"

namespace quorvex {

// The folder is made under the user's own temporary folder, which only that
// user may use; a name already taken is tried again with another ending.
bool MakeTempFolder(std::string_view prefix, std::string& path) {
  wchar_t base[MAX_PATH + 1];
  const DWORD n = ::GetTempPathW(MAX_PATH + 1, base);
  if (n == 0 || n > MAX_PATH) return false;
  std::random_device seed;
  std::mt19937_64 random((static_cast<uint64_t>(seed()) << 32) ^ ::GetCurrentProcessId() ^ ::GetTickCount64());
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name(prefix);
    name += '-';
    for (int k = 0; k < 8; ++k) name += kLetters[random() % 36];
    const std::wstring full = std::wstring(base, n) + wide::FromUtf8(name);
    if (::CreateDirectoryW(full.c_str(), nullptr)) {
      path = wide::ToUtf8(full);
      return true;
    }
    if (::GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

}  // namespace quorvex
