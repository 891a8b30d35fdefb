/*
 * Tells what a folder is by asking the system and not by comparing names, so that a link to the
 * home folder counts as the home folder.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "components/system_folders.h"

namespace quorvex {

namespace system_folders {

namespace {

bool SameFolder(const std::string& folder, const char* other) {
  std::error_code ec;
  // With `ec` given, a folder that does not exist is no match instead of an exception.
  return other != nullptr && *other != '\0' && std::filesystem::equivalent(folder, other, ec);
}

}  // namespace

bool IsRoot(const std::string& folder) { return SameFolder(folder, "/"); }

bool IsHome(const std::string& folder) {
  if (SameFolder(folder, std::getenv("HOME"))) return true;
  const passwd* user = ::getpwuid(::getuid());
  return user != nullptr && SameFolder(folder, user->pw_dir);
}

bool IsWritable(const std::string& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

}  // namespace system_folders

}  // namespace quorvex
