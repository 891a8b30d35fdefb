// The toolkit's dialogs behind the window's interfaces, driven while they
// are open.

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "app/qt_dialogs.h"
#include "temp_dir.h"

using namespace quorvex;

using quorvex_test::TempDir;
using quorvex_test::WriteFile;

namespace {

// Runs `act` on the modal dialog of type T once it is open.
template <class T>
void WhenOpen(std::function<void(T*)> act) {
  // The dialog calls block in their own event loop, so the action is queued first and the zero
  // timer fires inside that loop. WhenOpen must therefore come before the call that opens the
  // dialog.
  QTimer::singleShot(0, [act] {
    T* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    // Aborts because a dialog of another type would stay open with nothing to close it, and the
    // test would hang.
    if (dialog == nullptr) qFatal("no dialog open");
    act(dialog);
  });
}

}  // namespace

class QtDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void openFileShowsTheFiltersAndReturnsTheChoice();
  void cancelledDialogsReturnNothing();
  void pickFolderReturnsTheFolder();
  void messageBoxes();
};

void QtDialogsTest::openFileShowsTheFiltersAndReturnsTheChoice() {
  TempDir dir;
  // The file must exist, since the dialog is set to accept existing files only.
  WriteFile(dir / "lib.vbp", "");
  CFileFilters filters;
  filters.Add("Visual Basic Projects (*.vbp)", "*.vbp", 0, ".vbp");
  // Unlike the first filter, this one has no brackets, so its patterns must be appended; its
  // numeric default must not disturb the suffix taken from the first.
  filters.Add("Documentation templates", "*.qvt;*.txt", 0, 1);
  QString title, suffix;
  QStringList names;
  QString folder;
  // What the dialog shows is copied out while it is open, because it is destroyed before OpenFile
  // returns. The checks follow afterwards.
  WhenOpen<QFileDialog>([&](QFileDialog* d) {
    title = d->windowTitle();
    names = d->nameFilters();
    suffix = d->defaultSuffix();
    folder = d->directory().absolutePath();
    d->selectFile(QString::fromStdString(dir / "lib.vbp"));
    // accept is protected in QFileDialog, so it is called by name through the meta-object system.
    QMetaObject::invokeMethod(d, "accept");
  });
  QtFileDialogs dialogs;
  const std::string chosen = dialogs.OpenFile(0, "Select project", 0, filters, dir.str());
  QCOMPARE(chosen, dir / "lib.vbp");
  QCOMPARE(title, QString("Select project"));
  QCOMPARE(names, QStringList({"Visual Basic Projects (*.vbp)", "Documentation templates (*.qvt *.txt)"}));
  QCOMPARE(suffix, QString("vbp"));
  QCOMPARE(folder, QString::fromStdString(dir.str()));
}

void QtDialogsTest::cancelledDialogsReturnNothing() {
  TempDir dir;
  CFileFilters filters;
  filters.Add("Documentation templates (*.qvt)", "*.qvt", 0, 1);
  QtFileDialogs dialogs;
  // Starts with a value the dialog would not give, so the later check for an empty suffix also
  // proves that the action ran.
  QString suffix = "unset";
  WhenOpen<QFileDialog>([&](QFileDialog* d) {
    suffix = d->defaultSuffix();
    d->reject();
  });
  QCOMPARE(dialogs.OpenFile(0, "Select template", 0, filters, dir.str()), std::string());
  QCOMPARE(suffix, QString());  // a number names no extension
  WhenOpen<QFileDialog>([](QFileDialog* d) { d->reject(); });
  QCOMPARE(dialogs.PickFolder("Select output folder", dir.str()), std::string());
}

void QtDialogsTest::pickFolderReturnsTheFolder() {
  TempDir dir;
  // The folder has to be there before the dialog opens, as only an existing directory can be
  // chosen.
  QDir().mkpath(QString::fromStdString(dir / "out"));
  QString title;
  WhenOpen<QFileDialog>([&](QFileDialog* d) {
    title = d->windowTitle();
    QVERIFY(d->testOption(QFileDialog::ShowDirsOnly));
    d->selectFile(QString::fromStdString(dir / "out"));
    QMetaObject::invokeMethod(d, "accept");
  });
  QtFileDialogs dialogs;
  QCOMPARE(dialogs.PickFolder("Select output folder", dir.str()), dir / "out");
  QCOMPARE(title, QString("Select output folder"));
}

// Enter presses the default button: Cancel where the caller asked for it.
void QtDialogsTest::messageBoxes() {
  QtMessageBoxes boxes;
  QString text, title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  WhenOpen<QMessageBox>([&](QMessageBox* box) {
    text = box->text();
    title = box->windowTitle();
    icon = box->icon();
    buttons = box->standardButtons();
    // The key goes to the box and not to a particular button, so the result shows which button was
    // made the default.
    QTest::keyClick(box, Qt::Key_Return);
  });
  QCOMPARE(boxes.Show("All output in folder \r\n\r\n/out\r\n\r\nwill be deleted.", MsgBoxButtons::OKCancel,
                      MsgBoxIcon::Exclamation, "Continue?", MsgBoxResult::Cancel),
           MsgBoxResult::Cancel);
  // Each CR LF has become a single line feed, and the blank lines around the folder are kept.
  QCOMPARE(text, QString("All output in folder \n\n/out\n\nwill be deleted."));
  QCOMPARE(title, QString("Continue?"));
  QCOMPARE(icon, QMessageBox::Warning);
  QCOMPARE(buttons, QMessageBox::Ok | QMessageBox::Cancel);

  // The same key with OK as the default must now give OK, which shows that the answer follows the
  // caller's choice and is not fixed to Cancel.
  WhenOpen<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
  QCOMPARE(boxes.Show("Delete?", MsgBoxButtons::OKCancel, MsgBoxIcon::Exclamation, "Continue?", MsgBoxResult::OK),
           MsgBoxResult::OK);

  WhenOpen<QMessageBox>([&](QMessageBox* box) {
    title = box->windowTitle();
    icon = box->icon();
    buttons = box->standardButtons();
    // Clicks the button itself, so this case does not depend on the default.
    box->button(QMessageBox::Ok)->click();
  });
  QCOMPARE(boxes.Show("Error loading template: /t.qvt", MsgBoxButtons::OK, MsgBoxIcon::None, "", MsgBoxResult::OK),
           MsgBoxResult::OK);
  QCOMPARE(title, QCoreApplication::applicationName());  // no title of its own
  QCOMPARE(icon, QMessageBox::NoIcon);
  QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

  // The closing message of a run: OK, or a button that opens the folder.
  QStringList captions;
  WhenOpen<QMessageBox>([&](QMessageBox* box) {
    // Styles may put an & into a caption to mark its shortcut key; it is removed before comparing.
    // All captions are gathered before the click that closes the box.
    for (QAbstractButton* button : box->buttons()) captions << button->text().remove('&');
    for (QAbstractButton* button : box->buttons())
      if (button->text().remove('&') == "Open folder") button->click();
  });
  QCOMPARE(boxes.Show("Wrote 4 files", MsgBoxButtons::OKOpenFolder, MsgBoxIcon::None, "", MsgBoxResult::OK),
           MsgBoxResult::OpenFolder);
  // The order of the buttons depends on the platform's style, so the captions are sorted before
  // they are compared.
  captions.sort();
  QCOMPARE(captions, QStringList({"OK", "Open folder"}));
}

// Creates the QApplication that the dialogs need and runs the private slots as tests.
QTEST_MAIN(QtDialogsTest)
#include "qt_dialogs_test.moc"
