#include <windows.h>

#include <filesystem>
#include <system_error>

#include "components/native_path.h"
#include "components/system_folders.h"
#include "components/wide_text.h"

namespace quorvex {

namespace system_folders {

namespace fs = std::filesystem;

namespace {

std::wstring Variable(const wchar_t* name) {
  wchar_t buffer[32768];
  const DWORD n = ::GetEnvironmentVariableW(name, buffer, 32768);
  return n > 0 && n < 32768 ? std::wstring(buffer, n) : std::wstring();
}

bool SameFolder(const fs::path& folder, const std::wstring& other) {
  std::error_code ec;
  return !other.empty() && fs::equivalent(folder, fs::path(other), ec);
}

}  // namespace

// A folder is a root when it is its own parent once made absolute.
bool IsRoot(const std::string& folder) {
  std::error_code ec;
  const fs::path full = fs::weakly_canonical(fs::absolute(PathOf(folder), ec), ec);
  return !ec && !full.empty() && full.relative_path().empty();
}

bool IsHome(const std::string& folder) {
  const fs::path path = PathOf(folder);
  return SameFolder(path, Variable(L"USERPROFILE")) || SameFolder(path, Variable(L"HOME")) ||
         SameFolder(path, Variable(L"HOMEDRIVE") + Variable(L"HOMEPATH"));
}

// Windows access rights are best learnt by trying: a file that deletes itself
// when closed is made in the folder.
bool IsWritable(const std::string& folder) {
  const std::wstring probe = (PathOf(folder) / (L".quorvex-probe-" + std::to_wstring(::GetCurrentProcessId()))).wstring();
  HANDLE h = ::CreateFileW(probe.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(h);
  return true;
}

}  // namespace system_folders

}  // namespace quorvex
