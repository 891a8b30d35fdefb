#pragma once

// A model object for tests whose properties are given by the test.

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "components/text.h"
#include "model/model_object.h"

namespace quorvex {

namespace quorvex_test {

class FakeObject : public CModelObject {
 public:
  FakeObject(std::initializer_list<std::pair<const std::string, PropertyValue>> properties) {
    for (const auto& [name, value] : properties) properties_[text::Fold(name)] = value;
  }

  PropertyValue GetProperty(std::string_view name) const override {
    auto it = properties_.find(text::Fold(name));
    return it == properties_.end() ? PropertyValue{} : it->second;
  }

 private:
  std::map<std::string, PropertyValue> properties_;
};

}  // namespace quorvex_test

}  // namespace quorvex
