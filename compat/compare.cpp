/*
 * Compares two versions of a component's public interface and grades each difference by what it
 * does to clients. CompareInterfaces builds a Comparer over the two projects, and Run goes through
 * classes, then structures, then enumerations. Each pass walks the new side first, looking items
 * up in the old side by name, and then walks the old side for names that are gone. Findings go
 * through Add into one list, so the order of the walks is the order of the report. The modules
 * that either side could not read are gathered beforehand, because they decide which whole classes
 * and blocks may be called added or removed.
 */
#include "compat/compare.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "components/text.h"
#include "model/constants.h"
#include "model/type_library.h"

namespace quorvex {

const char* ImpactName(Impact impact) {
  switch (impact) {
    case Impact::Break: return "break";
    case Impact::Source: return "source";
    case Impact::Compatible: return "compatible";
  }
  // Reached only by a value outside the enumeration, which then reads as the gravest impact.
  return "break";
}

namespace {

const char* KindName(int32_t kind) {
  switch (kind) {
    case mbrFunction: return "Function";
    case mbrSub: return "Sub";
    case mbrPropertyRW: return "read-write property";
    case mbrPropertyR: return "read-only property";
    case mbrPropertyW: return "write-only property";
    case mbrEvent: return "Event";
  }
  return "unknown";
}

// Relies on the numeric order of the instancing constants: every value from clsSingleUse upwards
// counts as creatable.
bool Creatable(int32_t i) { return i >= clsSingleUse; }
bool Global(int32_t i) { return i == clsGlobalSingleUse || i == clsGlobalMultiUse; }

// How an instancing change reaches clients: losing creation or the global
// name space breaks them; the rest is how many instances serve them.
Impact InstancingImpact(int32_t before, int32_t after) {
  // Only the loss of creation breaks, so a class that becomes creatable without becoming global
  // falls through to Source. The global test below works both ways: gaining the global name space
  // is graded Break just as losing it is.
  if (Creatable(before) && !Creatable(after)) return Impact::Break;
  if (Global(before) != Global(after)) return Impact::Break;
  return Impact::Source;
}

// Drops the folder, since the two versions normally lie in different ones: "old/C.cls" and
// "new/C.cls" must give the same key.
std::string ModuleName(const std::string& path) {
  return text::Fold(std::filesystem::path(path).filename().string());
}

// The module files one side could not read: their items are not compared.
class Unread {
 public:
  // Names from both sides go into one list, so a module unreadable in either version silences
  // additions as well as removals.
  Unread(const ApiProject& a, const ApiProject& b) {
    for (const ApiProject* p : {&a, &b})
      for (const std::string& file : p->unreadable) names_.push_back(ModuleName(file));
  }
  bool Holds(const std::string& file) const {
    return std::find(names_.begin(), names_.end(), ModuleName(file)) != names_.end();
  }

 private:
  std::vector<std::string> names_;
};

// A type as both versions can name it: without the component's own library
// name in front ("Lib.Shape" is "Shape" to VB).
std::string PlainType(const std::string& type, const std::string& library) {
  // The size test keeps the index of the dot in range and demands at least one character after it.
  // With library "Lib", "Lib.Shape" has 9 characters, more than 4, and a dot at index 3, so it
  // becomes "Shape"; "Library.Shape" has an "r" there and stays whole, as does "Lib." with its 4
  // characters.
  if (!library.empty() && type.size() > library.size() + 1 && type[library.size()] == '.' &&
      text::EqualsNoCase(std::string_view(type).substr(0, library.size()), library))
    return type.substr(library.size() + 1);
  return type;
}

// Whether two type names may name different types. A type of another
// library that a compiled component cannot name matches anything.
bool TypesDiffer(const std::string& a, const std::string& libraryA, const std::string& b,
                 const std::string& libraryB) {
  // One unknown side is enough to call the types equal; a false alarm here would be graded Break.
  if (a == typelib::kUnknownType || b == typelib::kUnknownType) return false;
  // Each side loses its own library's name, so a component renamed from "A" to "B" still has
  // "A.Shape" equal to "B.Shape".
  return !text::EqualsNoCase(PlainType(a, libraryA), PlainType(b, libraryB));
}

// A literal default as a plain number or text ("-1&" and "-1" agree);
// nothing for a named constant or an expression, which are not compared.
std::optional<std::string> LiteralValue(const std::string& text) {
  std::string t(text::Trim(text));
  // No default is a value of its own, the empty text, not "nothing": going from no default to 5
  // therefore counts as a change.
  if (t.empty()) return t;
  // Text keeps its quotes and its letter case, so "x" and "X" differ, and the text "1" never
  // equals the number 1.
  if (t.front() == '"') return t;
  // VB stores True as -1, so a default rewritten from True to -1 is no difference.
  if (text::EqualsNoCase(t, "True") || text::EqualsNoCase(t, "False")) return std::string(text::EqualsNoCase(t, "True") ? "-1" : "0");
  while (!t.empty() && std::string_view("&%!#@").find(t.back()) != std::string_view::npos) t.pop_back();
  // The sign is stepped over before the digit test. For "-1&" the suffix is already gone, start is
  // 1, the remaining "1" is a digit and the result is "-1". A lone sign, or text made only of
  // suffix characters, has nothing left and is not a literal.
  const size_t start = !t.empty() && (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (start == t.size()) return std::nullopt;
  // Anything but digits and dots, such as "&HFF" or "1E5", ends as not comparable. The cast is
  // needed because isdigit is undefined for negative char values.
  for (size_t i = start; i < t.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(t[i])) && t[i] != '.') return std::nullopt;
  return t;
}

bool DefaultsDiffer(const std::string& a, const std::string& b) {
  std::optional<std::string> x = LiteralValue(a), y = LiteralValue(b);
  // Both sides must be literals; if either is a named constant, no difference is claimed.
  return x && y && *x != *y;
}

// Returns the first match as a pointer into the given vector, so it is valid only while that
// vector is unchanged. CompareFields also relies on this to compute the element's index.
template <class T>
const T* FindNamed(const std::vector<T>& items, const std::string& name) {
  for (const T& item : items)
    if (text::EqualsNoCase(item.name, name)) return &item;
  return nullptr;
}

// Serves one comparison: it keeps references to both projects, which must outlive it, and Run
// empties its result list.
class Comparer {
 public:
  Comparer(const ApiProject& before, const ApiProject& after) : before_(before), after_(after), unread_(before, after) {}

  std::vector<Difference> Run() {
    CompareClasses();
    CompareBlocks(before_.structures, after_.structures, "structure", "element", true);
    CompareBlocks(before_.enums, after_.enums, "enumeration", "constant", false);
    // A member is not moved by a plain return, so without std::move the whole list would be
    // copied.
    return std::move(out_);
  }

 private:
  void Add(Impact impact, std::string item, std::string change, std::string before, std::string after,
           const std::string& file, int32_t line) {
    out_.push_back(Difference{impact, std::move(item), std::move(change), std::move(before), std::move(after), file,
                              line});
  }

  // A name that matches only without regard to letter case: late-bound
  // callers that compare names exactly may miss it.
  void CompareCase(const std::string& item, const std::string& before, const std::string& after,
                   const std::string& file, int32_t line) {
    if (before != after) Add(Impact::Source, item, "letter case of the name changed", before, after, file, line);
  }

  void CompareClasses() {
    for (const ApiClass& now : after_.classes) {
      const ApiClass* old = FindNamed(before_.classes, now.name);
      if (!old) {
        // If the old side could not read this module, the class may have been there all along, so
        // nothing is said.
        if (!unread_.Holds(now.file)) Add(Impact::Compatible, now.name, "class added", "", now.name, now.file, now.line);
        continue;
      }
      CompareClass(*old, now);
    }
    for (const ApiClass& old : before_.classes)
      if (!FindNamed(after_.classes, old.name) && !unread_.Holds(old.file))
        Add(Impact::Break, old.name, "public class removed", old.name, "", old.file, old.line);
  }

  void CompareClass(const ApiClass& old, const ApiClass& now) {
    CompareCase(now.name, old.name, now.name, now.file, now.line);
    if (old.instancing != now.instancing)
      Add(InstancingImpact(old.instancing, now.instancing), now.name, "instancing changed",
          InstancingName(old.instancing), InstancingName(now.instancing), now.file, now.line);
    if (old.description != now.description)
      Add(Impact::Compatible, now.name, "description changed", old.description, now.description, now.file, now.line);
    // Runs beside the comparison by name below, so removing the default member yields two
    // findings: the id moved and the member removed.
    CompareSpecialIds(old, now);
    for (const ApiMember& member : now.members) {
      const std::string item = now.name + "." + member.name;
      const ApiMember* before = FindNamed(old.members, member.name);
      if (!before)
        Add(Impact::Compatible, item, "member added", "", member.name, member.file, member.line);
      else
        CompareMember(item, *before, member);
    }
    for (const ApiMember& member : old.members)
      if (!FindNamed(now.members, member.name))
        Add(Impact::Break, now.name + "." + member.name, "member removed", member.name, "", member.file, member.line);
  }

  // The default member (id 0) and the enumerator (-4) are found by id, so
  // moving either to another member breaks clients.
  void CompareSpecialIds(const ApiClass& old, const ApiClass& now) {
    // Ids are compared as text. A class that had no member with the id is passed over, so gaining
    // a default member is not reported here. If the id has vanished altogether, the new value is
    // empty and the finding points at the class.
    for (const char* id : {"0", "-4"}) {
      const ApiMember* was = nullptr;
      for (const ApiMember& m : old.members)
        if (m.userMemId == id) was = &m;
      if (!was) continue;
      const ApiMember* is = nullptr;
      for (const ApiMember& m : now.members)
        if (m.userMemId == id) is = &m;
      // A change of letter case alone leaves the id on the same member; CompareCase reports it.
      if (is && text::EqualsNoCase(is->name, was->name)) continue;
      const std::string what = std::string(id) == "0" ? "default member moved" : "enumerator moved";
      Add(Impact::Break, now.name, what, was->name, is ? is->name : "", is ? is->file : now.file,
          is ? is->line : now.line);
    }
  }

  // Only gaining the missing half of a property counts. Read-only turned write-only takes
  // something away and so stays a break.
  static bool AddsAccess(int32_t before, int32_t after) {
    return after == mbrPropertyRW && (before == mbrPropertyR || before == mbrPropertyW);
  }

  // The checks are independent, so one edit may give several findings: a Sub made a Function
  // changes both its kind and its return type.
  void CompareMember(const std::string& item, const ApiMember& old, const ApiMember& now) {
    CompareCase(item, old.name, now.name, now.file, now.line);
    if (old.kind != now.kind)
      Add(AddsAccess(old.kind, now.kind) ? Impact::Compatible : Impact::Break, item, "kind changed",
          KindName(old.kind), KindName(now.kind), now.file, now.line);
    if (TypesDiffer(old.returnType, before_.library, now.returnType, after_.library))
      Add(Impact::Break, item, "return type changed", old.returnType, now.returnType, now.file, now.line);
    if (old.description != now.description)
      Add(Impact::Compatible, item, "description changed", old.description, now.description, now.file, now.line);
    CompareParameters(item, old, now);
  }

  // Folded so that a change of letter case does not hide a reordering or look like one.
  static std::vector<std::string> FoldedNames(const std::vector<ApiParameter>& parameters) {
    std::vector<std::string> names;
    for (const ApiParameter& p : parameters) names.push_back(text::Fold(p.name));
    return names;
  }

  void CompareParameters(const std::string& item, const ApiMember& old, const ApiMember& now) {
    // The same names in another order: one reordering, not a row of renames.
    std::vector<std::string> a = FoldedNames(old.parameters), b = FoldedNames(now.parameters);
    // Going from (a, b) to (b, a) is a permutation and gives one finding; going from (a, b) to (b,
    // c) is not, and is compared by position as two renames. The four-iterator form also returns
    // false for lists of different lengths.
    if (a != b && std::is_permutation(a.begin(), a.end(), b.begin(), b.end())) {
      auto list = [](const std::vector<ApiParameter>& ps) {
        std::string out;
        for (const ApiParameter& p : ps) out += (out.empty() ? "" : ", ") + p.name;
        return out;
      };
      Add(Impact::Break, item, "parameters reordered", list(old.parameters), list(now.parameters), now.file,
          now.line);
      // Positions no longer pair the same parameters, so comparing types or passing by index would
      // only add noise.
      return;
    }
    const size_t common = std::min(old.parameters.size(), now.parameters.size());
    for (size_t i = 0; i < common; ++i) {
      const ApiParameter& a = old.parameters[i];
      const ApiParameter& b = now.parameters[i];
      // Named after the new parameter, so a rename from "a" to "n" is listed under "n".
      const std::string at = item + "(" + b.name + ")";
      auto flag = [](bool v) { return std::string(v ? "True" : "False"); };
      if (TypesDiffer(a.type, before_.library, b.type, after_.library))
        Add(Impact::Break, at, "parameter type changed", a.type, b.type, now.file, now.line);
      if (a.mode != b.mode)
        Add(Impact::Break, at, "passing changed", a.mode == prmByVal ? "ByVal" : "ByRef",
            b.mode == prmByVal ? "ByVal" : "ByRef", now.file, now.line);
      if (a.optional != b.optional)
        Add(Impact::Break, at, "Optional changed", flag(a.optional), flag(b.optional), now.file, now.line);
      if (a.paramArray != b.paramArray)
        Add(Impact::Break, at, "ParamArray changed", flag(a.paramArray), flag(b.paramArray), now.file, now.line);
      // Compiled calls pass arguments by position, but source that writes "n:=1" depends on the
      // name; hence Source and not Break.
      if (a.name != b.name)
        Add(Impact::Source, at, text::EqualsNoCase(a.name, b.name) ? "parameter's letter case changed"
                                                                    : "parameter renamed",
            a.name, b.name, now.file, now.line);
      // If only one side is optional, the finding above already covers it.
      if (a.optional && b.optional && DefaultsDiffer(a.defaultValue, b.defaultValue))
        Add(Impact::Source, at, "default value changed", a.defaultValue, b.defaultValue, now.file, now.line);
    }
    // At most one of these two loops runs. From two parameters to three, common is 2 and only
    // index 2 is added. An added parameter breaks even when it is Optional, since compiled callers
    // were built for the shorter list.
    for (size_t i = common; i < now.parameters.size(); ++i)
      Add(Impact::Break, item + "(" + now.parameters[i].name + ")", "parameter added", "", now.parameters[i].name,
          now.file, now.line);
    for (size_t i = common; i < old.parameters.size(); ++i)
      Add(Impact::Break, item + "(" + old.parameters[i].name + ")", "parameter removed", old.parameters[i].name, "",
          now.file, now.line);
  }

  // Structures: their layout is part of the interface, so any change of the
  // elements' order, types or number breaks. Enumerations: values matter,
  // and new constants are additions.
  void CompareBlocks(const std::vector<ApiBlock>& olds, const std::vector<ApiBlock>& nows, const char* kind,
                     const char* fieldKind, bool layout) {
    // The flag layout picks the rules: true for structures, false for enumerations. The two kind
    // texts only word the findings.
    for (const ApiBlock& now : nows) {
      const ApiBlock* old = FindNamed(olds, now.name);
      if (!old) {
        if (!unread_.Holds(now.file))
          Add(Impact::Compatible, now.name, std::string(kind) + " added", "", now.name, now.file, now.line);
        continue;
      }
      CompareCase(now.name, old->name, now.name, now.file, now.line);
      CompareFields(*old, now, fieldKind, layout);
    }
    for (const ApiBlock& old : olds)
      if (!FindNamed(nows, old.name) && !unread_.Holds(old.file))
        Add(Impact::Break, old.name, std::string(kind) + " removed", old.name, "", old.file, old.line);
  }

  void CompareFields(const ApiBlock& old, const ApiBlock& now, const char* fieldKind, bool layout) {
    const std::string kind = fieldKind;
    // A field's value holds the type of a structure's element but the value of an enumeration's
    // constant, which is why the comparison below depends on layout.
    for (size_t i = 0; i < now.fields.size(); ++i) {
      const ApiField& field = now.fields[i];
      const std::string item = now.name + "." + field.name;
      const ApiField* was = FindNamed(old.fields, field.name);
      if (!was) {
        Add(layout ? Impact::Break : Impact::Compatible, item, kind + " added", "", field.value, now.file, now.line);
        continue;
      }
      CompareCase(item, was->name, field.name, now.file, now.line);
      // Constants are compared as exact text, without the allowance for unknown types that
      // elements get.
      if (layout ? TypesDiffer(was->value, before_.library, field.value, after_.library) : was->value != field.value)
        Add(Impact::Break, item, layout ? "element type changed" : "value changed", was->value, field.value,
            now.file, now.line);
      // The pointer came from FindNamed over old.fields, so the subtraction gives the old index.
      // When X, Y becomes Y, X, then Y has old index 1 and new index 0 and is reported as moved
      // from position 2 to position 1. An element inserted in front therefore marks each later one
      // as moved too.
      const size_t oldIndex = static_cast<size_t>(was - old.fields.data());
      if (layout && oldIndex != i)
        Add(Impact::Break, item, "element moved", "position " + std::to_string(oldIndex + 1),
            "position " + std::to_string(i + 1), now.file, now.line);
    }
    for (const ApiField& field : old.fields)
      if (!FindNamed(now.fields, field.name))
        Add(Impact::Break, now.name + "." + field.name, kind + " removed", field.value, "", now.file, now.line);
  }

  const ApiProject& before_;
  const ApiProject& after_;
  Unread unread_;
  std::vector<Difference> out_;
};

}  // namespace

std::vector<Difference> CompareInterfaces(const ApiProject& before, const ApiProject& after) {
  return Comparer(before, after).Run();
}

}  // namespace quorvex
