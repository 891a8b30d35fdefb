#pragma once

// The window under test, with pickers and message boxes that tests answer,
// and short ways to reach its controls by their names.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtGlobal>
#include <memory>
#include <string>
#include <vector>

#include "app/fake_dialogs.h"
#include "app/ftest_quorvex.h"

namespace quorvex {

struct TestWindow {
  std::shared_ptr<FakeFileDialogs> dialogs = std::make_shared<FakeFileDialogs>();
  std::shared_ptr<FakeMessageBoxes> messages = std::make_shared<FakeMessageBoxes>();
  std::vector<std::string> errors;  // what the window told about its arguments
  std::unique_ptr<FTestQuorvex> form;

  explicit TestWindow(std::vector<std::string> arguments = {}, const std::string& programFolder = "/opt/quorvex/bin") {
    form = std::make_unique<FTestQuorvex>(FTestQuorvex::Environment{
        dialogs, messages, std::move(arguments), programFolder, [this](const std::string& e) { errors.push_back(e); }});
  }
  template <class T = QWidget>
  T* get(const char* name) const {
    T* w = form->findChild<T*>(name);
    if (w == nullptr) qFatal("no control %s", name);
    return w;
  }
  QString text(const char* name) const { return get<QLineEdit>(name)->text(); }
  bool createEnabled() const { return get<QPushButton>("cmdCreate")->isEnabled(); }
  void tick(bool classes, bool structures, bool enums) {
    get<QCheckBox>("chkIncludeClasses")->setChecked(classes);
    get<QCheckBox>("chkIncludeStructures")->setChecked(structures);
    get<QCheckBox>("chkIncludeEnums")->setChecked(enums);
  }
  void create() {
    auto* button = get<QPushButton>("cmdCreate");
    if (!button->isEnabled()) qFatal("Create is disabled");
    button->click();
  }
};

}  // namespace quorvex
