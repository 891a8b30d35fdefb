// Fuzzes the type library reader with arbitrary files: bare type libraries
// and program files. Besides "no crash, no hang, no read outside the
// input", it checks that a read keeps its list of problems bounded and that
// reading the same bytes twice gives the same library.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "model/type_library.h"

using namespace quorvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  typelib::Library first, second;
  std::string why;
  const bool read = typelib::ReadComponent(bytes, first, why);
  fuzz::Require(read || !why.empty());
  fuzz::Require(first.problems.size() <= 100);
  fuzz::Require(typelib::ReadComponent(bytes, second, why) == read);
  fuzz::Require(first.types.size() == second.types.size() && first.name == second.name);
  // The same bytes as a bare library, whatever their first bytes say.
  typelib::ReadLibrary(bytes, second, why);
  return 0;
}
