// Synthetic Visual Basic 6 component projects for the benchmark, written
// the way the VB6 IDE saves them: CRLF line ends, Windows-1252 text, class
// headers, member attribute lines. The same seed always gives the same
// bytes; class i does not depend on the number of classes, so a small
// project is a prefix of a large one.

#include "bench/synthetic_project.h"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>


namespace fs = std::filesystem;

namespace synthetic {
namespace {

// SplitMix64: tiny, fast and fully specified, so the output does not depend
// on the standard library's distributions.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  // Advances the state by a fixed step and mixes a copy of it into the result. The arithmetic is
  // unsigned, so overflow wraps modulo 2^64 by definition and gives the same numbers on every
  // platform.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A whole number in [0, n).
  uint32_t Below(uint32_t n) { return n == 0 ? 0 : static_cast<uint32_t>(Next() % n); }
  // A whole number in [lo, hi].
  int Between(int lo, int hi) { return lo + static_cast<int>(Below(static_cast<uint32_t>(hi - lo + 1))); }
  // True with the given chance in percent.
  bool Chance(int percent) { return Below(100) < static_cast<uint32_t>(percent); }
  // Takes the length from the array type, so the index is in bounds for any array passed here. One
  // draw is used per pick, whatever the length.
  template <class T, size_t N>
  const T& Pick(const T (&items)[N]) { return items[Below(N)]; }

 private:
  // The whole state of the generator. A copied Rng would repeat the draws of the original, so the
  // writer works on a reference.
  uint64_t state_;
};

// These words go into class, member, field and parameter names as well as prose, so each must be a
// single word that VB6 accepts in an identifier. Adding, removing or reordering entries changes
// the output of existing seeds, because Pick reduces the draw by the array length.
const char* const kNouns[] = {
    "Account", "Ledger",  "Buffer",   "Record",  "Order",   "Customer", "Invoice", "Channel", "Stream",
    "Token",   "Session", "Request",  "Header",  "Cookie",  "Image",    "Path",    "Setting", "Node",
    "Tree",    "Queue",   "Cache",    "Entry",   "Key",     "Field",    "Table",   "Column",  "Report",
    "Printer", "Document", "Page",    "Font",    "Color",   "Shape",    "Point",   "Timer",   "Socket",
    "Message", "Folder",  "File",     "Archive", "Contact", "Address",  "Payment", "Budget",  "Schedule",
    "Task",    "Worker",  "Job",      "Filter",  "Range",   "Cursor",   "Window",  "Panel",   "Label",
    "Chart",   "Series",  "Layer",    "Style",   "Theme",   "Locale",   "Unit",    "Measure", "Sensor",
    "Device",  "Port",    "Packet",   "Frame",   "Codec",   "Tag",      "Rule",    "Policy",  "Profile"};
const char* const kVerbs[] = {"Get",     "Add",     "Remove", "Find",   "Load",    "Save",   "Open",    "Close",
                              "Reset",   "Parse",   "Format", "Build",  "Render",  "Send",   "Receive", "Validate",
                              "Compute", "Convert", "Copy",   "Move",   "Clear",   "Update", "Merge",   "Split",
                              "Sort",    "Count",   "Check",  "Apply",  "Export",  "Import", "Print",   "Scan",
                              "Resolve", "Attach",  "Detach", "Create", "Release", "Lock",   "Unlock",  "Flush"};
const char* const kAdjectives[] = {"current", "next",    "previous", "default", "first",  "last",
                                   "active",  "pending", "visible",  "cached",  "shared", "local",
                                   "remote",  "total",   "selected", "parent",  "root",   "empty"};
const char* const kEvents[] = {"Changed", "Loaded",   "Saved",   "Closed",   "Progress", "Error",
                               "Ready",   "Finished", "Started", "Canceled", "Updated",  "Removed"};
// Long and String are listed twice, which gives each of them 2 chances in 12 and the other types 1
// in 12.
const char* const kSimpleTypes[] = {"Long",   "Integer", "String", "Boolean", "Double", "Single",
                                    "Currency", "Date",  "Byte",   "Variant", "Long",   "String"};
const char* const kColors[] = {"Red", "Green", "Blue", "Black", "White", "Gray", "Cyan", "Amber", "Violet"};
const char* const kStates[] = {"None", "Idle", "Busy", "Waiting", "Done", "Failed", "Paused", "Closed"};

// Windows-1252 text for descriptions written by a developer in Germany:
// "Größe", "Übersicht", "Schlüssel".
const char kGroesse[] = "Gr\xF6\xDF" "e";
// The literal is split after the escape because a hex escape takes in every hex digit that follows
// it: in one piece, the b and e of the next word would become part of the character code.
const char kUebersicht[] = "\xDC" "bersicht";
const char kSchluessel[] = "Schl\xFC" "ssel";

enum class Instancing { MultiUse, GlobalMultiUse, SingleUse, PublicNotCreatable, Private };

// The facts about a class that are settled before its text is written. The name is needed twice,
// in the class module and in the project file, and both must agree.
struct ClassPlan {
  std::string name;
  Instancing instancing = Instancing::MultiUse;
};

// The text of one class module, built line by line.
class ClassWriter {
 public:
  // Keeps references to the plan and the generator, so both must outlive the writer.
  ClassWriter(const ClassPlan& plan, int index, Rng& rng, int targetLines)
      : plan_(plan), rng_(rng), target_(targetLines) {
    // Public enums and types are visible across the whole project, so their names and constants
    // carry the class index: class 7 writes q7Red where class 8 writes q8Red.
    prefix_ = "q" + std::to_string(index);
  }

  // Adds whole procedures until the target is reached, so the text may run past it by part of the
  // last procedure but never stops inside one. The text is moved out at the end, which makes a
  // writer good for one call.
  std::string Build() {
    Header();
    Declarations();
    while (lines_ < target_) Procedure();
    return std::move(out_);
  }

 private:
  // The single place where line ends are written and lines are counted. The text passed in must
  // hold no line break of its own, or the count that ends Build would fall behind.
  void Line(const std::string& s) {
    out_ += s;
    out_ += "\r\n";
    ++lines_;
  }
  void Blank() { Line(""); }

  std::string Noun() { return rng_.Pick(kNouns); }
  std::string Type() { return rng_.Pick(kSimpleTypes); }

  // A member name not used yet in this class (VB6 needs unique names).
  std::string UniqueName(std::string base) {
    // Tries the base name first, then appends 2, 3 and so on: a third Order becomes Order3. The
    // set holds lower-case names because VB6 ignores case in identifiers, while the returned name
    // keeps its capitals.
    std::string name = base;
    for (int n = 2; !names_.insert(Lower(name)).second; ++n) name = base + std::to_string(n);
    return name;
  }
  static std::string Lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, and plain char may be signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }

  // A description text as the Procedure Attributes dialog stores it: quotes
  // doubled, sometimes markup characters or Windows-1252 letters.
  std::string Description(const std::string& name) {
    std::string d;
    // Only case 1 uses the name. Case 3 puts two quote characters in a row into the file, which
    // VB6 reads as one quote inside the string, and adds & and < as markup characters; case 5
    // brings in the Windows-1252 bytes.
    switch (rng_.Below(8)) {
      case 0: d = "Returns the " + std::string(rng_.Pick(kAdjectives)) + " " + Lower(Noun()) + " of the " + Lower(Noun()) + "."; break;
      case 1: d = "Sets or returns the " + Lower(Noun()) + " used by " + name + "."; break;
      case 2: d = "Raised when the " + Lower(Noun()) + " has " + Lower(rng_.Pick(kEvents)) + "."; break;
      case 3: d = "Returns True when the \"\"" + Noun() + "\"\" exists & its size is < 256."; break;
      case 4: d = std::string(rng_.Pick(kVerbs)) + "s the " + Lower(Noun()) + " and the " + Lower(Noun()) + "s that belong to it."; break;
      case 5: d = "Neue " + std::string(kUebersicht) + " der " + std::string(kGroesse) + " je " + kSchluessel + "."; break;
      case 6: d = "Gives the share of the " + Lower(Noun()) + " in percent (0 to 100)."; break;
      default: d = "The " + Lower(Noun()) + " <" + Noun() + "> for the " + std::string(rng_.Pick(kAdjectives)) + " " + Lower(Noun()) + "."; break;
    }
    return "\"" + d + "\"";
  }

  // Writes the value as it comes, so text must arrive with its quotes, as Description returns it,
  // and numbers without them.
  void Attribute(const std::string& member, const std::string& attr, const std::string& value) {
    Line("Attribute " + member + "." + attr + " = " + value);
  }

  // Translates the instancing into header flags. Private gives Exposed and Creatable False,
  // PublicNotCreatable gives Exposed True but Creatable False, and the other three give True for
  // both. SingleUse alone clears MultiUse, and GlobalMultiUse alone sets the global name space.
  void Header() {
    const bool multiUse = plan_.instancing != Instancing::SingleUse;
    const bool exposed = plan_.instancing != Instancing::Private;
    const bool creatable = exposed && plan_.instancing != Instancing::PublicNotCreatable;
    const bool global = plan_.instancing == Instancing::GlobalMultiUse;
    Line("VERSION 1.0 CLASS");
    Line("BEGIN");
    Line(multiUse ? "  MultiUse = -1  'True" : "  MultiUse = 0   'False");
    Line("  Persistable = 0  'NotPersistable");
    Line("  DataBindingBehavior = 0  'vbNone");
    Line("  DataSourceBehavior  = 0  'vbNone");
    Line("  MTSTransactionMode  = 0  'NotAnMTSObject");
    Line("END");
    Line("Attribute VB_Name = \"" + plan_.name + "\"");
    Line(std::string("Attribute VB_GlobalNameSpace = ") + (global ? "True" : "False"));
    Line(std::string("Attribute VB_Creatable = ") + (creatable ? "True" : "False"));
    Line("Attribute VB_PredeclaredId = False");
    Line(std::string("Attribute VB_Exposed = ") + (exposed ? "True" : "False"));
    if (rng_.Chance(85)) Line("Attribute VB_Description = " + Description(plan_.name));
    if (rng_.Chance(30)) {
      Line("Attribute VB_Ext_KEY = \"SavedWithClassBuilder6\" ,\"Yes\"");
      Line("Attribute VB_Ext_KEY = \"Top_Level\" ,\"Yes\"");
    }
    Line("Option Explicit");
    Blank();
    Line("' " + plan_.name + ": keeps the " + Lower(Noun()) + "s of one " + Lower(Noun()) + ".");
    Line("'");
    // The count is drawn once, in the loop's initialiser, and then counted down. A draw in the
    // condition would be repeated on each pass and shift every later choice.
    for (int i = rng_.Between(1, 5); i > 0; --i)
      Line("' It's used by the " + Lower(Noun()) + " and the " + Lower(Noun()) + " objects; see " + Noun() + ".");
    Blank();
  }

  // Writes everything that must stand before the first procedure, as VB6 accepts no module-level
  // declarations after one. Each group is optional except the private fields and Class_Initialize,
  // which closes the section.
  void Declarations() {
    Line("Private m_Items As Collection");
    // Reserves the name behind m_Items, in lower case like all entries of the set, before
    // UniqueName hands out the other field names.
    names_.insert("items");
    for (int i = rng_.Between(2, 6); i > 0; --i)
      Line("Private m_" + UniqueName(Noun()) + " As " + Type());
    if (rng_.Chance(40)) Line("Private Const MODULE_NAME As String = \"" + plan_.name + "\"");
    Blank();
    if (rng_.Chance(25)) for (int i = rng_.Between(1, 2); i > 0; --i) Enumeration();
    if (rng_.Chance(20)) for (int i = rng_.Between(1, 2); i > 0; --i) Structure();
    if (rng_.Chance(10)) {
      Line("Private Type T" + UniqueName("Private" + Noun()));
      Line("    Count As Long");
      Line("End Type");
      Blank();
    }
    if (rng_.Chance(60)) {
      for (int i = rng_.Between(1, 3); i > 0; --i) Event();
      Blank();
    }
    if (rng_.Chance(50)) {
      for (int i = rng_.Between(1, 3); i > 0; --i) Variable();
      Blank();
    }
    // The field is declared without New, so the collection has to be created here before the
    // generated bodies use it.
    Line("Private Sub Class_Initialize()");
    Line("    Set m_Items = New Collection");
    Line("End Sub");
    Blank();
  }

  // Writes three to nine constants that mix explicit values, references to earlier constants and
  // members without a value, which VB6 numbers one above their predecessor.
  void Enumeration() {
    const std::string name = UniqueName(prefix_ + Noun() + "Constants");
    Line("Public Enum " + name + (rng_.Chance(20) ? "   ' values stored in the file header" : ""));
    const int count = rng_.Between(3, 9);
    std::vector<std::string> done;
    for (int i = 0; i < count; ++i) {
      std::string constant = UniqueName(prefix_ + (rng_.Chance(50) ? rng_.Pick(kColors) : rng_.Pick(kStates)));
      std::string line = "    " + constant;
      switch (rng_.Below(7)) {
        case 0: line += " = " + std::to_string(rng_.Between(-5, 200)); break;
        // The decimal digits are written behind &H and so read as hexadecimal: a draw of 3 gives
        // &H30, which is 48.
        case 1: line += " = &H" + std::to_string(rng_.Between(1, 8) * 10); break;
        case 2:
          // Refers only to constants already written. For the first constant the list is empty,
          // and it is left without a value instead.
          if (!done.empty()) line += " = " + done[rng_.Below(static_cast<uint32_t>(done.size()))] + " Or &H100";
          break;
        // Even numbers by position: the fourth constant has i = 3 and gets 6.
        case 3: line += " = " + std::to_string(i * 2) + "   ' as in the file format"; break;
        default: break;  // numbered by the counter
      }
      Line(line);
      if (rng_.Chance(10)) Line("    ' reserved");
      done.push_back(constant);
    }
    Line("End Enum");
    Blank();
  }

  // Field names come from the same set as the member names, so a field and a later member never
  // get the same name from UniqueName.
  void Structure() {
    Line("Public Type " + UniqueName(prefix_ + Noun() + "Info"));
    for (int i = rng_.Between(2, 7); i > 0; --i) {
      const std::string field = UniqueName(Noun());
      switch (rng_.Below(6)) {
        case 0: Line("    " + field + " As String * " + std::to_string(rng_.Between(8, 64))); break;
        case 1: Line("    " + field + "s(1 To " + std::to_string(rng_.Between(2, 16)) + ") As " + Type()); break;
        case 2: Line("    " + field + " As " + Type() + "   ' " + Lower(Noun()) + " of the record"); break;
        default: Line("    " + field + " As " + Type()); break;
      }
    }
    Line("End Type");
    Blank();
  }

  void Event() {
    const std::string name = UniqueName(rng_.Pick(kEvents));
    // One event in twenty has no parentheses at all. The others have them even when
    // EventParameters returns an empty string, so a reader meets both "Name" and "Name()".
    if (rng_.Chance(5)) {
      Line("Public Event " + name);
    } else {
      Line("Public Event " + name + "(" + EventParameters() + ")");
    }
    if (rng_.Chance(50)) Attribute(name, "VB_Description", Description(name));
  }

  std::string EventParameters() {
    switch (rng_.Below(4)) {
      case 0: return "";
      case 1: return "ByVal " + Noun() + " As " + Type();
      case 2: return "ByVal Key As String, ByRef Cancel As Boolean";
      default: return "ByVal Percent As Long, ByVal Message As String";
    }
  }

  void Variable() {
    const std::string name = UniqueName(Noun());
    switch (rng_.Below(6)) {
      case 0: Line("Public WithEvents " + name + " As " + plan_.name); break;
      case 1: Line("Public " + name + " As New Collection"); break;
      // Two variables share one declaration line. Only the second may get a description, and the
      // return skips the attribute lines below, which would apply to the first.
      case 2: {
        const std::string second = UniqueName(Noun());
        Line("Public " + name + " As Long, " + second + " As String");
        if (rng_.Chance(50)) Attribute(second, "VB_VarDescription", Description(second));
        return;
      }
      default: Line("Public " + name + " As " + Type()); break;
    }
    if (rng_.Chance(80)) Attribute(name, "VB_VarDescription", Description(name));
    if (rng_.Chance(10)) Attribute(name, "VB_VarUserMemId", "0");
  }

  // One parameter of a given kind; `optional` asks for an Optional one.
  std::string Parameter(bool optional) {
    // The counter runs on across calls, and its remainder by 7 is the suffix. Parameters asks for
    // at most three required and two optional parameters, so suffixes such as 5, 6, 0, 1, 2 stay
    // distinct within one list even if the same noun is drawn twice.
    const std::string name = Noun() + std::to_string(paramCounter_++ % 7);
    if (optional) {
      // The default "a, b" holds a comma inside quotes, so a reader that splits the list at every
      // comma would count one parameter too many.
      switch (rng_.Below(6)) {
        case 0: return "Optional ByVal " + name + " As Long = " + std::to_string(rng_.Between(-1, 100));
        case 1: return "Optional ByVal " + name + " As String = \"a, b\"";
        case 2: return "Optional ByVal " + name + " As Boolean = False";
        case 3: return "Optional " + name + " As Variant";
        case 4: return "Optional ByVal " + name + " As String = vbNullString";
        default: return "Optional ByRef " + name + " As Double = 0.5";
      }
    }
    // Cases 4 to 7 aside from Object are plain ByVal parameters, half of all draws; case 1 leaves
    // out the passing mode, which means ByRef in VB6, and case 2 is an array.
    switch (rng_.Below(8)) {
      case 0: return "ByRef " + name + " As " + Type();
      case 1: return name + " As " + Type();
      case 2: return "ByRef " + name + "() As " + Type();
      case 3: return "ByVal " + name + " As " + plan_.name;
      case 4: return "ByVal " + name + " As Object";
      default: return "ByVal " + name + " As " + Type();
    }
  }

  // Keeps the order VB6 demands: required parameters first, then either optional ones or a
  // ParamArray, never both.
  std::vector<std::string> Parameters() {
    std::vector<std::string> list;
    // The repeated entries are weights: of eight chances, two give no required parameter, three
    // give one, two give two and one gives three.
    const int required = rng_.Pick({0, 0, 1, 1, 1, 2, 2, 3});
    for (int i = 0; i < required; ++i) list.push_back(Parameter(false));
    // Of ten values, 0 to 2 add one or two optional parameters, 3 adds the ParamArray and the
    // other six add nothing.
    const uint32_t tail = rng_.Below(10);
    if (tail < 3) {
      for (int i = rng_.Between(1, 2); i > 0; --i) list.push_back(Parameter(true));
    } else if (tail == 3) {
      list.push_back("ParamArray Args() As Variant");
    }
    return list;
  }

  // The declaration line, continued over several lines when it is long.
  void Declaration(const std::string& head, const std::vector<std::string>& params, const std::string& tail) {
    // The length is tested first, so shorter lists use no draw and the branch below can rely on a
    // first and a last parameter.
    if (params.size() >= 3 && rng_.Chance(40)) {
      // One space more than the head, for the opening parenthesis, so continued parameters line up
      // under the first. Three parameters give three lines, and the first two end in the " _" that
      // VB6 needs to continue a statement.
      const std::string indent(head.size() + 1, ' ');
      Line(head + "(" + params[0] + ", _");
      for (size_t i = 1; i + 1 < params.size(); ++i) Line(indent + params[i] + ", _");
      Line(indent + params.back() + ")" + tail);
      return;
    }
    std::string line = head + "(";
    for (size_t i = 0; i < params.size(); ++i) line += (i ? ", " : "") + params[i];
    Line(line + ")" + tail);
  }

  void MemberAttributes(const std::string& name) {
    if (rng_.Chance(85)) Attribute(name, "VB_Description", Description(name));
    if (rng_.Chance(5)) Attribute(name, "VB_HelpID", std::to_string(1000 + rng_.Between(0, 999)));
  }

  // Writes a procedure body with an error handler. The caller sets exitKind_ first, since the Exit
  // statements must match the kind of procedure. The two limits count steps, not lines: a loop or
  // a Select Case step takes three lines, so nine steps can fill 27.
  void Body(const std::string& result, int minLines, int maxLines) {
    const std::string local = "l" + Noun();
    Line("    Dim " + local + " As " + Type());
    Line("    Dim i As Long");
    Line("    On Error GoTo Failed");
    for (int i = rng_.Between(minLines, maxLines); i > 0; --i) {
      switch (rng_.Below(7)) {
        // Here the apostrophe in a word follows the one that starts the comment; in case 2 it
        // stands inside a string literal, where it starts no comment.
        case 0: Line("    ' Don't touch the " + Lower(Noun()) + " here: it's shared."); break;
        case 1: Line("    If m_Items.Count > " + std::to_string(rng_.Between(0, 9)) + " Then " + local + " = " + std::to_string(i)); break;
        case 2: Line("    m_Items.Add \"" + Noun() + "'s " + Lower(Noun()) + "\", CStr(" + std::to_string(i) + ")"); break;
        case 3:
          Line("    For i = 1 To m_Items.Count");
          Line("        Debug.Print m_Items(i)");
          Line("    Next i");
          break;
        case 4: Line("    " + local + " = " + local + " + " + std::to_string(rng_.Between(1, 50))); break;
        case 5:
          Line("    Select Case " + local);
          Line("    Case 0: Exit " + exitKind_);
          Line("    End Select");
          break;
        default: Blank(); break;
      }
    }
    if (!result.empty()) Line("    " + result);
    // Leaves the procedure before the label, as normal flow would otherwise run into the error
    // handler.
    Line("    Exit " + exitKind_);
    Line("Failed:");
    Line("    Err.Raise Err.Number, \"" + plan_.name + "\", Err.Description");
  }

  void Function(const std::string& scope) {
    const std::string name = UniqueName(std::string(rng_.Pick(kVerbs)) + Noun());
    const std::string type = Type();
    exitKind_ = "Function";
    Declaration(scope + " Function " + name, Parameters(), " As " + type);
    // The prefix test also matches "Public Static", so those functions get attributes as well;
    // Friend and Private ones get none.
    if (scope.starts_with("Public")) MemberAttributes(name);
    Body(name + " = " + (type == "String" ? "\"\"" : "0"), 1, 9);
    Line("End Function");
    Blank();
  }

  void Sub(const std::string& scope) {
    const std::string name = UniqueName(std::string(rng_.Pick(kVerbs)) + Noun());
    exitKind_ = "Sub";
    Declaration(scope + " Sub " + name, Parameters(), "");
    if (scope == "Public") MemberAttributes(name);
    Body("", 1, 9);
    Line("End Sub");
    Blank();
  }

  // A property with its Get and, as asked, its Let or Set; `indexed` gives
  // every procedure an Index parameter first.
  void Property(bool get, const char* assign, bool indexed) {
    const std::string name = UniqueName(indexed ? Noun() + "Item" : Noun());
    // The null test has to come first, because a read-only property passes no assign keyword and a
    // std::string cannot be built from a null pointer.
    const bool object = assign && std::string(assign) == "Set";
    const std::string type = object ? plan_.name : Type();
    const std::string index = indexed ? "ByVal Index As Long" : "";
    exitKind_ = "Property";
    if (get) {
      Declaration("Public Property Get " + name, indexed ? std::vector<std::string>{index} : std::vector<std::string>{},
                  " As " + type);
      MemberAttributes(name);
      // Once a property has become the default member the flag is false, and later properties skip
      // both the attribute and the draw.
      if (defaultMember_ && rng_.Chance(30)) {
        Attribute(name, "VB_UserMemId", "0");
        defaultMember_ = false;
      }
      Body(std::string(object ? "Set " : "") + name + " = m_" + name, 0, 3);
      Line("End Property");
      Blank();
    }
    if (assign) {
      // The assigned value goes last, behind any index, because VB6 requires the Let or Set to
      // take the parameters of the Get followed by the value. Both procedures use the same type
      // for the same reason.
      std::vector<std::string> params;
      if (indexed) params.push_back(index);
      params.push_back("ByVal RHS As " + type);
      Declaration(std::string("Public Property ") + assign + " " + name, params, "");
      // With a Get the attributes were already written there; a write-only property has to carry
      // them here.
      if (!get) MemberAttributes(name);
      Body(std::string(object ? "Set " : "") + "m_" + name + " = RHS", 0, 3);
      Line("End Property");
      Blank();
    }
  }

  void Enumerator() {
    // A class can have one NewEnum. A second request writes an ordinary public function instead,
    // so each roll in Procedure still adds a member.
    if (!names_.insert("newenum").second) return Function("Public");
    exitKind_ = "Function";
    Line("Public Function NewEnum() As IUnknown");
    // The id -4 marks the enumerator that For Each asks an object for.
    Attribute("NewEnum", "VB_UserMemId", "-4");
    Attribute("NewEnum", "VB_MemberFlags", "\"40\"");
    Line("    Set NewEnum = m_Items.[_NewEnum]");
    Line("End Function");
    Blank();
  }

  // Draws one kind of procedure. The limits are cumulative percentages, so a kind's share is the
  // gap to the limit before it: Get with Let has 66 - 48 = 18 percent. Inserting a kind means
  // moving the limits after it.
  void Procedure() {
    const uint32_t roll = rng_.Below(100);
    if (roll < 26) return Function("Public");
    if (roll < 48) return Sub("Public");
    if (roll < 66) return Property(true, "Let", false);
    if (roll < 76) return Property(true, nullptr, false);
    if (roll < 80) return Property(true, "Set", false);
    if (roll < 84) return Property(true, "Let", true);
    if (roll < 86) return Property(false, "Let", false);
    if (roll < 88) return Enumerator();
    if (roll < 90) return Function("Public Static");
    if (roll < 93) return Function("Friend");
    if (roll < 97) return Sub("Private");
    return Function("Private");
  }

  const ClassPlan& plan_;
  Rng& rng_;
  int target_;
  int lines_ = 0;
  int paramCounter_ = 0;
  bool defaultMember_ = true;
  std::string prefix_;
  std::string exitKind_;
  std::set<std::string> names_;
  std::string out_;
};

// Cumulative limits again: 80 percent MultiUse, 8 PublicNotCreatable, 5 Private, 3 SingleUse and
// the remaining 4 GlobalMultiUse.
Instancing PickInstancing(Rng& rng) {
  const uint32_t roll = rng.Below(100);
  if (roll < 80) return Instancing::MultiUse;
  if (roll < 88) return Instancing::PublicNotCreatable;
  if (roll < 93) return Instancing::Private;
  if (roll < 96) return Instancing::SingleUse;
  return Instancing::GlobalMultiUse;
}

// Seeds for class i: independent of the number of classes.
uint64_t ClassSeed(uint64_t seed, int index) {
  // Neighbouring indexes give neighbouring inputs; one step of the generator spreads them into
  // unrelated seeds.
  Rng mix(seed * 0x100000001B3ull + static_cast<uint64_t>(index));
  return mix.Next();
}

// Depends on the seed and index alone, so calling it again gives the same plan. The altered seed
// starts a different sequence from the one used for the class text. The index at the end of the
// name keeps class names, and thus file names, unique when two classes draw the same nouns.
ClassPlan PlanClass(uint64_t seed, int index) {
  Rng rng(ClassSeed(seed, index) ^ 0x5DEECE66Dull);
  ClassPlan plan;
  plan.name = "C" + std::string(rng.Pick(kNouns)) + rng.Pick(kNouns) + std::to_string(index);
  plan.instancing = PickInstancing(rng);
  return plan;
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
  // Binary mode keeps the CRLF pairs as they are; text mode on Windows would add a second carriage
  // return. A failed open leaves the stream in an error state that the return value reports.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::string ProjectFile(const std::string& title, const std::vector<ClassPlan>& classes) {
  std::string s;
  auto line = [&s](const std::string& text) { s += text + "\r\n"; };
  line("Type=OleDll");
  line("Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#..\\..\\Windows\\SysWOW64\\stdole2.tlb#OLE Automation");
  // One entry per class, in index order, with a file name that must match the one WriteProject
  // gives the module.
  for (const ClassPlan& c : classes) line("Class=" + c.name + "; " + c.name + ".cls");
  line("Startup=\"(None)\"");
  line("HelpFile=\"\"");
  line("Title=\"" + title + "\"");
  line("ExeName32=\"" + title + ".dll\"");
  line("Command32=\"\"");
  line("Name=\"" + title + "\"");
  line("HelpContextID=\"0\"");
  line("CompatibleMode=\"1\"");
  line("MajorVer=1");
  line("MinorVer=0");
  line("RevisionVer=0");
  line("AutoIncrementVer=0");
  line("ServerSupportFiles=0");
  line("CompilationType=0");
  line("OptimizationType=0");
  line("FavorPentiumPro(tm)=0");
  line("Unattended=0");
  line("Retained=0");
  line("ThreadPerObject=0");
  line("MaxNumberOfThreads=1");
  line("ThreadingModel=1");
  line("");
  line("[MS Transaction Server]");
  line("AutoRefresh=1");
  return s;
}

}  // namespace

ClassModule MakeClassModule(uint64_t seed, int index, int averageLines) {
  ClassModule module;
  ClassPlan plan = PlanClass(seed, index);
  Rng rng(ClassSeed(seed, index));
  // The target varies by a fifth of the average in both directions: for 500 the spread is 100, and
  // 400 plus a draw from 0 to 200 gives 400 to 600.
  const int spread = averageLines / 5;
  const int target = averageLines - spread + static_cast<int>(rng.Below(static_cast<uint32_t>(2 * spread + 1)));
  module.text = ClassWriter(plan, index, rng, target).Build();
  module.name = plan.name;
  return module;
}

// Stops at the first failure with a message in the result and leaves the files written so far. The
// project file comes last, after the modules it lists, and its path is set only on success.
bool WriteProject(const ProjectOptions& options, ProjectResult& result) {
  std::error_code ec;
  fs::create_directories(options.folder, ec);
  if (ec) {
    result.error = "cannot create " + options.folder + ": " + ec.message();
    return false;
  }
  std::vector<ClassPlan> plans;
  plans.reserve(static_cast<size_t>(options.classes));
  for (int i = 1; i <= options.classes; ++i) {
    ClassModule module = MakeClassModule(options.seed, i, options.lines);
    // Works out the same plan that MakeClassModule used, since the module returned has no
    // instancing or plan to take over.
    plans.push_back(PlanClass(options.seed, i));
    // Adds to the value the caller passed in, so each call needs a fresh result.
    result.classBytes += module.text.size();
    const fs::path path = fs::path(options.folder) / (module.name + ".cls");
    if (!WriteFile(path, module.text)) {
      result.error = "cannot write " + path.string();
      return false;
    }
  }
  const fs::path project = fs::path(options.folder) / (options.title + ".vbp");
  if (!WriteFile(project, ProjectFile(options.title, plans))) {
    result.error = "cannot write " + project.string();
    return false;
  }
  result.projectFile = project.string();
  return true;
}

}  // namespace synthetic
