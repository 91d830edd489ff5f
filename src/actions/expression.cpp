/*
 * Evaluates arithmetic expressions written with the publication's decimal separator. Normalise
 * upper-cases the text and maps the separator to '.', the lexer turns it into tokens, and Run
 * drives a table-based shift-reduce parser that computes values as it reduces. A syntax error
 * stops parsing at once. A math error (division by zero, a bad function argument, a non-finite
 * result) only stops computing, so the rest is still checked for syntax. The public entry points
 * wrap EvaluateWith and differ in how they report the status; WholeNumberArithmetic is a separate
 * exact path for whole numbers given as text.
 */
#include "actions/expression.h"

#include <charconv>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "common/codepage.h"
#include "common/number_format.h"

namespace folio {
namespace {

// ---- Tokens ----------------------------------------------------------------

enum Token : int {
  // These values index the columns of the action table; 8 is unused, kTokenCount sizes the table,
  // and '&' lexes as kModulo.
  kPlus = 0,
  kMinus = 1,
  kTimes = 2,
  kDivide = 3,
  kPower = 4,
  kOpen = 5,
  kClose = 6,
  kNumber = 7,
  kFunction = 9,
  kEnd = 10,
  kError = 11,
  kModulo = 12,
  kTokenCount = 13,
};

enum Function : int {
  kAbs = 1, kAtan, kCos, kExp, kLn, kRound, kSin, kSqrt, kSqr, kTrunc, kFrac,
};

// Tried in this order at the current position; each one that matches is
// consumed and the last match names the function ("SQRT" before "SQR").
constexpr std::string_view kFunctionNames[] = {
    "ABS", "ATAN", "COS", "EXP", "LN", "ROUND", "SIN", "SQRT", "SQR", "TRUNC", "FRAC",
};

struct Lexer {
  const char* s;
  size_t n;
  size_t pos = 0;

  int token = kEnd;
  int function = 0;
  long double number = 0;
  bool number_ok = true;

  bool IsDigit(size_t i) const { return i < n && s[i] >= '0' && s[i] <= '9'; }

  // Only spaces are skipped, so a tab gives kError. Letters match in upper case only, which works
  // because Normalise upper-cases the input first.
  void Next() {
    while (pos < n && s[pos] == ' ') ++pos;
    if (pos >= n) {
      token = kEnd;
      return;
    }
    char c = s[pos];
    switch (c) {
      case '+': token = kPlus; ++pos; return;
      case '-': token = kMinus; ++pos; return;
      case '*': token = kTimes; ++pos; return;
      case '/': token = kDivide; ++pos; return;
      case '^': token = kPower; ++pos; return;
      case '(': token = kOpen; ++pos; return;
      case ')': token = kClose; ++pos; return;
      case '&': token = kModulo; ++pos; return;
      default: break;
    }
    if ((c >= '0' && c <= '9') || (c == '.' && IsDigit(pos + 1))) {
      ReadNumber();
      return;
    }
    // A letter that begins no function name, such as the X in "2X", gives kError rather than being
    // skipped.
    if (c >= 'A' && c <= 'Z') {
      function = 0;
      for (int i = 0; i < static_cast<int>(std::size(kFunctionNames)); ++i) {
        std::string_view name = kFunctionNames[i];
        if (n - pos >= name.size() && std::memcmp(s + pos, name.data(), name.size()) == 0) {
          pos += name.size();
          function = i + 1;
        }
      }
      token = function ? kFunction : kError;
      return;
    }
    token = kError;
  }

  // Reads digits, an optional fraction, and an optional exponent after 'E' with a sign and at most
  // four digits. A fifth exponent digit is left as a new number token, which cannot follow a
  // number and is rejected. A failed conversion only clears number_ok, which Run turns into a math
  // error.
  void ReadNumber() {
    size_t start = pos;
    while (IsDigit(pos)) ++pos;
    if (pos < n && s[pos] == '.') {
      ++pos;
      while (IsDigit(pos)) ++pos;
    }
    if (pos < n && s[pos] == 'E') {
      ++pos;
      if (pos < n && (s[pos] == '+' || s[pos] == '-')) ++pos;
      for (int k = 0; k < 4 && IsDigit(pos); ++k) ++pos;
    }
    token = kNumber;
    // A leading "." reads as "0."; the conversion accepts it as it is.
    number_ok = TryStrToFloat(std::string_view(s + start, pos - start), &number, '.');
  }
};

// ---- Parser tables -----------------------------------------------------------

constexpr int kStates = 32;

// Encoded action: 0 error, 1..99 shift to state (a - 1), 100+r reduce rule r,
// 255 accept.
constexpr uint8_t kErr = 0, kAccept = 255;
constexpr uint8_t Shift(int state) { return static_cast<uint8_t>(state + 1); }
constexpr uint8_t Reduce(int rule) { return static_cast<uint8_t>(100 + rule); }

struct Tables {
  uint8_t action[kStates][kTokenCount]{};
};

// Grammar behind these tables, by rule number: 1 E->E+T, 2 E->E-T, 3 E->T, 4 T->T*F, 5 T->T/F, 32
// T->T&F, 6 T->F, 7 F->P^F, 8 F->P, 9 P->-U, 10 P->U, 12 U->A, 14 A->(E), 15 A->number, 16
// A->function(E).
constexpr Tables BuildTables() {
  Tables t{};
  auto all = [&t](int state, uint8_t a) {
    for (int k = 0; k < kTokenCount; ++k) t.action[state][k] = a;
  };
  // An operand may start in these states, and only here does '-' begin a unary minus. State 5,
  // after that minus, takes no second '-', so "--2" is a syntax error while "2*-3" and "2^-2"
  // parse.
  for (int st : {0, 9, 12, 13, 14, 15, 16, 20, 30}) {
    t.action[st][kNumber] = Shift(10);
    t.action[st][kFunction] = Shift(11);
    t.action[st][kMinus] = Shift(5);
    t.action[st][kOpen] = Shift(9);
  }
  t.action[1][kEnd] = kAccept;
  t.action[1][kPlus] = Shift(12);
  t.action[1][kMinus] = Shift(13);
  // These states hold a complete T. Every lookahead reduces except *, / and &, which extend the
  // term and so bind tighter than + and -.
  for (auto [st, rule] : {std::pair{2, 3}, std::pair{21, 1}, std::pair{22, 2}}) {
    all(st, Reduce(rule));
    t.action[st][kTimes] = Shift(14);
    t.action[st][kDivide] = Shift(15);
    t.action[st][kModulo] = Shift(30);
  }
  all(3, Reduce(6));
  all(4, Reduce(8));
  // After a P, '^' shifts, so the P becomes the base. Because rule 7 is F->P^F, 2^3^2 groups as
  // 2^(3^2).
  t.action[4][kPower] = Shift(16);
  t.action[5][kNumber] = Shift(10);
  t.action[5][kFunction] = Shift(11);
  t.action[5][kOpen] = Shift(9);
  all(6, Reduce(10));
  all(8, Reduce(12));
  all(10, Reduce(15));
  // A function name must be followed by '('; anything else is a syntax error.
  t.action[11][kOpen] = Shift(20);
  all(17, Reduce(9));
  t.action[19][kPlus] = Shift(12);
  t.action[19][kMinus] = Shift(13);
  t.action[19][kClose] = Shift(27);
  all(23, Reduce(4));
  all(24, Reduce(5));
  all(25, Reduce(7));
  all(31, Reduce(32));
  all(27, Reduce(14));
  t.action[28][kPlus] = Shift(12);
  t.action[28][kMinus] = Shift(13);
  t.action[28][kClose] = Shift(29);
  all(29, Reduce(16));
  return t;
}

constexpr Tables kTables = BuildTables();

enum Symbol { kE, kT, kF, kP, kU, kA };

// State after reducing to `symbol` on top of `state`; -1 when undefined.
constexpr int Goto(int state, Symbol symbol) {
  const bool operand = state == 0 || state == 9 || (state >= 12 && state <= 16) ||
                       state == 20 || state == 30;
  switch (symbol) {
    case kE:
      return state == 0 ? 1 : state == 9 ? 19 : state == 20 ? 28 : -1;
    case kT:
      if (state == 0 || state == 9 || state == 20) return 2;
      return state == 12 ? 21 : state == 13 ? 22 : -1;
    case kF:
      if (state == 0 || state == 9 || state == 12 || state == 13 || state == 20) return 3;
      return state == 14 ? 23 : state == 15 ? 24 : state == 16 ? 25 : state == 30 ? 31 : -1;
    case kP:
      return operand ? 4 : -1;
    case kU:
      return operand ? 6 : state == 5 ? 17 : -1;
    case kA:
      return operand || state == 5 ? 8 : -1;
  }
  return -1;
}

struct GotoTable {
  int8_t next[kStates][6]{};
};

constexpr GotoTable BuildGotoTable() {
  GotoTable t{};
  for (int st = 0; st < kStates; ++st) {
    for (int sym = kE; sym <= kA; ++sym) t.next[st][sym] = static_cast<int8_t>(Goto(st, Symbol(sym)));
  }
  return t;
}

constexpr GotoTable kGotoTable = BuildGotoTable();

struct RuleInfo {
  Symbol lhs;
  int length;
};

// Gives the left side and right-side length of each rule. Unlisted numbers get length 0; every
// rule the tables reduce is listed.
constexpr RuleInfo RuleOfSlow(int rule) {
  switch (rule) {
    case 1: case 2: return {kE, 3};
    case 3: return {kE, 1};
    case 4: case 5: case 32: return {kT, 3};
    case 6: return {kT, 1};
    case 7: return {kF, 3};
    case 8: return {kF, 1};
    case 9: return {kP, 2};
    case 10: return {kP, 1};
    case 12: return {kU, 1};
    case 14: return {kA, 3};
    case 15: return {kA, 1};
    case 16: return {kA, 4};
  }
  return {kE, 0};
}

struct RuleTable {
  RuleInfo rule[33]{};
};

constexpr RuleTable BuildRuleTable() {
  RuleTable t{};
  for (int r = 0; r <= 32; ++r) t.rule[r] = RuleOfSlow(r);
  return t;
}

constexpr RuleTable kRuleTable = BuildRuleTable();

// Run reports deeper nesting, such as many opening brackets in a row, as a syntax error.
constexpr int kMaxStack = 20;

struct Entry {
  int state;
  int function;
  long double value;
};

// Restores the floating-point rounding mode on scope exit.
class RoundToNearest {
 public:
  // Run holds one of these, so library math and the number conversion round to nearest whatever
  // mode the caller had set.
  RoundToNearest() : saved_(std::fegetround()) {
    if (saved_ != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  }
  ~RoundToNearest() {
    if (saved_ != FE_TONEAREST) std::fesetround(saved_);
  }

 private:
  int saved_;
};

// LN needs x > 0, written so that NaN also fails, and SQRT needs x >= 0. These failures and an
// unknown function number fall through, set the math error and return 0.
long double ApplyFunction(int function, long double x, bool* math_error) {
  switch (function) {
    case kAbs: return std::fabs(x);
    case kAtan: return std::atan(x);
    case kCos: return std::cos(x);
    case kExp: return std::exp(x);
    case kLn:
      if (!(x > 0)) break;
      return std::log(x);
    case kRound: return RoundHalfEven(x);
    case kSin: return std::sin(x);
    case kSqrt:
      if (x < 0) break;
      return std::sqrt(x);
    case kSqr: return x * x;
    case kTrunc: return std::trunc(x);
    case kFrac: return x - std::trunc(x);
  }
  *math_error = true;
  return 0;
}

long double Compute(int rule, const Entry* rhs, bool* math_error) {
  switch (rule) {
    case 1: return rhs[0].value + rhs[2].value;
    case 2: return rhs[0].value - rhs[2].value;
    case 4: return rhs[0].value * rhs[2].value;
    case 5:
      // Division by zero is a math error rather than an infinity.
      if (rhs[2].value == 0) break;
      return rhs[0].value / rhs[2].value;
    // Modulo truncates both sides to 64-bit integers and uses C++ %, so the sign follows the left
    // side: 7.9 & 3 gives 7 % 3 = 1, and -7 & 3 gives -1.
    case 32: {
      int64_t a, b;
      if (!TruncToInt64(rhs[0].value, &a) || !TruncToInt64(rhs[2].value, &b)) break;
      if (b == 0) break;
      if (b == -1) {
        // The remainder is 0; avoids the trap on the smallest value.
        if (a == INT64_MIN) break;
        return 0;
      }
      return static_cast<long double>(a % b);
    }
    case 7: {
      long double base = rhs[0].value;
      // The power is computed as exp(y * ln base), so the base must be positive. 0^2 is a math
      // error, and so is -2^2, which parses as (-2)^2.
      if (!(base > 0)) break;
      return std::exp(rhs[2].value * std::log(base));
    }
    case 9: return -rhs[1].value;
    case 14: return rhs[1].value;
    case 16: return ApplyFunction(rhs[0].function, rhs[2].value, math_error);
  }
  *math_error = true;
  return 0;
}

// Parses and computes; `text` is already upper-cased with "." as separator.
EvalStatus Run(std::string_view text, long double* result) {
  RoundToNearest rounding;
  Lexer lex{text.data(), text.size()};
  Entry stack[kMaxStack];
  int top = 0;
  stack[0] = {0, 0, 0};
  bool math_error = false;

  lex.Next();
  for (;;) {
    int state = stack[top].state;
    uint8_t a = kTables.action[state][lex.token];
    if (a == kErr) return EvalStatus::kSyntaxError;
    if (a == kAccept) break;
    if (a < 100) {
      // Shifting past the end of the stack is reported as a syntax error.
      if (top + 1 >= kMaxStack) return EvalStatus::kSyntaxError;
      Entry e{a - 1, 0, 0};
      // A number whose conversion failed still shifts so that parsing goes on, but it marks the
      // math error.
      if (lex.token == kNumber) {
        if (lex.number_ok) e.value = lex.number;
        else math_error = true;
      } else if (lex.token == kFunction) {
        e.function = lex.function;
      }
      stack[++top] = e;
      lex.Next();
      continue;
    }
    int rule = a - 100;
    const RuleInfo& info = kRuleTable.rule[rule];
    if (info.length == 1) {
      // A unit rule keeps the value; only the state changes.
      int next = kGotoTable.next[stack[top - 1].state][info.lhs];
      if (next < 0) return EvalStatus::kSyntaxError;
      stack[top].state = next;
      continue;
    }
    // rhs points at the rule's first entry. For rule 16, FUNC ( E ), rhs[0] holds the function
    // number and rhs[2] the argument's value.
    const Entry* rhs = &stack[top - info.length + 1];
    long double v = 0;
    // Once a math error is set, reductions still run with value 0, so a later syntax error is
    // still found and wins: "1/0+" reports a syntax error, while "1/0+1" reports a math error.
    if (!math_error) {
      v = Compute(rule, rhs, &math_error);
      // Overflow to infinity, or a NaN, is a math error; EXP(100000) is one example.
      if (!math_error && !std::isfinite(v)) {
        math_error = true;
        v = 0;
      }
    }
    top -= info.length;
    int next = kGotoTable.next[stack[top].state][info.lhs];
    if (next < 0) return EvalStatus::kSyntaxError;
    stack[++top] = {next, 0, v};
  }
  if (math_error) return EvalStatus::kMathError;
  *result = stack[top].value;
  return EvalStatus::kOk;
}

// Upper-cases, puts "0" before a leading "+" and makes "." the separator.
void Normalise(std::string_view expression, char sep, std::string* out) {
  const CodePage& cp = CurrentCodePage();
  out->clear();
  out->reserve(expression.size() + 1);
  if (!expression.empty() && expression[0] == '+') out->push_back('0');
  for (char c : expression) {
    if (c == sep) c = '.';
    out->push_back(static_cast<char>(cp.Upper(static_cast<unsigned char>(c))));
  }
}

std::string FormatResult(long double value, int decimals, char sep) {
  // Avoid writing "-0".
  if (value == 0) value = 0;
  // A negative decimals count selects general formatting, which TryEvaluate always uses.
  return decimals < 0 ? FormatGeneral(value, sep) : FormatFixed(value, decimals, sep);
}

EvalStatus EvaluateWith(std::string_view expression, char sep, long double* value) {
  // One buffer per thread is reused between calls.
  thread_local std::string buffer;
  Normalise(expression, sep, &buffer);
  long double v = 0;
  EvalStatus status = Run(buffer, &v);
  if (buffer.capacity() > (1u << 16)) std::string().swap(buffer);  // keep no huge buffer
  // *value is left untouched unless the status is kOk.
  if (status == EvalStatus::kOk) *value = v;
  return status;
}

}  // namespace

EvalStatus EvaluateValue(std::string_view expression, long double* value) {
  return EvaluateWith(expression, DecimalSeparator(), value);
}

EvalResult Evaluate(std::string_view expression, int decimals) {
  const char sep = DecimalSeparator();
  EvalResult r;
  r.status = EvaluateWith(expression, sep, &r.value);
  // Every failure gives the text "Error" and value 0, whether it was a syntax or a math error.
  r.text = r.status == EvalStatus::kOk ? FormatResult(r.value, decimals, sep) : "Error";
  if (r.status != EvalStatus::kOk) r.value = 0;
  return r;
}

bool TryEvaluate(std::string_view text, std::string* result) {
  const char sep = DecimalSeparator();
  long double v = 0;
  EvalStatus status = EvaluateWith(text, sep, &v);
  // Returns false only for a syntax error. A math error still returns true, with "Error" as the
  // text.
  if (status == EvalStatus::kSyntaxError) return false;
  *result = status == EvalStatus::kOk ? FormatResult(v, -1, sep) : "Error";
  return true;
}

namespace {

// a + b added digit by digit, for 1 to 18 digits each without leading zeros:
// the text the sum is written as. False when the sum reaches 10^18.
bool AddDigits(std::string_view a, std::string_view b, std::string* out) {
  // a becomes the longer operand and is copied into buf[1..n], leaving buf[0] for a final carry. b
  // is then added from its last digit while digits or a carry remain. For 999 + 1 this leaves 000
  // with a carry, so buf[0] becomes '1' and the text is 1000. When n is 18, that carry means the
  // sum reached 10^18.
  if (a.size() < b.size()) std::swap(a, b);
  char buf[20];
  const size_t n = a.size();
  std::memcpy(buf + 1, a.data(), n);
  unsigned carry = 0;
  size_t i = n + 1, j = b.size();
  while (j > 0 || carry) {
    if (i == 1) break;  // carried out of the top digit
    --i;
    unsigned d = static_cast<unsigned>(buf[i] - '0') + carry;
    if (j > 0) d += static_cast<unsigned>(b[--j] - '0');
    carry = d >= 10;
    buf[i] = static_cast<char>('0' + (carry ? d - 10 : d));
  }
  if (!carry) {
    out->assign(buf + 1, n);
    return true;
  }
  if (n == 18) return false;
  buf[0] = '1';
  out->assign(buf, n + 1);
  return true;
}

}  // namespace

bool WholeNumberArithmetic(std::string_view a, char op, std::string_view b, std::string* out) {
  constexpr size_t kMaxDigits = 18;
  // Both operands must hold 1 to 18 characters, and op must be +, - or *; anything else returns
  // false.
  if (a.empty() || b.empty() || a.size() > kMaxDigits || b.size() > kMaxDigits) return false;
  if (op != '+' && op != '-' && op != '*') return false;
  // Sums of numbers written without leading zeros (loop counters) are added
  // as text; the rest goes through 64-bit integers.
  if (op == '+' && (a[0] != '0' || a.size() == 1) && (b[0] != '0' || b.size() == 1))
    return LeadingDigits(a) == a.size() && LeadingDigits(b) == b.size() && AddDigits(a, b, out);
  // With at most 9 digits per factor, the product stays below 10^18 and cannot overflow. Sums and
  // differences of 18-digit operands fit in long long as well.
  if (op == '*' && (a.size() > 9 || b.size() > 9)) return false;
  // Reads the digits, refusing anything else.
  auto value = [](std::string_view d, long long* x) {
    long long v = 0;
    for (char c : d) {
      // Characters below '0' wrap to a large unsigned value, so one comparison rejects every
      // non-digit, signs included.
      const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
      if (digit > 9) return false;
      v = v * 10 + digit;
    }
    *x = v;
    return true;
  };
  long long x, y;
  if (!value(a, &x) || !value(b, &y)) return false;
  long long r = op == '+' ? x + y : op == '-' ? x - y : x * y;
  constexpr long long kLimit = 1000000000000000000LL;  // 10^18
  // Results of 19 or more digits are refused, the same bound AddDigits keeps.
  if (r >= kLimit || r <= -kLimit) return false;
  char buf[24];
  char* const end = buf + sizeof buf;
  char* p = end;
  // The magnitude is taken in unsigned arithmetic and written from the right, and '-' is prefixed
  // for a negative result: "5" - "12" gives "-7".
  unsigned long long u = r < 0 ? 0ULL - static_cast<unsigned long long>(r) : r;
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (r < 0) *--p = '-';
  out->assign(p, static_cast<size_t>(end - p));
  return true;
}

MathOutcome MathCommand(std::string_view expression, std::string_view decimals,
                        bool expression_had_bracket) {
  MathOutcome out;
  // The decimals parameter is read with a default of 0.
  EvalResult r = Evaluate(expression, StrToIntDef(decimals, 0));
  out.text = std::move(r.text);
  // Error -10 is set only for a syntax error in an expression without brackets. A math error, or a
  // syntax error when a bracket was present, reports only the "Error" text.
  if (r.status == EvalStatus::kSyntaxError && !expression_had_bracket) out.error = -10;
  return out;
}

}  // namespace folio
