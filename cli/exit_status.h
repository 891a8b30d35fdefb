#pragma once

namespace quorvex {

// What quorvex-cli tells its caller.
enum ExitStatus : int {
  kExitOk = 0,          // everything was written
  kExitOutputLost = 1,  // the run ended, but some output was lost
  kExitBadInput = 2,    // bad arguments or inputs; the run did not start
  kExitWarnings = 3,    // everything was written, with warnings, and --fail-on-warnings was given
};

}  // namespace quorvex
