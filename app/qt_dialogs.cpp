/*
 * Puts the program's dialog interfaces on top of Qt's modal dialogs. Each call builds its dialog
 * over the active window, blocks until the user answers, and turns the outcome into a plain value:
 * a path, empty when cancelled, or a MsgBoxResult. No state is kept between calls.
 */
#include "app/qt_dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QUrl>

namespace quorvex {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// "Description (*.a *.b)" as the dialog expects it; a description that
// already names its patterns in brackets is taken as it stands.
QString NameFilter(const CFileFilter& filter) {
  const QString description = Q(filter.Description);
  if (description.contains('(')) return description;
  QString patterns = Q(filter.Pattern);
  // Qt separates patterns by spaces, so "*.qvt;*.txt" ends up as "(*.qvt *.txt)".
  patterns.replace(';', ' ');
  return description + " (" + patterns + ")";
}

}  // namespace

std::string QtFileDialogs::OpenFile(intptr_t, const std::string& title, int, const CFileFilters& filters,
                                    const std::string& startFolder) {
  QFileDialog dialog(QApplication::activeWindow(), Q(title), Q(startFolder));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  QStringList names;
  for (const CFileFilter& filter : filters) names << NameFilter(filter);
  if (!names.isEmpty()) dialog.setNameFilters(names);
  if (const CFileFilter* first = filters.Item(1)) {
    // Default may also hold a number, which names no extension; the suffix then stays unset.
    if (const auto* ext = std::get_if<std::string>(&first->Default)) {
      QString suffix = Q(*ext);
      if (suffix.startsWith('.')) suffix.remove(0, 1);
      dialog.setDefaultSuffix(suffix);
    }
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first().toStdString();
}

std::string QtFileDialogs::PickFolder(const std::string& title, const std::string& startFolder) {
  return QFileDialog::getExistingDirectory(QApplication::activeWindow(), Q(title), Q(startFolder)).toStdString();
}

MsgBoxResult QtMessageBoxes::Show(const std::string& text, MsgBoxButtons buttons, MsgBoxIcon icon,
                                  const std::string& title, MsgBoxResult defaultButton) {
  QString shown = Q(text);
  // Callers may break lines with CR LF; only the line feed is kept for display.
  shown.replace("\r\n", "\n");
  const QString caption = title.empty() ? QApplication::applicationName() : Q(title);
  QMessageBox box(icon == MsgBoxIcon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon, caption, shown,
                  QMessageBox::NoButton, QApplication::activeWindow());
  // Paths and names in the text may contain < or &, which must not be read as rich text.
  box.setTextFormat(Qt::PlainText);
  QPushButton* ok = box.addButton(QMessageBox::Ok);
  QPushButton* cancel = buttons == MsgBoxButtons::OKCancel ? box.addButton(QMessageBox::Cancel) : nullptr;
  QPushButton* open =
      buttons == MsgBoxButtons::OKOpenFolder ? box.addButton("Open folder", QMessageBox::ActionRole) : nullptr;
  QPushButton* preferred = defaultButton == MsgBoxResult::Cancel       ? cancel
                           : defaultButton == MsgBoxResult::OpenFolder ? open
                                                                       : ok;
  // A default whose button is not in this box leaves a null pointer here, for example Cancel in an
  // OK-only box; OK then takes its place.
  box.setDefaultButton(preferred ? preferred : ok);
  box.exec();
  if (box.clickedButton() == ok) return MsgBoxResult::OK;
  if (open && box.clickedButton() == open) return MsgBoxResult::OpenFolder;
  // A box that ends without a click on OK or the folder button counts as Cancel, even if it had no
  // Cancel button.
  return MsgBoxResult::Cancel;
}

bool QtMessageBoxes::OpenFolder(const std::string& folder) {
  // fromLocalFile keeps a # or % in the folder name from being read as URL syntax.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(Q(folder)));
}

}  // namespace quorvex
