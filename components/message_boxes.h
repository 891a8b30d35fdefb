#pragma once

#include <string>

namespace quorvex {

enum class MsgBoxButtons { OK, OKCancel, OKOpenFolder };
enum class MsgBoxIcon { None, Exclamation };
enum class MsgBoxResult { OK, Cancel, OpenFolder };

// Message boxes: a text, buttons, an icon and a title; returns the button
// pressed (closing the box counts as Cancel). An empty title shows the
// program's name. `defaultButton` is the one that Enter presses.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;

  virtual MsgBoxResult Show(const std::string& text, MsgBoxButtons buttons, MsgBoxIcon icon,
                            const std::string& title, MsgBoxResult defaultButton) = 0;
  // Opens `folder` in the desktop's file manager, as the OpenFolder button
  // of a message promises; false when the desktop could not.
  virtual bool OpenFolder(const std::string& folder) = 0;
};

}  // namespace quorvex
