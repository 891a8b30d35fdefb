// quorvex [PROJECT.vbp, TEMPLATE.qvt, OUTPUT-FOLDER]: the documentation window.

#include <QApplication>

#include "app/quorvex_environment.h"

using namespace quorvex;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("quorvex");
  MQuorvexEnvironment::Main();
  return QApplication::exec();
}
