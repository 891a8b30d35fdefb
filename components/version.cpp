/*
 * Gives the version string that was compiled into the library.
 */
#include <quorvex/quorvex_version.h>

namespace quorvex {

const char* Version() { return QUORVEX_VERSION; }

}  // namespace quorvex
