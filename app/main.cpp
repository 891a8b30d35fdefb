// quorvex [PROJECT.vbp, TEMPLATE.qvt, OUTPUT-FOLDER]: the documentation window.

#include <QApplication>

#include "app/quorvex_environment.h"
#include "components/heap_settings.h"

using namespace quorvex;

int main(int argc, char** argv) {
  UseSteadyHeap();
  QApplication app(argc, argv);
  // Message boxes shown without a title take this name as their caption, so it is set before Main
  // runs.
  QApplication::setApplicationName("quorvex");
  MQuorvexEnvironment::Main();
  return QApplication::exec();
}
