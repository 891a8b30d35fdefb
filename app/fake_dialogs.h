#pragma once

// Test doubles for the window's pickers and message boxes: each records what
// it was shown and gives the answer the test prepared.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "components/file_dialogs.h"
#include "components/message_boxes.h"

namespace quorvex {

struct ShownDialog {
  std::string Kind;  // "OpenFile" or "PickFolder"
  std::string Title;
  std::string StartFolder;
  std::vector<CFileFilter> Filters;
};

class FakeFileDialogs : public FileDialogs {
 public:
  std::string OpenFile(intptr_t, const std::string& title, int, const CFileFilters& filters,
                       const std::string& startFolder) override {
    Shown.push_back({"OpenFile", title, startFolder, {filters.begin(), filters.end()}});
    return Next();
  }
  std::string PickFolder(const std::string& title, const std::string& startFolder) override {
    Shown.push_back({"PickFolder", title, startFolder, {}});
    return Next();
  }

  std::deque<std::string> Answers;  // "" cancels
  std::vector<ShownDialog> Shown;

 private:
  std::string Next() {
    if (Answers.empty()) return {};
    std::string answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
};

struct ShownMessage {
  std::string Text;
  MsgBoxButtons Buttons;
  MsgBoxIcon Icon;
  std::string Title;
  MsgBoxResult Default;
};

class FakeMessageBoxes : public MessageBoxes {
 public:
  MsgBoxResult Show(const std::string& text, MsgBoxButtons buttons, MsgBoxIcon icon, const std::string& title,
                    MsgBoxResult defaultButton) override {
    Shown.push_back({text, buttons, icon, title, defaultButton});
    if (OnShow) OnShow();
    if (Answers.empty()) return MsgBoxResult::OK;
    MsgBoxResult answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  bool OpenFolder(const std::string& folder) override {
    Opened.push_back(folder);
    return OpenWorks;
  }

  std::deque<MsgBoxResult> Answers;  // OK when none is left
  std::vector<ShownMessage> Shown;
  std::function<void()> OnShow;      // runs while the box would be open
  std::vector<std::string> Opened;   // folders asked to be opened
  bool OpenWorks = true;
};

}  // namespace quorvex
