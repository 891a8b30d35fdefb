/*
 * Opens a disk file for reading through the Windows API and says in words why when it cannot. Open
 * narrows the answer down in steps: the entry's attributes, the type of the opened handle, then
 * the information behind the handle, which also gives the size. The handle is stored as soon as it
 * exists, so a refusal after that point leaves the closing to the destructor.
 */
#include <windows.h>

#include "components/read_handle.h"
#include "components/wide_text.h"

namespace quorvex {

namespace {

HANDLE AsHandle(intptr_t h) { return reinterpret_cast<HANDLE>(h); }

// Windows tells a missing last component from a missing folder on the way to it; both count as
// missing here.
bool IsMissing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

}  // namespace

CReadHandle::~CReadHandle() {
  if (handle_ != -1) ::CloseHandle(AsHandle(handle_));
}

// The entry is looked at without following a link first; devices, pipes and
// consoles are refused once open, before a byte is read, so no read waits.
std::string CReadHandle::Open(const std::string& path) {
  if (path.empty()) return "no file named";
  const std::wstring name = wide::FromUtf8(path);
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    return IsMissing(error) ? "no such file" : wide::ErrorText(error);
  }
  const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  // A folder that is a link goes on to the open, since its target may be gone.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !link) return "is a folder, not a file";
  HANDLE h = ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (IsMissing(error)) return link ? "is a link to nothing" : "no such file";
    // CreateFileW without FILE_FLAG_BACKUP_SEMANTICS refuses a folder with "access denied", so a
    // link to a folder ends here.
    if (error == ERROR_ACCESS_DENIED && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return "is a folder, not a file";
    return wide::ErrorText(error);
  }
  handle_ = reinterpret_cast<intptr_t>(h);
  if (::GetFileType(h) != FILE_TYPE_DISK) return "is not a regular file";
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(h, &info)) return wide::ErrorText(::GetLastError());
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return "is a folder, not a file";
  // The size comes in two 32-bit halves: high 1 and low 0 make 4294967296 bytes.
  size_ = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  return "";
}

std::ptrdiff_t CReadHandle::Read(char* buffer, size_t size) {
  DWORD got = 0;
  // ReadFile counts in a DWORD, so one call asks for 1 GiB at most; a larger request comes back
  // short before the end of the file.
  const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  if (!::ReadFile(AsHandle(handle_), buffer, want, &got, nullptr)) return -1;
  return static_cast<std::ptrdiff_t>(got);
}

}  // namespace quorvex
