#include "app/ftest_quorvex.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <cstdio>
#include <initializer_list>

#include "app/app_icon.h"
#include "app/command_line.h"
#include "app/twips.h"
#include "components/diagnostics.h"
#include "components/file_ops.h"
#include "components/path_tools.h"

namespace quorvex {

namespace {

// The window's inner size in twips.
constexpr int kFormWidth = 8505;
constexpr int kFormHeight = 5655;

const QColor kPathBoxGrey(192, 192, 192);

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

void SetBase(QWidget* w, const QColor& color) {
  QPalette palette = w->palette();
  palette.setColor(QPalette::Base, color);  // every colour group: also when disabled
  w->setPalette(palette);
}

// A text box that cannot be typed into.
QLineEdit* LockedBox(QWidget* parent, const char* name, const QColor& background) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setReadOnly(true);
  SetBase(box, background);
  return box;
}

template <class T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

}  // namespace

FTestQuorvex::FTestQuorvex(Environment env, QWidget* parent)
    : QDialog(parent), env_(std::move(env)) {
  setObjectName("FTestQuorvex");
  // Fixed single border: title, system menu, minimise and close, no maximise.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowTitle("Documentation");
  setWindowIcon(AppIcon());
  BuildControls();
  ConnectEvents();
  Form_Load();
}

FTestQuorvex::~FTestQuorvex() = default;

void FTestQuorvex::BuildControls() {
  const qreal dx = logicalDpiX();
  const qreal dy = logicalDpiY();
  auto place = [&](QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(TwipsRect(left, top, width, height, dx, dy));
  };
  setFixedSize(TwipsToPixels(kFormWidth, dx), TwipsToPixels(kFormHeight, dy));

  // The three path frames share one layout: a locked grey box and a Browse button.
  auto pathFrame = [&](const char* caption, const char* frameName, int top, const char* boxName,
                       const char* buttonName, QGroupBox*& frame, QLineEdit*& box, QPushButton*& button) {
    frame = Named(new QGroupBox(caption, this), frameName);
    place(frame, 60, top, 8355, 795);
    box = LockedBox(frame, boxName, kPathBoxGrey);
    // Disabled during a run, the path stays as readable as before.
    QPalette palette = box->palette();
    palette.setColor(QPalette::Disabled, QPalette::Text, palette.color(QPalette::Active, QPalette::Text));
    box->setPalette(palette);
    place(box, 120, 300, 7005, 285);
    button = Named(new QPushButton("Browse ...", frame), buttonName);
    place(button, 7230, 270, 1005, 345);
  };
  pathFrame("Project:", "frmProject", 150, "txtProjectFile", "cmdPickProjectFile", frmProject, txtProjectFile,
            cmdPickProjectFile);

  frmInclude = Named(new QGroupBox("Include:", this), "frmInclude");
  place(frmInclude, 60, 1290, 8355, 705);
  chkIncludeClasses = Named(new QCheckBox("Classes", frmInclude), "chkIncludeClasses");
  place(chkIncludeClasses, 180, 300, 1335, 285);
  chkIncludeClasses->setChecked(true);
  chkIncludeStructures = Named(new QCheckBox("Structures", frmInclude), "chkIncludeStructures");
  place(chkIncludeStructures, 1860, 300, 1545, 285);
  chkIncludeEnums = Named(new QCheckBox("Enumerations", frmInclude), "chkIncludeEnums");
  place(chkIncludeEnums, 3720, 300, 1335, 285);

  pathFrame("Template:", "frmTemplate", 2310, "txtTemplate", "cmdPickTemplate", frmTemplate, txtTemplate,
            cmdPickTemplate);
  pathFrame("Output folder:", "frmOutFolder", 3480, "txtOutFolder", "cmdPickOutFolder", frmOutFolder, txtOutFolder,
            cmdPickOutFolder);

  Label1 = Named(new QLabel("File extension:", this), "Label1");
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  place(Label1, 240, 4770, 1125, 225);
  cboFileExt = Named(new QComboBox(this), "cboFileExt");
  cboFileExt->setEditable(true);
  cboFileExt->setInsertPolicy(QComboBox::NoInsert);
  cboFileExt->addItems({".htm", ".html", ".xml", ".txt", ".dat"});
  cboFileExt->setCurrentText(".htm");
  SetBase(cboFileExt, Qt::white);
  place(cboFileExt, 1530, 4710, 945, 315);

  cmdCreate = Named(new QPushButton("Create", this), "cmdCreate");
  cmdCreate->setDefault(true);
  cmdCreate->setEnabled(false);
  place(cmdCreate, 6630, 4710, 1845, 345);

  const QColor buttonFace = palette().color(QPalette::Button);
  txtStatus = LockedBox(this, "txtStatus", buttonFace);
  place(txtStatus, 0, 5370, 2500, 285);
  txtStatus2 = LockedBox(this, "txtStatus2", buttonFace);
  place(txtStatus2, 2550, 5370, 2500, 285);
  txtStatus3 = LockedBox(this, "txtStatus3", buttonFace);
  place(txtStatus3, 5100, 5370, 2500, 285);
  txtPercent = LockedBox(this, "txtPercent", buttonFace);
  place(txtPercent, 7650, 5370, 850, 285);
  // The status boxes only show; Tab passes them by.
  for (QLineEdit* box : {txtStatus, txtStatus2, txtStatus3, txtPercent}) box->setFocusPolicy(Qt::NoFocus);

  FitFont();

  // Centred on the screen it opens on.
  if (QScreen* s = screen()) move(s->geometry().center() - rect().center());
}

// The places were made for a small 8 point font: use 8 points, or less when
// the font at hand is wider and a caption would be clipped.
void FTestQuorvex::FitFont() {
  auto fits = [this] {
    for (QCheckBox* box : {chkIncludeClasses, chkIncludeStructures, chkIncludeEnums})
      if (box->sizeHint().width() > box->width()) return false;
    if (Label1->sizeHint().width() > Label1->width()) return false;
    for (QPushButton* button : {cmdPickProjectFile, cmdCreate})
      if (button->fontMetrics().horizontalAdvance(button->text()) + 8 > button->width()) return false;
    return true;
  };
  QFont small = font();
  for (qreal points = 8.0; points >= 6.0; points -= 0.5) {
    small.setPointSizeF(points);
    setFont(small);
    if (fits()) return;
  }
}

void FTestQuorvex::ConnectEvents() {
  auto changed = [this] { EnableControls(false); };
  for (QLineEdit* box : {txtProjectFile, txtTemplate, txtOutFolder}) connect(box, &QLineEdit::textChanged, this, changed);
  for (QCheckBox* box : {chkIncludeClasses, chkIncludeStructures, chkIncludeEnums})
    connect(box, &QCheckBox::toggled, this, changed);
  connect(cboFileExt, &QComboBox::currentTextChanged, this, changed);
  connect(cboFileExt, &QComboBox::activated, this, changed);

  connect(cmdPickProjectFile, &QPushButton::clicked, this, &FTestQuorvex::cmdPickProjectFile_Click);
  connect(cmdPickTemplate, &QPushButton::clicked, this, &FTestQuorvex::cmdPickTemplate_Click);
  connect(cmdPickOutFolder, &QPushButton::clicked, this, &FTestQuorvex::cmdPickOutFolder_Click);
  connect(cmdCreate, &QPushButton::clicked, this, &FTestQuorvex::cmdCreate_Click);
}

// The command line gives the project file, the template and the output
// folder (see WindowPaths). A path that names nothing of its kind leaves its
// box empty and is reported, as is anything after the third.
void FTestQuorvex::Form_Load() {
  try {
    const std::vector<std::string> paths = WindowPaths(env_.Arguments);
    const struct {
      QLineEdit* box;
      int kind;
      const char* what;
    } targets[] = {
        {txtProjectFile, 1, "project file"}, {txtTemplate, 1, "template"}, {txtOutFolder, 0, "output folder"}};
    CFileOps ops;
    for (size_t i = 0; i < paths.size(); ++i) {
      if (i >= 3) {
        ReportArgument("ignored argument " + Quote(paths[i], 400) + ": the window takes three paths");
        continue;
      }
      if (paths[i].empty()) continue;
      const std::string full = PathTools::FullPath(paths[i]);
      if (ops.FileExists(full, targets[i].kind)) {
        targets[i].box->setText(Q(full));
      } else {
        const char* wrongKind = targets[i].kind == 0 ? " is not a folder" : " is not a file";
        const bool otherKind = ops.FileExists(full, 1 - targets[i].kind);
        ReportArgument(std::string(targets[i].what) + " " + Quote(full, 400) +
                       (otherKind ? wrongKind : " names nothing"));
      }
    }
  } catch (...) {
    ReportArgument("the command line could not be read");
  }
}

void FTestQuorvex::ReportArgument(const std::string& problem) {
  if (env_.Errors)
    env_.Errors(problem);
  else
    std::fprintf(stderr, "quorvex: %s\n", problem.c_str());
}

void FTestQuorvex::EnableControls(bool fRunning) {
  // Create needs the three paths to exist now, not only to have been typed.
  CFileOps ops;
  const bool filled = ops.FileExists(S(txtProjectFile->text()), 1) && ops.FileExists(S(txtTemplate->text()), 1) &&
                      ops.FileExists(S(txtOutFolder->text()), 0) && !cboFileExt->currentText().isEmpty();
  const bool anyGroup = chkIncludeClasses->isChecked() || chkIncludeStructures->isChecked() ||
                        chkIncludeEnums->isChecked();
  cmdCreate->setEnabled(filled && anyGroup && !fRunning);

  for (QWidget* w : std::initializer_list<QWidget*>{
           cmdPickProjectFile, cmdPickTemplate, cmdPickOutFolder, chkIncludeClasses, chkIncludeStructures,
           chkIncludeEnums, frmProject, frmInclude, frmTemplate, frmOutFolder, cboFileExt, Label1})
    w->setEnabled(!fRunning);

  QString caption = "Documentation";
  const std::string title = PathTools::FileTitle(S(txtProjectFile->text()));
  if (!title.empty()) caption += " - " + Q(title);
  setWindowTitle(caption);
}

// A file picker opens in the folder of the box's current value, or in the
// program's own folder while the box is empty; a choice fills the box.
void FTestQuorvex::PickFileInto(QLineEdit* box, const std::string& title, const CFileFilters& filters) {
  try {
    const std::string current = S(box->text());
    const std::string start = current.empty() ? env_.ProgramFolder : PathTools::FolderOf(current);
    const std::string chosen = env_.Dialogs->OpenFile(0, title, 0, filters, start);
    if (!chosen.empty()) box->setText(Q(chosen));
    EnableControls(false);  // the same path chosen again may exist again
  } catch (...) {
  }
}

void FTestQuorvex::cmdPickProjectFile_Click() {
  CFileFilters filters;
  filters.Add("Visual Basic Projects (*.vbp)", "*.vbp", 0, ".vbp");
  PickFileInto(txtProjectFile, "Select project", filters);
}

void FTestQuorvex::cmdPickTemplate_Click() {
  CFileFilters filters;
  filters.Add("Documentation templates (*.qvt)", "*.qvt", 0, 1);
  PickFileInto(txtTemplate, "Select template", filters);
}

// The folder picker opens in the current output folder itself.
void FTestQuorvex::cmdPickOutFolder_Click() {
  try {
    const std::string current = S(txtOutFolder->text());
    const std::string start = current.empty() ? env_.ProgramFolder : current;
    const std::string chosen = env_.Dialogs->PickFolder("Select output folder", start);
    if (!chosen.empty()) txtOutFolder->setText(Q(chosen));
    EnableControls(false);
  } catch (...) {
  }
}

// Paths may have come or gone while the window was in the background.
void FTestQuorvex::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !running_) EnableControls(false);
}

// Escape does not close the window: it has no Cancel button.
void FTestQuorvex::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->ignore();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Status texts are kept and shown when events are next processed, so that a
// run of thousands of callbacks relays out each box only when it repaints.
void FTestQuorvex::SetStatus(StatusBox box, const std::string& text) {
  statusPending_[static_cast<size_t>(box)] = text;
}

void FTestQuorvex::FlushStatus() {
  QLineEdit* boxes[] = {txtStatus, txtStatus2, txtStatus3, txtPercent};
  for (size_t i = 0; i < statusPending_.size(); ++i) {
    if (statusPending_[i] == statusShown_[i]) continue;
    statusShown_[i] = statusPending_[i];
    boxes[i]->setText(Q(statusShown_[i]));
  }
}

// Called in every writer callback: events are processed at most once every
// few tens of milliseconds, which keeps the window live without slowing the
// run; the clock is read every few callbacks.
void FTestQuorvex::ProcessPendingMessages() {
  constexpr int kCallsPerClockRead = 16;
  if (eventIntervalMs_ > 0 && sinceEvents_.isValid() && ++callsSinceClock_ < kCallsPerClockRead) return;
  callsSinceClock_ = 0;
  if (sinceEvents_.isValid() && sinceEvents_.elapsed() < eventIntervalMs_) return;
  ProcessEventsNow();
}

void FTestQuorvex::ProcessEventsNow() {
  FlushStatus();
  QCoreApplication::processEvents();
  sinceEvents_.start();
}

}  // namespace quorvex
