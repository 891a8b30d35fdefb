#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "components/file_ops_folder.h"
#include "writer/protected_inputs.h"
#include "writer/run_types.h"

namespace quorvex {

// The file that every run leaves in its output folder. A folder that holds
// it (or nothing at all) may be emptied; any other folder needs `force`.
inline constexpr const char* kMarkerFile = ".quorvex";

// Why a folder check or emptying failed.
enum class FolderProblem {
  None,
  NotAFolder,      // the path names something else
  CannotCreate,    // missing, and could not be made (or making was not allowed)
  CannotRead,      // cannot be listed
  NotWritable,
  Forbidden,       // the root folder or the user's home folder, never emptied
  InUse,           // another run holds its lock
  HoldsInput,      // holds the project, the template or a class module
  Unmarked,        // holds files but no marker of an earlier run
  CannotDelete,
};

struct FolderCheck {
  FolderProblem problem = FolderProblem::None;
  std::string message;  // one line naming the path and what is wrong
  FolderContents contents;
};

// Checks that `folder` can take a run's output, without deleting anything:
// creates it when missing (when `create` allows), refuses the root folder
// and the user's home folder (even with `force`), a folder that holds one of
// `inputs`, one that holds files but no marker (unless `force`), and one
// that cannot be listed or written.
FolderCheck CheckOutputFolder(const std::string& folder, const std::vector<ProtectedInput>& inputs, bool create,
                              bool force);

// Takes the run's lock on the marker of `held`, the folder `folder` opened
// for the run; the lock lasts as long as `held`. Without `create` a folder
// that has no marker yet is left as it is and `locked` stays false. InUse
// when another run holds the lock.
FolderCheck LockOutputFolder(IRunFolder& held, const std::string& folder, bool create, bool& locked);

// Writes the marker (locked by LockOutputFolder), then deletes through
// `held` the other files that the check listed (links as links; subfolders
// stay), calling `tick` (when set) between batches so that a window stays
// live over a large folder. The marker goes first and is never deleted, so
// a folder whose emptying is cut short is still known as this program's.
FolderCheck EmptyOutputFolder(IRunFolder& held, const std::string& folder, const FolderContents& contents,
                              const std::function<void()>& tick = {});

}  // namespace quorvex
