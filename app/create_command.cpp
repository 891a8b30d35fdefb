// The Create command: describes the run the window's controls ask for and
// hands it to the documentation run, which checks every input, asks through
// the window before it deletes anything, empties the folder and writes. The
// controls are restored whatever happens.

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>

#include "app/ftest_quorvex.h"
#include "writer/documentation_run.h"

namespace quorvex {

namespace {

std::string S(const QString& s) { return s.toStdString(); }

}  // namespace

void FTestQuorvex::cmdCreate_Click() {
  try {
    RunCreate();
  } catch (...) {
  }
  // Clean up, always; a failure in one step does not stop the next.
  try {
    EnableControls(false);
  } catch (...) {
  }
  try {
    FlushStatus();
  } catch (...) {
  }
  EndRunningState();
}

void FTestQuorvex::RunCreate() {
  RunRequest request;
  request.projectFile = S(txtProjectFile->text());
  request.templateFile = S(txtTemplate->text());
  request.output.outputFolder = S(txtOutFolder->text());
  request.output.extension = S(cboFileExt->currentText());
  request.groups = RunGroups{chkIncludeClasses->isChecked(), chkIncludeStructures->isChecked(),
                             chkIncludeEnums->isChecked()};
  // The user decides in the window: a folder without the marker is emptied
  // too, once the question has said so.
  request.folder.force = true;
  request.folder.confirm = [this](const EmptyingQuestion& question) { return Confirm(question); };
  // Running: the inputs are disabled and show so before the run begins.
  BeginRunningState();
  EnableControls(true);
  ProcessEventsNow();
  RunReport report = DocumentProject(request, *this);
  ShowReport(report);
}

bool FTestQuorvex::Confirm(const EmptyingQuestion& question) {
  std::string text = "All output in folder \r\n\r\n" + question.folder + "\r\n\r\nwill be deleted (" +
                     std::to_string(question.files) + (question.files == 1 ? " file)." : " files).");
  if (!question.marked)
    text += "\r\n\r\nThis folder was not written by this program: files that this program did not write will be "
            "deleted.";
  return env_.Messages->Show(text, MsgBoxButtons::OKCancel, MsgBoxIcon::Exclamation, "Continue?") ==
         MsgBoxResult::OK;
}

// The status boxes show the summary; a message lists what went wrong.
void FTestQuorvex::ShowReport(const RunReport& report) {
  if (!report.Started()) {
    if (report.refusal != RunRefusal::Cancelled)
      env_.Messages->Show(report.message, MsgBoxButtons::OK, MsgBoxIcon::Exclamation, "");
    return;
  }
  SetStatus(StatusBox::Status, SummaryLine(report));
  if (report.warnings.empty() && report.written.losses.empty()) return;
  std::string text;
  for (const WriterLoss& loss : report.written.losses) text += LossLine(loss) + "\r\n";
  for (const Diagnostic& warning : report.warnings) text += warning.Format() + "\r\n";
  env_.Messages->Show(text, MsgBoxButtons::OK, MsgBoxIcon::Exclamation, "");
}

// A window that deletes itself on close must outlive a run that is still
// using it: closing during a run hides it, and it goes when the run is over.
void FTestQuorvex::BeginRunningState() {
  running_ = true;
  deleteOnClose_ = testAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void FTestQuorvex::EndRunningState() {
  if (!running_) return;
  running_ = false;
  setAttribute(Qt::WA_DeleteOnClose, deleteOnClose_);
  if (closedWhileRunning_ && deleteOnClose_) deleteLater();
  closedWhileRunning_ = false;
}

// The close request never refuses.
void FTestQuorvex::closeEvent(QCloseEvent* event) {
  if (running_) closedWhileRunning_ = true;
  event->accept();
}

}  // namespace quorvex
