// quorvex-window-run PROJECT.vbp TEMPLATE.qvt OUTPUT-FOLDER (or the three separated by commas)
//
// Runs the window's Create command once without anyone at the screen: the
// window opens with the command line (offscreen unless a platform is set),
// all three groups ticked, the confirmation and the closing message are
// answered OK, and the program ends when the run does. It prints the time
// from the click to the end of the report ("create: SECONDS s") on standard
// output; the benchmark compares it with the run's own time in quorvex-cli.
//
// Exit status: 0 when the run showed no warning but the confirmation, 1 when
// it showed another (a refusal, losses, warnings; printed on standard error),
// 2 when the paths do not all exist.

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/ftest_quorvex.h"
#include "components/heap_settings.h"

using namespace quorvex;

namespace {

// Answers every message box with OK; a warning other than the confirmation
// means the run did not go as asked, so it is printed and noted.
class AnswerOk : public MessageBoxes {
 public:
  MsgBoxResult Show(const std::string& text, MsgBoxButtons, MsgBoxIcon icon, const std::string& title,
                    MsgBoxResult) override {
    if (icon == MsgBoxIcon::Exclamation && title != "Continue?") {
      std::fprintf(stderr, "%s\n", text.c_str());
      otherShown_ = true;
    }
    return MsgBoxResult::OK;
  }
  bool OpenFolder(const std::string&) override { return false; }
  bool OtherShown() const { return otherShown_; }

 private:
  bool otherShown_ = false;
};

class NoDialogs : public FileDialogs {
 public:
  std::string OpenFile(intptr_t, const std::string&, int, const CFileFilters&, const std::string&) override {
    return {};
  }
  std::string PickFolder(const std::string&, const std::string&) override { return {}; }
};

}  // namespace

int main(int argc, char** argv) {
  UseSteadyHeap();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::vector<std::string> arguments;
  for (const QString& argument : QCoreApplication::arguments().mid(1)) arguments.push_back(argument.toStdString());
  auto answers = std::make_shared<AnswerOk>();
  FTestQuorvex form({std::make_shared<NoDialogs>(), answers, arguments, "/", {}});
  for (const char* name : {"chkIncludeClasses", "chkIncludeStructures", "chkIncludeEnums"})
    form.findChild<QCheckBox*>(name)->setChecked(true);
  form.show();
  // Painted before the click, as a window is that someone clicks on.
  QCoreApplication::processEvents();
  auto* create = form.findChild<QPushButton*>("cmdCreate");
  if (!create->isEnabled()) {
    std::fprintf(stderr, "quorvex-window-run: PROJECT.vbp, TEMPLATE.qvt, OUTPUT-FOLDER must all exist\n");
    return 2;
  }
  const auto clicked = std::chrono::steady_clock::now();
  create->click();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - clicked;
  std::printf("create: %.6f s\n", took.count());
  return answers->OtherShown() ? 1 : 0;
}
