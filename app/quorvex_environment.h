#pragma once

namespace quorvex {

// The program's start-up module.
namespace MQuorvexEnvironment {

// Shows the main window, not modal and without an owner, and returns. The
// window deletes itself when it is closed; the program ends with it.
void Main();

}  // namespace MQuorvexEnvironment

}  // namespace quorvex
