#pragma once

namespace quorvex {

// How the Windows run folder treats an entry it is to remove, by the
// attributes the system gives for the entry itself (never its target).
enum class RemovalRule {
  Remove,        // a file
  RemoveAsLink,  // a symbolic link or a junction: the link goes, its target stays
  Refuse,        // a folder: subfolders are never emptied or removed
};

RemovalRule RemovalOf(unsigned long attributes);

}  // namespace quorvex
