#pragma once

#include <functional>
#include <string>
#include <vector>

#include "writer/protected_inputs.h"

// The file that every run leaves in its output folder. A folder that holds
// it (or nothing at all) may be emptied; any other folder needs --force.
inline constexpr const char* kMarkerFile = ".quorvex";

struct FolderRules {
  bool Yes = false;    // empty without asking
  bool Force = false;  // empty even without the marker
  // Asks the user whether `count` files in `folder` may be deleted; empty
  // when there is no one to ask (no terminal).
  std::function<bool(const std::string& folder, int count)> Confirm;
};

// Makes `folder` ready for a run: creates it when missing, refuses (without
// deleting anything) when it holds one of `inputs` or a foreign file, asks,
// deletes the files directly in it (links as links; subfolders stay) and
// leaves the marker. Returns the empty text when the run may start, else a
// one-line message naming the path and what is wrong.
std::string PrepareOutputFolder(const std::string& folder, const std::vector<ProtectedInput>& inputs,
                                const FolderRules& rules);
