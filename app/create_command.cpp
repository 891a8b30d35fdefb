// The Create command: describes the run the window's controls ask for and
// hands it to the documentation run, which checks every input, asks through
// the window before it deletes anything, empties the folder and writes; then
// shows the run's report. The controls are restored whatever happens.

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>

#include "app/ftest_quorvex.h"
#include "writer/documentation_run.h"

namespace quorvex {

namespace {

std::string S(const QString& s) { return s.toStdString(); }

std::string Counted(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Beyond this many, losses and warnings are counted, not listed: the box
// must fit on the screen.
constexpr size_t kListedProblems = 20;

std::string ProblemLines(const RunReport& report) {
  std::vector<std::string> lines;
  for (const WriterLoss& loss : report.written.losses) lines.push_back(LossLine(loss));
  for (const Diagnostic& warning : report.warnings) lines.push_back(warning.Format());
  std::string text;
  for (size_t i = 0; i < lines.size() && i < kListedProblems; ++i) text += lines[i] + "\r\n";
  if (lines.size() > kListedProblems) text += "... and " + std::to_string(lines.size() - kListedProblems) + " more\r\n";
  return text;
}

// Refused before the folder was touched: the message says so.
bool NothingDeleted(RunRefusal refusal) {
  return refusal != RunRefusal::Emptying && refusal != RunRefusal::Failed;
}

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
  // Create needs an existing folder: one that went away since it was chosen
  // is refused, not made again.
  request.folder.createMissing = false;
  // The user decides in the window: a folder without the marker is emptied
  // too, once the question has said so.
  request.folder.force = true;
  request.folder.confirm = [this](const EmptyingQuestion& question) { return Confirm(question); };
  // Running: the inputs are disabled and show so before the run begins; the
  // last run's summary goes.
  BeginRunningState();
  EnableControls(true);
  statusPending_.fill({});
  ProcessEventsNow();
  RunReport report = DocumentProject(request, *this);
  ShowReport(report, request.output.outputFolder);
}

bool FTestQuorvex::Confirm(const EmptyingQuestion& question) {
  const std::string files = Counted(question.files, "file", "files");
  std::string text = "All output in folder \r\n\r\n" + question.folder + "\r\n\r\nwill be deleted: " + files +
                     " (subfolders stay).";
  if (!question.marked)
    text += "\r\n\r\nThis folder holds no marker of an earlier run: files that this program did not write will be "
            "deleted.";
  // Only a folder this program wrote before may be emptied by pressing Enter.
  const MsgBoxResult safe = question.marked ? MsgBoxResult::OK : MsgBoxResult::Cancel;
  if (Message(text, MsgBoxButtons::OKCancel, MsgBoxIcon::Exclamation, safe, "Continue?") != MsgBoxResult::OK)
    return false;
  SetStatus(StatusBox::Status, "Deleting " + files + " ...");
  ProcessEventsNow();
  return true;
}

// The status boxes show the summary; a message lists what went wrong, or
// says where the documentation is and offers to open the folder.
void FTestQuorvex::ShowReport(const RunReport& report, const std::string& folder) {
  ShowSummary(report);
  FlushStatus();
  if (!report.Started()) {
    if (report.refusal == RunRefusal::Cancelled) return;
    Message(report.message + (NothingDeleted(report.refusal) ? ".\r\n\r\nNothing was deleted." : "."),
            MsgBoxButtons::OK, MsgBoxIcon::Exclamation);
    return;
  }
  const bool clean = report.Complete() && report.warnings.empty();
  std::string text = SummaryLine(report) + ".\r\n\r\n";
  if (!clean) text += ProblemLines(report) + "\r\n";
  text += "The documentation is in\r\n" + folder;
  if (Message(text, MsgBoxButtons::OKOpenFolder, clean ? MsgBoxIcon::None : MsgBoxIcon::Exclamation) ==
          MsgBoxResult::OpenFolder &&
      !env_.Messages->OpenFolder(folder))
    Message("The desktop could not open the folder " + folder + ".", MsgBoxButtons::OK, MsgBoxIcon::Exclamation);
}

// Four short parts: files and problems, classes and members, structures and
// enumerations, time; a run that did not start says so.
void FTestQuorvex::ShowSummary(const RunReport& report) {
  statusPending_.fill({});
  if (!report.Started()) {
    SetStatus(StatusBox::Status, report.refusal == RunRefusal::Cancelled ? "Cancelled" : "Not started");
    return;
  }
  const WriterSummary& w = report.written;
  std::string files = "Wrote " + Counted(static_cast<int64_t>(w.files.size()), "file", "files");
  if (!report.warnings.empty())
    files += ", " + Counted(static_cast<int64_t>(report.warnings.size()), "warning", "warnings");
  if (!w.losses.empty())
    files += ", " + Counted(static_cast<int64_t>(w.losses.size()), "section lost", "sections lost");
  SetStatus(StatusBox::Status, files);
  SetStatus(StatusBox::Status2,
            Counted(w.classes, "class", "classes") + ", " + Counted(w.members, "member", "members"));
  SetStatus(StatusBox::Status3,
            Counted(w.structures, "structure", "structures") + ", " + Counted(w.enums, "enumeration", "enumerations"));
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.2f s", std::chrono::duration<double>(report.elapsed).count());
  SetStatus(StatusBox::Percent, seconds);
}

MsgBoxResult FTestQuorvex::Message(const std::string& text, MsgBoxButtons buttons, MsgBoxIcon icon,
                                   MsgBoxResult defaultButton, const std::string& title) {
  return env_.Messages->Show(text, buttons, icon, title, defaultButton);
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
