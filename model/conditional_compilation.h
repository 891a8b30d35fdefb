#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "components/decoding.h"
#include "components/diagnostics.h"

namespace quorvex {

// What decides which branch of "#If ... #ElseIf ... #Else ... #End If" VB
// compiles: the project's "CondComp=" constants, VB's own (Win16 = 0,
// Win32 = -1, Win64 = 0, VBA6 = -1, VBA7 = 0) and, per module, its "#Const"
// lines. An undefined name is 0.
struct CompileContext {
  std::unordered_map<std::string, int32_t> defines;  // folded names
  std::shared_ptr<Diagnostics> diagnostics;           // may be null

  // VB's own constants and those of a "CondComp=" value as written in the
  // project file, e.g. "\"DEBUG_MODE = 1 : USE_TLS = 0\"".
  static std::shared_ptr<const CompileContext> Make(std::string_view condComp,
                                                    std::shared_ptr<Diagnostics> diagnostics);
};

// The same context for a reading on another thread: its warnings wait in a
// list of their own, and PassOn adds them to the original context's list
// when the reader's caller takes the result, so they come in the order a
// reading on the caller's thread finds them.
class DeferredWarnings {
 public:
  explicit DeferredWarnings(const std::shared_ptr<const CompileContext>& original);
  // The context to read with; null when the original is.
  const CompileContext* Context() const { return own_.get(); }
  // Adds the waiting warnings to the original's list, once.
  void PassOn();

 private:
  std::shared_ptr<const CompileContext> original_;
  std::shared_ptr<CompileContext> own_;
};

// Which lines of `lines` from `from` on VB compiles: an empty result when the
// module holds no directive (every line is compiled); else one flag a line,
// false for the directive lines themselves and the lines of branches left
// out. A condition that cannot be worked out reads its branch as taken, and
// `context`'s diagnostics hear of it at `file`.
std::vector<bool> CompiledLines(const decoding::TextLines& lines, size_t from, const CompileContext* context,
                                const std::string& file);

}  // namespace quorvex
