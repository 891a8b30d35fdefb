#pragma once

#include "components/file_dialogs.h"
#include "components/message_boxes.h"

namespace quorvex {

// The toolkit's file and folder dialogs behind FileDialogs.
class QtFileDialogs : public FileDialogs {
 public:
  std::string OpenFile(intptr_t owner, const std::string& title, int flags, const CFileFilters& filters,
                       const std::string& startFolder) override;
  std::string PickFolder(const std::string& title, const std::string& startFolder) override;
};

// The toolkit's message boxes behind MessageBoxes, owned by the active
// window; folders open through the desktop's services.
class QtMessageBoxes : public MessageBoxes {
 public:
  MsgBoxResult Show(const std::string& text, MsgBoxButtons buttons, MsgBoxIcon icon, const std::string& title,
                    MsgBoxResult defaultButton) override;
  bool OpenFolder(const std::string& folder) override;
};

}  // namespace quorvex
