#pragma once

#include <string>

namespace quorvex {

// Path and file-name operations. Paths written on Windows ("\" separators,
// any letter case) are opened here as Windows would open them.
namespace PathTools {

// The file name with its extension; empty for an empty path.
std::string FileTitle(const std::string& path);

// The folder that holds the file, without a trailing separator ("/" for a
// file in the root); empty for a bare file name.
std::string FolderOf(const std::string& path);

// The path of `fileName` inside `folder`.
std::string CombinePath(const std::string& folder, const std::string& fileName);

// A path by which the file named `path` can be opened: "\" becomes "/", a
// relative path is taken relative to `baseFolder`, and when that path does
// not exist, each component is matched without regard to letter case. An
// absolute Windows path ("C:\...") only has its "\" turned into "/": the
// result is a name relative to the current folder, whose first folder "C:"
// does not exist there, so the file cannot be read.
std::string ResolvePath(const std::string& path, const std::string& baseFolder);

// The absolute, normalised form of `path`, relative to the current folder;
// empty for an empty path.
std::string FullPath(const std::string& path);

}  // namespace PathTools

}  // namespace quorvex
