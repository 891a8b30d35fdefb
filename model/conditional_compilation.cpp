/*
 * Decides which lines of a module VB compiles by following its #If blocks and #Const lines. Make
 * builds the constants shared by a project; CompiledLines walks a module once, ReadDirective
 * splitting each line and Evaluate working out conditions, with a stack of frames for nested
 * blocks. DeferredWarnings lends a reading a copy of the context with its own warning list, which
 * PassOn later empties into the original's.
 */
#include "model/conditional_compilation.h"

#include "components/text.h"
#include "model/enum_value.h"

namespace quorvex {

namespace {

using Defines = std::unordered_map<std::string, int32_t>;

// The value of a condition or "#Const" text; an undefined name is 0.
std::optional<int32_t> Evaluate(std::string_view text, const Defines& own, const Defines* project) {
  // The module's own constants are looked up first, so a #Const hides a project constant of the
  // same name.
  return enum_value::Evaluate(text, [&](std::string_view name) -> std::optional<int32_t> {
    const std::string key = text::Fold(name);
    if (auto it = own.find(key); it != own.end()) return it->second;
    if (project)
      if (auto it = project->find(key); it != project->end()) return it->second;
    return 0;
  });
}

enum class Directive { None, If, ElseIf, Else, EndIf, Const };

// The directive of a line and the text it works on (the condition without
// "Then", or the "#Const" assignment).
Directive ReadDirective(std::string_view line, std::string_view& rest) {
  // The comment goes first, so that "Then" is the end of the text even when a remark follows it.
  std::string_view t = text::CutComment(line);
  if (t.empty() || t.front() != '#') return Directive::None;
  t = text::TrimLeft(t.substr(1));
  auto after = [&](size_t n) { return text::Trim(t.substr(n)); };
  if (text::StartsWithKeyword(t, "If") || text::StartsWithKeyword(t, "ElseIf")) {
    const bool elseIf = text::StartsWithKeyword(t, "ElseIf");
    rest = after(elseIf ? 6 : 2);
    // "Then" is cut only as a word of its own: "(A)Then" becomes "(A)", while a name such as
    // "AThen" stays whole.
    if (rest.size() >= 4 && text::EqualsNoCase(rest.substr(rest.size() - 4), "Then") &&
        (rest.size() == 4 || text::IsBlank(rest[rest.size() - 5]) || rest[rest.size() - 5] == ')'))
      rest = text::TrimRight(rest.substr(0, rest.size() - 4));
    return elseIf ? Directive::ElseIf : Directive::If;
  }
  if (text::StartsWithKeyword(t, "Else")) return Directive::Else;
  if (text::StartsWithKeyword(t, "End If") || text::StartsWithKeyword(t, "EndIf")) return Directive::EndIf;
  if (text::StartsWithKeyword(t, "Const")) {
    rest = after(5);
    return Directive::Const;
  }
  return Directive::None;
}

// Where a module's directives stand: cheap to rule out, as most have none.
bool HoldsDirective(const decoding::TextLines& lines, size_t from) {
  // A leading # is enough here, even on a line that ReadDirective takes for no directive; that
  // only costs the full walk.
  for (size_t i = from; i < lines.Count(); ++i) {
    std::string_view t = text::TrimLeft(lines[i]);
    if (!t.empty() && t.front() == '#') return true;
  }
  return false;
}

// One frame stands for each open #If, the innermost last. A frame is active only if its
// outerActive is true, so looking at the last frame alone tells whether a line is compiled.
struct Frame {
  bool outerActive;  // the lines around the #If are compiled
  bool taken;        // a branch of this #If was chosen already
  bool active;       // the current branch is compiled
};

}  // namespace

std::shared_ptr<const CompileContext> CompileContext::Make(std::string_view condComp,
                                                           std::shared_ptr<Diagnostics> diagnostics) {
  auto context = std::make_shared<CompileContext>();
  context->diagnostics = std::move(diagnostics);
  context->defines = {{"win16", 0}, {"win32", -1}, {"win64", 0}, {"vba6", -1}, {"vba7", 0}};
  const std::string value = text::StringLiteralValue(condComp);
  // A view into value, which must therefore outlive the loop. Pieces are split at colons, and one
  // without an equals sign or a name is skipped.
  std::string_view rest = value;
  while (!rest.empty()) {
    size_t colon = rest.find(':');
    std::string_view piece = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    size_t eq = piece.find('=');
    if (eq == std::string_view::npos) continue;
    std::string name = text::Fold(text::Trim(piece.substr(0, eq)));
    if (name.empty()) continue;
    Defines none;
    // Evaluated against the constants gathered so far, so "A = 1 : B = A" gives B the value 1. A
    // value that cannot be worked out becomes 0, and a project constant may replace one of VB's
    // own.
    context->defines[name] = Evaluate(piece.substr(eq + 1), none, &context->defines).value_or(0);
  }
  return context;
}

DeferredWarnings::DeferredWarnings(const std::shared_ptr<const CompileContext>& original) : original_(original) {
  if (!original_) return;
  // The constants are copied, and the new list below replaces only the copy's, so warnings found
  // while reading do not touch the original's list.
  own_ = std::make_shared<CompileContext>(*original_);
  own_->diagnostics = std::make_shared<Diagnostics>();
}

void DeferredWarnings::PassOn() {
  if (!own_ || !own_->diagnostics) return;
  if (original_->diagnostics)
    for (const Diagnostic& d : own_->diagnostics->Warnings()) original_->diagnostics->Warn(d.file, d.line, d.text);
  // Emptied so that a second call adds nothing; without a list in the original the warnings are
  // dropped.
  own_->diagnostics->Clear();
}

std::vector<bool> CompiledLines(const decoding::TextLines& lines, size_t from, const CompileContext* context,
                                const std::string& file) {
  if (!HoldsDirective(lines, from)) return {};
  // Indexed by line from the start of the module, so the lines before `from` keep true.
  std::vector<bool> compiled(lines.Count(), true);
  const Defines* project = context ? &context->defines : nullptr;
  Defines own;  // the module's #Const values
  std::vector<Frame> frames;
  auto active = [&] { return frames.empty() || frames.back().active; };
  auto condition = [&](std::string_view text, size_t i) {
    std::optional<int32_t> v = Evaluate(text, own, project);
    if (!v && context && context->diagnostics)
      context->diagnostics->Warn(file, static_cast<int32_t>(i + 1),
                                 "the condition " + Quote(text) + " cannot be worked out; its branch is read");
    return !v || *v != 0;
  };
  for (size_t i = from; i < lines.Count(); ++i) {
    std::string_view rest;
    const Directive d = ReadDirective(lines[i], rest);
    if (d == Directive::None) {
      compiled[i] = active();
      continue;
    }
    compiled[i] = false;
    switch (d) {
      case Directive::If: {
        const bool outer = active();
        // A condition inside a left-out branch is not evaluated, so it cannot raise a warning
        // either.
        const bool cond = outer && condition(rest, i);
        frames.push_back({outer, cond, cond});
        break;
      }
      case Directive::ElseIf:
        if (frames.empty()) break;
        // Once a branch was chosen, later conditions are not evaluated: of "#If 0", "#ElseIf 1",
        // "#ElseIf 1" only the second branch is read.
        if (frames.back().taken || !frames.back().outerActive) {
          frames.back().active = false;
        } else {
          frames.back().active = condition(rest, i);
          frames.back().taken = frames.back().active;
        }
        break;
      case Directive::Else:
        if (frames.empty()) break;
        frames.back().active = frames.back().outerActive && !frames.back().taken;
        // Set even if this branch is left out, so that an #ElseIf after the #Else stays out too.
        frames.back().taken = true;
        break;
      case Directive::EndIf:
        // An #End If without an #If is ignored; an #If never closed reaches to the end of the
        // module.
        if (!frames.empty()) frames.pop_back();
        break;
      case Directive::Const:
        // A #Const in a left-out branch defines nothing. One that counts takes effect from its
        // line on, so conditions above it do not see it.
        if (active()) {
          size_t eq = rest.find('=');
          if (eq != std::string_view::npos)
            own[text::Fold(text::Trim(rest.substr(0, eq)))] = Evaluate(rest.substr(eq + 1), own, project).value_or(0);
        }
        break;
      case Directive::None:
        break;
    }
  }
  return compiled;
}

}  // namespace quorvex
