#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvex {

// An old version named as "REV:path/to/Project.vbp": the project file at
// `path` (from the top of the repository) as it was at revision `rev`.
struct RevisionSpec {
  std::string revision;
  std::string path;
};

// The revision and path that `argument` names, or nothing when it is a
// plain path. A single letter before the colon is a Windows drive
// ("C:\Lib\Lib.vbp"), not a revision; so is an argument that names an
// existing file.
std::optional<RevisionSpec> ParseRevisionSpec(std::string_view argument);

// Writes the files of the repository that holds `besideFile` at the
// revision into `folder` (git archive, then tar; no shell, and the work tree
// is not touched) and returns the path of its project file there.
// Empty on failure, with the reason in `error`.
std::string ExtractRevision(const RevisionSpec& spec, const std::string& besideFile, const std::string& folder,
                            std::string& error);

// A path of the files ExtractRevision wrote into `folder`, named as git
// names it ("HEAD~1:src/Shape.cls"); other paths as they are.
std::string RevisionName(const RevisionSpec& spec, const std::string& folder, const std::string& path);

}  // namespace quorvex
