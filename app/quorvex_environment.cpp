/*
 * Gathers the Qt dialogs, the command line without the program's name and the program's folder
 * into one environment and moves it into a new main window, which needs the QApplication to exist
 * already.
 */
#include "app/quorvex_environment.h"

#include <QCoreApplication>
#include <QStringList>
#include <memory>

#include "app/ftest_quorvex.h"
#include "app/qt_dialogs.h"

namespace quorvex {

namespace MQuorvexEnvironment {

void Main() {
  FTestQuorvex::Environment env;
  env.Dialogs = std::make_shared<QtFileDialogs>();
  env.Messages = std::make_shared<QtMessageBoxes>();
  for (const QString& argument : QCoreApplication::arguments().mid(1)) env.Arguments.push_back(argument.toStdString());
  env.ProgramFolder = QCoreApplication::applicationDirPath().toStdString();

  // On the heap, because WA_DeleteOnClose makes Qt delete it.
  auto* window = new FTestQuorvex(std::move(env));
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
}

}  // namespace MQuorvexEnvironment

}  // namespace quorvex
