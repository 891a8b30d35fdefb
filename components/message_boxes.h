#pragma once

#include <string>

namespace quorvex {

enum class MsgBoxButtons { OK, OKCancel };
enum class MsgBoxIcon { None, Exclamation };
enum class MsgBoxResult { OK, Cancel };

// Message boxes: a text, buttons, an icon and a title; returns the button
// pressed (closing the box counts as Cancel). An empty title shows the
// program's name.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;

  virtual MsgBoxResult Show(const std::string& text, MsgBoxButtons buttons, MsgBoxIcon icon,
                            const std::string& title) = 0;
};

}  // namespace quorvex
