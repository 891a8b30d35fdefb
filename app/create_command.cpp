// The Create command: confirm, empty the output folder, load the template
// and run the writer over the project; the controls are restored and the
// last output file closed whatever happens.

#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <vector>

#include "app/ftest_quorvex.h"
#include "writer/protected_inputs.h"
#include "components/file_ops.h"
#include "components/file_search.h"
#include "writer/template_writer.h"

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
    writer_->CloseOutputFile();
  } catch (...) {
  }
  try {
    FlushStatus();
  } catch (...) {
  }
  EndRunningState();
}

void FTestQuorvex::RunCreate() {
  const std::string folder = S(txtOutFolder->text());
  if (RefuseProtectedFolder(folder)) return;
  if (!Confirm(folder)) return;
  if (!EmptyOutputFolder(folder)) return;

  // Running: the inputs are disabled and show so before the walk begins.
  BeginRunningState();
  EnableControls(true);
  ProcessEventsNow();

  const std::string templateFile = S(txtTemplate->text());
  if (!writer_->LoadTemplate(templateFile)) {
    env_.Messages->Show("Error loading template: " + templateFile, MsgBoxButtons::OK, MsgBoxIcon::None, "");
    return;
  }
  // The writer empties its level slots, walks the project and closes its
  // last file; the window's part is the status boxes and the events.
  writer_->Run(S(txtProjectFile->text()), chkIncludeClasses->isChecked(), chkIncludeStructures->isChecked(),
               chkIncludeEnums->isChecked());
}

// Emptying a folder that holds the project, its template or one of its class
// modules would destroy the inputs of the run: refuse, and say why.
bool FTestQuorvex::RefuseProtectedFolder(const std::string& folder) {
  const ProtectedInput input = FindInputIn(folder, S(txtProjectFile->text()), S(txtTemplate->text()));
  if (input.Path.empty()) return false;
  env_.Messages->Show("The output folder\r\n\r\n" + folder + "\r\n\r\nholds " + input.What + " (" + input.Path +
                          ").\r\n\r\nIt is not emptied and no documentation is written. "
                          "Choose another output folder.",
                      MsgBoxButtons::OK, MsgBoxIcon::Exclamation, "");
  return true;
}

bool FTestQuorvex::Confirm(const std::string& folder) {
  const std::string text = "All output in folder \r\n\r\n" + folder + "\r\n\r\nwill be deleted.";
  return env_.Messages->Show(text, MsgBoxButtons::OKCancel, MsgBoxIcon::Exclamation, "Continue?") ==
         MsgBoxResult::OK;
}

// Deletes every file directly in the folder (links as links). False when
// the folder cannot be read (it may have gone since it was picked) or
// deleting failed; the command then ends without a message, since a run
// into a folder that is not there would lose every file.
bool FTestQuorvex::EmptyOutputFolder(const std::string& folder) {
  CFileSearch search;
  if (!search.Search(folder, "*.*", 0, 0, 0, 0)) return false;
  const std::vector<std::string> files = search.Results()->Paths();
  if (files.empty()) return true;
  CFileOps ops;
  return ops.DeleteFiles(files, 0);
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
