#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/file_dialogs.h"
#include "components/message_boxes.h"
#include "writer/progress_sink.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvex {

struct EmptyingQuestion;
struct RunReport;

// The main window: collects the project file, the template, the output
// folder, the groups to include and the extension, and runs the Create
// command. The documentation run (writer/documentation_run.h) does the work;
// the window describes the run, asks its question, shows its progress in the
// status boxes and shows its report.
//
// A dialog class so that Enter presses the default button (Create); it is
// shown as an ordinary top-level window without an owner.
class FTestQuorvex : public QDialog, public ProgressSink {
  Q_OBJECT

 public:
  // What the window takes from outside: the pickers and message boxes, the
  // arguments after the program's name, the folder of the program's
  // executable file, and where problems with the arguments are told
  // (standard error when not set).
  struct Environment {
    std::shared_ptr<FileDialogs> Dialogs;
    std::shared_ptr<MessageBoxes> Messages;
    std::vector<std::string> Arguments;
    std::string ProgramFolder;
    std::function<void(const std::string&)> Errors;
  };

  explicit FTestQuorvex(Environment env, QWidget* parent = nullptr);
  ~FTestQuorvex() override;

  // Applies the enabling rules and the caption rule; `fRunning` is true while
  // a run is in progress.
  void EnableControls(bool fRunning);

  // ProgressSink
  void SetStatus(StatusBox box, const std::string& text) override;
  void ProcessPendingMessages() override;

  // The least time between two rounds of event processing during a run;
  // 0 processes events in every callback.
  void SetEventInterval(int ms) { eventIntervalMs_ = ms; }

 public slots:
  void cmdPickProjectFile_Click();
  void cmdPickTemplate_Click();
  void cmdPickOutFolder_Click();
  void cmdCreate_Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildControls();
  void FitFont();
  void ConnectEvents();
  void Form_Load();
  void ReportArgument(const std::string& problem);
  void PickFileInto(QLineEdit* box, const std::string& title, const CFileFilters& filters);
  void RunCreate();
  bool Confirm(const EmptyingQuestion& question);
  void ShowReport(const RunReport& report, const std::string& folder);
  void ShowSummary(const RunReport& report);
  MsgBoxResult Message(const std::string& text, MsgBoxButtons buttons, MsgBoxIcon icon,
                       MsgBoxResult defaultButton = MsgBoxResult::OK, const std::string& title = "");
  void BeginRunningState();
  void EndRunningState();
  void ProcessEventsNow();
  void FlushStatus();

  Environment env_;
  bool running_ = false;
  bool deleteOnClose_ = false;
  bool closedWhileRunning_ = false;

  QGroupBox* frmProject = nullptr;
  QLineEdit* txtProjectFile = nullptr;
  QPushButton* cmdPickProjectFile = nullptr;
  QGroupBox* frmInclude = nullptr;
  QCheckBox* chkIncludeClasses = nullptr;
  QCheckBox* chkIncludeStructures = nullptr;
  QCheckBox* chkIncludeEnums = nullptr;
  QGroupBox* frmTemplate = nullptr;
  QLineEdit* txtTemplate = nullptr;
  QPushButton* cmdPickTemplate = nullptr;
  QGroupBox* frmOutFolder = nullptr;
  QLineEdit* txtOutFolder = nullptr;
  QPushButton* cmdPickOutFolder = nullptr;
  QLabel* Label1 = nullptr;
  QComboBox* cboFileExt = nullptr;
  QPushButton* cmdCreate = nullptr;
  QLineEdit* txtStatus = nullptr;
  QLineEdit* txtStatus2 = nullptr;
  QLineEdit* txtStatus3 = nullptr;
  QLineEdit* txtPercent = nullptr;

  // Status texts as the writer set them, and what the boxes show: boxes are
  // only updated when events are processed and only when their text changed.
  std::array<std::string, 4> statusPending_;
  std::array<std::string, 4> statusShown_;
  QElapsedTimer sinceEvents_;
  // Events go at most 25 times a second: each time the status boxes are
  // painted again, and at 60 a second that cost the run a twentieth.
  int eventIntervalMs_ = 40;
  // Callbacks since the clock was last read: a callback takes microseconds,
  // a read of the clock about as long as the rest of a small one.
  int callsSinceClock_ = 0;
};

}  // namespace quorvex
