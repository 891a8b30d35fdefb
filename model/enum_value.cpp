/*
 * Works out the 32-bit value of a VB constant expression and numbers the constants of an
 * enumeration. NumberConstants splits each line at its first equals sign and hands the value text
 * to Evaluate, which runs a Parser over it. Names in the text go back through a lookup that tries
 * the constants already numbered, then the caller's own lookup. Failure is an empty optional that
 * travels up to the caller. Lines must come in their written order, since a constant can build on
 * those before it.
 */
#include "model/enum_value.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

#include "components/text.h"
#include "model/vb_types.h"

namespace quorvex {

namespace enum_value {
namespace {

// Held in 64 bits so that a result can be formed first and checked against the range of a Long
// afterwards.
constexpr int64_t kLongMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kLongMax = std::numeric_limits<int32_t>::max();

bool FitsLong(int64_t v) { return v >= kLongMin && v <= kLongMax; }

// A value on the way: a whole number (always inside 32 bits) or a Double.
struct Num {
  // Selects the field that counts, d when true and i when false.
  bool is_double = false;
  int64_t i = 0;
  double d = 0;
};

using Result = std::optional<Num>;

// Whole-number results are built here, which keeps i inside 32 bits: 2147483647 + 1 fails instead
// of wrapping.
Result Integer(int64_t v) {
  if (!FitsLong(v)) return std::nullopt;
  return Num{false, v, 0};
}

// Infinity and NaN become failure, as for 0 ^ -1 or (-1) ^ 0.5.
Result Real(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  return Num{true, 0, v};
}

double AsDouble(const Num& n) { return n.is_double ? n.d : static_cast<double>(n.i); }

// A Double stored in a Long: nearest whole number, halves to even; nullopt
// outside 32 bits. Done by hand so that no floating-point mode matters.
std::optional<int64_t> AsLong(const Num& n) {
  if (!n.is_double) return n.i;
  // Checked before the cast, which is undefined for a double that int64_t cannot hold. The bounds
  // are one wider than a Long because -2147483648.4 still rounds into it.
  if (!(n.d > static_cast<double>(kLongMin) - 1.0 && n.d < static_cast<double>(kLongMax) + 1.0))
    return std::nullopt;
  double floor = std::floor(n.d);
  double rest = n.d - floor;
  auto whole = static_cast<int64_t>(floor);
  // 2.5 has floor 2 and stays 2, 3.5 has floor 3 and becomes 4, -1.5 has floor -2 and stays -2.
  if (rest > 0.5 || (rest == 0.5 && whole % 2 != 0)) ++whole;
  // 2147483647.5 passes the first check but rounds up to 2147483648, hence the second one.
  if (!FitsLong(whole)) return std::nullopt;
  return whole;
}

// Letters of an operator word, ASCII letter case ignored.
bool IsWord(std::string_view s, std::string_view word) {
  if (s.size() != word.size()) return false;
  for (size_t k = 0; k < s.size(); ++k) {
    char a = s[k], b = word[k];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Bytes from 0x80 up count as letters, so a name with accented letters is not cut in the middle.
bool IsNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }

int DigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Above both bases in use, so the digit loop in Based stops.
  return 99;
}

// Recursive descent over the text, one level per VB precedence step, from
// the loosest: Xor, Or, And, Not, comparisons, + -, Mod, \, * /, unary - +, ^.
class Parser {
 public:
  // Neither the text nor the lookup is copied; both must outlive the parser.
  Parser(std::string_view text, const NameLookup& lookup) : s_(text), lookup_(lookup) {}

  Result Parse() {
    Result r = Xor();
    SkipBlanks();
    // Text left over after a complete expression, as in "1 2", makes the whole text invalid.
    if (pos_ != s_.size()) return std::nullopt;
    return r;
  }

 private:
  // Counts one level of nesting while it lives; Deep() says the limit is hit.
  struct Level {
    explicit Level(int& depth) : depth_(depth) { ++depth_; }
    ~Level() { --depth_; }
    int& depth_;
  };
  // Bounds the recursion, so long runs of Not, signs or parentheses end in nullopt and not in a
  // stack overflow. One pair of parentheses costs three levels, held by Not, Unary and Primary.
  bool Deep() const { return depth_ > kMaxDepth; }

  void SkipBlanks() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
  }

  // True (and consumed) when the punctuation `c` comes next.
  bool Take(char c) {
    SkipBlanks();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  // True (and consumed) when the operator word `word` comes next as a whole word.
  bool TakeWord(std::string_view word) {
    // The whole run of name characters is compared, so "Order" is not taken for Or. Without a
    // match only blanks are consumed.
    SkipBlanks();
    size_t end = pos_;
    while (end < s_.size() && IsNameChar(s_[end])) ++end;
    if (end == pos_ || !IsWord(s_.substr(pos_, end - pos_), word)) return false;
    pos_ = end;
    return true;
  }

  // Reads operands one precedence step tighter through next and folds them from the left: 17 Mod
  // 10 Mod 4 is 7 Mod 4 = 3. When apply fails, left is empty and the loop ends.
  template <class Next, class Apply>
  Result LeftToRight(std::string_view word, Next next, Apply apply) {
    Result left = (this->*next)();
    while (left && TakeWord(word)) {
      Result right = (this->*next)();
      if (!right) return std::nullopt;
      left = apply(*left, *right);
    }
    return left;
  }

  // Operands are rounded to Long first, so 2.5 And 3 is 2 And 3 = 2. An op of 0 is And, 1 is Or,
  // and Xor takes the rest.
  static Result Bitwise(const Num& a, const Num& b, int op) {
    auto x = AsLong(a), y = AsLong(b);
    if (!x || !y) return std::nullopt;
    if (op == 0) return Integer(*x & *y);
    if (op == 1) return Integer(*x | *y);
    return Integer(*x ^ *y);
  }

  // The loosest step, and so the entry point for a whole text and for the inside of parentheses.
  Result Xor() {
    return LeftToRight("Xor", &Parser::Or, [](const Num& a, const Num& b) { return Bitwise(a, b, 2); });
  }
  Result Or() {
    return LeftToRight("Or", &Parser::And, [](const Num& a, const Num& b) { return Bitwise(a, b, 1); });
  }
  Result And() {
    return LeftToRight("And", &Parser::Not, [](const Num& a, const Num& b) { return Bitwise(a, b, 0); });
  }

  Result Not() {
    Level level(depth_);
    if (Deep()) return std::nullopt;
    if (!TakeWord("Not")) return Compare();
    Result r = Not();
    if (!r) return std::nullopt;
    auto x = AsLong(*r);
    if (!x) return std::nullopt;
    // Flips the bits: Not 0 is -1, but Not 1 is -2, which is still not zero.
    return Integer(~*x);
  }

  // = <> < > <= >=, left to right; True is -1, False 0.
  Result Compare() {
    Result left = Add();
    while (left) {
      SkipBlanks();
      std::string_view rest = s_.substr(pos_);
      std::string_view op;
      // Longer operators come first; otherwise "<=" would match as "<" and leave "=" where an
      // operand is expected.
      for (std::string_view candidate : {"<>", "<=", ">=", "=", "<", ">"})
        if (rest.starts_with(candidate)) {
          op = candidate;
          break;
        }
      if (op.empty()) break;
      pos_ += op.size();
      Result right = Add();
      if (!right) return std::nullopt;
      // A double holds 32-bit whole numbers exactly, so one comparison serves both kinds.
      double x = AsDouble(*left), y = AsDouble(*right);
      bool r = op == "=" ? x == y : op == "<>" ? x != y : op == "<" ? x < y : op == ">" ? x > y : op == "<=" ? x <= y : x >= y;
      // The result becomes the left side of the next comparison: 3 > 2 > 1 is -1 > 1, which is 0.
      left = Integer(r ? -1 : 0);
    }
    return left;
  }

  // One Double operand makes the result a Double, which may exceed 32 bits on the way; two whole
  // numbers must give one that fits.
  static Result Arith(const Num& a, const Num& b, char op) {
    if (a.is_double || b.is_double) {
      double x = AsDouble(a), y = AsDouble(b);
      return Real(op == '+' ? x + y : op == '-' ? x - y : x * y);
    }
    // Both inside 32 bits, so no 64-bit operation can overflow.
    return Integer(op == '+' ? a.i + b.i : op == '-' ? a.i - b.i : a.i * b.i);
  }

  Result Add() {
    Result left = Mod();
    while (left) {
      char op;
      if (Take('+')) op = '+';
      else if (Take('-')) op = '-';
      else break;
      Result right = Mod();
      if (!right) return std::nullopt;
      left = Arith(*left, *right, op);
    }
    return left;
  }

  static Result Divide(const Num& a, const Num& b, bool remainder) {
    auto x = AsLong(a), y = AsLong(b);
    if (!x || !y || *y == 0) return std::nullopt;
    return Integer(remainder ? *x % *y : *x / *y);
  }

  Result Mod() {
    return LeftToRight("Mod", &Parser::IntDiv, [](const Num& a, const Num& b) { return Divide(a, b, true); });
  }

  Result IntDiv() {
    Result left = Mul();
    while (left && Take('\\')) {
      Result right = Mul();
      if (!right) return std::nullopt;
      left = Divide(*left, *right, false);
    }
    return left;
  }

  Result Mul() {
    Result left = Unary();
    while (left) {
      char op;
      if (Take('*')) op = '*';
      else if (Take('/')) op = '/';
      else break;
      Result right = Unary();
      if (!right) return std::nullopt;
      if (op == '*') {
        left = Arith(*left, *right, '*');
      } else {
        double y = AsDouble(*right);
        if (y == 0) return std::nullopt;
        // Division gives a Double even for whole operands; 7 / 2 stays 3.5 until something needs a
        // Long.
        left = Real(AsDouble(*left) / y);
      }
    }
    return left;
  }

  static Result Negate(const Num& n) {
    if (n.is_double) return Real(-n.d);
    // Fails for -2147483648, whose positive counterpart does not fit a Long.
    return Integer(-n.i);
  }

  // Unary - and + bind looser than ^: -2 ^ 2 is -4.
  Result Unary() {
    Level level(depth_);
    if (Deep()) return std::nullopt;
    if (Take('-')) {
      Result r = Unary();
      return r ? Negate(*r) : std::nullopt;
    }
    if (Take('+')) return Unary();
    return Power();
  }

  Result Power() {
    Result left = Primary();
    while (left && Take('^')) {
      Result right = Exponent();
      if (!right) return std::nullopt;
      // Folds from the left, so 2 ^ 3 ^ 2 is 8 ^ 2 = 64.
      left = Real(std::pow(AsDouble(*left), AsDouble(*right)));
    }
    return left;
  }

  // The right side of ^ may carry its own sign: 2 ^ -1 is 0.5.
  Result Exponent() {
    Level level(depth_);
    if (Deep()) return std::nullopt;
    if (Take('-')) {
      Result r = Exponent();
      return r ? Negate(*r) : std::nullopt;
    }
    if (Take('+')) return Exponent();
    // Stops short of Power, so that a further ^ is handled by the loop there.
    return Primary();
  }

  Result Primary() {
    SkipBlanks();
    if (pos_ >= s_.size()) return std::nullopt;
    char c = s_[pos_];
    if (c == '(') {
      Level level(depth_);
      if (Deep()) return std::nullopt;
      ++pos_;
      Result r = Xor();
      if (!r || !Take(')')) return std::nullopt;
      return r;
    }
    if (c == '&') return Based();
    if (IsDigit(c) || (c == '.' && pos_ + 1 < s_.size() && IsDigit(s_[pos_ + 1]))) return Decimal();
    if (c == '[') return Bracketed();
    if (IsNameStart(c)) return Name();
    return std::nullopt;
  }

  // &H and &O literals. Without a suffix a value up to &HFFFF is an Integer,
  // whose top bit is its sign; "&" makes it a Long; "%" insists on Integer.
  Result Based() {
    ++pos_;  // the "&"
    if (pos_ >= s_.size()) return std::nullopt;
    int base;
    if (s_[pos_] == 'H' || s_[pos_] == 'h') base = 16;
    else if (s_[pos_] == 'O' || s_[pos_] == 'o') base = 8;
    else return std::nullopt;
    ++pos_;
    uint64_t value = 0;
    size_t digits = 0;
    while (pos_ < s_.size() && DigitValue(s_[pos_]) < base) {
      value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(DigitValue(s_[pos_]));
      // Tested at each digit, so value cannot overflow 64 bits however long the literal is.
      if (value > 0xFFFFFFFFull) return std::nullopt;  // VB: overflow
      ++pos_;
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    bool as_long = value > 0xFFFF;
    if (pos_ < s_.size() && s_[pos_] == '&') {
      as_long = true;
      ++pos_;
    } else if (pos_ < s_.size() && s_[pos_] == '%') {
      if (as_long) return std::nullopt;
      ++pos_;
    }
    // A letter or digit directly behind spoils the literal, such as the 8 in &O78.
    if (pos_ < s_.size() && IsNameChar(s_[pos_])) return std::nullopt;
    auto v = static_cast<int64_t>(value);
    if (as_long) return Integer(v >= 0x80000000LL ? v - 0x100000000LL : v);
    // &H8000 gives 32768 - 65536 = -32768, whereas &H8000& returned above as 32768.
    return Integer(v >= 0x8000 ? v - 0x10000 : v);
  }

  // Decimal literals: whole numbers that fit 32 bits are whole, anything
  // larger, with a fraction or an exponent, or with ! # @ is a Double.
  Result Decimal() {
    size_t start = pos_;
    bool real = false;
    while (pos_ < s_.size() && IsDigit(s_[pos_])) ++pos_;
    if (pos_ < s_.size() && s_[pos_] == '.') {
      real = true;
      ++pos_;
      while (pos_ < s_.size() && IsDigit(s_[pos_])) ++pos_;
    }
    if (pos_ < s_.size() && (s_[pos_] == 'E' || s_[pos_] == 'e')) {
      size_t at = pos_ + 1;
      if (at < s_.size() && (s_[at] == '+' || s_[at] == '-')) ++at;
      if (at >= s_.size() || !IsDigit(s_[at])) return std::nullopt;
      while (at < s_.size() && IsDigit(s_[at])) ++at;
      real = true;
      pos_ = at;
    }
    std::string_view literal = s_.substr(start, pos_ - start);
    char suffix = pos_ < s_.size() ? s_[pos_] : '\0';
    if (suffix == '%' || suffix == '&' || suffix == '!' || suffix == '#' || suffix == '@') ++pos_;
    else suffix = '\0';
    if (pos_ < s_.size() && IsNameChar(s_[pos_])) return std::nullopt;

    double d = 0;
    auto [end, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), d);
    if (ec != std::errc() || end != literal.data() + literal.size()) return std::nullopt;
    if (suffix == '!' || suffix == '#' || suffix == '@') return Real(d);
    // 2147483648 is too large and becomes a Double. That is how -2147483648 works: the Double is
    // negated and then fits a Long.
    bool whole = !real && d <= static_cast<double>(kLongMax);
    if (suffix == '%' && !(whole && d <= 32767)) return std::nullopt;
    if (suffix == '&' && !whole) return std::nullopt;
    if (!whole) return Real(d);
    int64_t v = 0;
    std::from_chars(literal.data(), literal.data() + literal.size(), v);
    return Integer(v);
  }

  Result Bracketed() {
    size_t close = s_.find(']', pos_ + 1);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view name = s_.substr(pos_ + 1, close - pos_ - 1);
    pos_ = close + 1;
    // Brackets skip the checks in Name, so [Not] or [True] is looked up as an ordinary name.
    return Lookup(name);
  }

  Result Name() {
    size_t start = pos_;
    while (pos_ < s_.size() && IsNameChar(s_[pos_])) ++pos_;
    // "EnumName.Constant" is looked up whole.
    if (pos_ + 1 < s_.size() && s_[pos_] == '.' && IsNameStart(s_[pos_ + 1])) {
      ++pos_;
      while (pos_ < s_.size() && IsNameChar(s_[pos_])) ++pos_;
      return Lookup(s_.substr(start, pos_ - start));
    }
    std::string_view name = s_.substr(start, pos_ - start);
    if (IsWord(name, "True")) return Integer(-1);
    if (IsWord(name, "False")) return Integer(0);
    // An operator word cannot stand where a value is wanted.
    for (std::string_view word : {"Not", "And", "Or", "Xor", "Mod"})
      if (IsWord(name, word)) return std::nullopt;
    return Lookup(name);
  }

  Result Lookup(std::string_view name) {
    // Without a lookup, a text that uses a name has no value.
    if (name.empty() || !lookup_) return std::nullopt;
    std::optional<int32_t> v = lookup_(name);
    if (!v) return std::nullopt;
    return Integer(*v);
  }

  std::string_view s_;
  const NameLookup& lookup_;
  size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace

// The whole text must be one expression, and empty text fails. Rounding to Long comes last, so 5 /
// 2 gives 2.
std::optional<int32_t> Evaluate(std::string_view text, const NameLookup& lookup) {
  try {
    Parser parser(text, lookup);
    Result r = parser.Parse();
    if (!r) return std::nullopt;
    auto v = AsLong(*r);
    if (!v) return std::nullopt;
    return static_cast<int32_t>(*v);
  } catch (...) {
    // An exception from the lookup ends here too, so callers meet a single kind of failure.
    return std::nullopt;
  }
}

// Only the first equals sign splits: "A = B = 1" names A and leaves the comparison "B = 1" as its
// value. "A =" counts as having a value, but its empty text cannot be evaluated.
ConstantParts SplitConstant(std::string_view line) {
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return {text::Trim(line), {}, false};
  return {text::Trim(line.substr(0, eq)), text::Trim(line.substr(eq + 1)), true};
}

namespace {

// The constants of one enumeration numbered so far, found by name (letter
// case ignored). The index by folded name is built only when a value text
// names a constant, so plain enumerations pay nothing for it.
class EarlierConstants {
 public:
  explicit EarlierConstants(const std::vector<NumberedConstant>& done) : done_(done) {}

  // The outer optional says whether the name belongs to this enumeration, the inner one whether
  // its value is known. An earlier constant of unknown value thus still hides an outer one of the
  // same name.
  std::optional<std::optional<int32_t>> Find(std::string_view name) {
    // Catches up with the constants added since the last call; when a name occurs twice, the later
    // one wins.
    for (; indexed_ < done_.size(); ++indexed_) index_[text::Fold(vb_types::BareName(done_[indexed_].parts.name))] = indexed_;
    auto it = index_.find(text::Fold(name));
    if (it == index_.end()) return std::nullopt;
    const NumberedConstant& c = done_[it->second];
    return c.known ? std::optional<int32_t>(c.value) : std::nullopt;
  }

 private:
  // Grows while this object lives, which is why the index stores positions and not pointers.
  const std::vector<NumberedConstant>& done_;
  std::unordered_map<std::string, size_t> index_;
  size_t indexed_ = 0;
};

}  // namespace

std::vector<NumberedConstant> NumberConstants(const std::vector<std::string_view>& lines, const NameLookup& outer) {
  std::vector<NumberedConstant> done;
  done.reserve(lines.size());
  EarlierConstants earlier(done);
  // An earlier constant of the enumeration hides any other of its name.
  const NameLookup lookup = [&](std::string_view name) -> std::optional<int32_t> {
    if (auto found = earlier.Find(name)) return *found;
    return outer ? outer(name) : std::nullopt;
  };
  // Has 64 bits so that one past 2147483647 can be held and recognised as too large.
  int64_t counter = 0;
  bool counterKnown = true;
  for (std::string_view line : lines) {
    NumberedConstant c;
    c.parts = SplitConstant(line);
    std::optional<int32_t> value;
    if (c.parts.has_value) {
      // The constant is not in done yet, so its own name in its value text can only mean an
      // earlier or outer one.
      value = Evaluate(c.parts.value_text, lookup);
      c.known = value.has_value();
    } else {
      if (counter <= kLongMax) value = static_cast<int32_t>(counter);
      c.known = counterKnown && value.has_value();
    }
    // An unknown value is stored as 0, so known must be asked before value is used.
    c.value = value.value_or(0);
    // Counting goes on after an unknown value, but the constants stay unknown until a value text
    // can be worked out again. If A fails, a plain B is unknown too; C = 5 and a plain D after it
    // are known as 5 and 6.
    counter = static_cast<int64_t>(c.value) + 1;
    counterKnown = c.known;
    done.push_back(c);
  }
  return done;
}

}  // namespace enum_value

}  // namespace quorvex
