/*
 * Checks the expression evaluator against tables of inputs with the exact text and status each
 * should give, through Evaluate, TryEvaluate, EvaluateValue, MathCommand and
 * WholeNumberArithmetic. A fixture swaps in the English locale settings before each test and
 * restores the saved settings afterwards, so expected texts use "." as the decimal separator
 * unless a test changes it. The cases cover precedence, associativity, functions, number formats,
 * the split between math errors and syntax errors, and the limit on the parse stack. A last test
 * checks that the quick whole-number path agrees with the full evaluator.
 */
#include "actions/expression.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "common/locale_settings.h"

namespace folio {
namespace {

class ExpressionTest : public ::testing::Test {
 protected:
  // The locale settings are shared state that the separator test changes in place, so the copy is
  // taken before anything is replaced and put back in TearDown.
  void SetUp() override {
    saved_ = Locale();
    SetLocale(EnglishLocaleSettings());
  }
  void TearDown() override { SetLocale(saved_); }
  LocaleSettings saved_;
};

constexpr auto kOk = EvalStatus::kOk;
constexpr auto kSyntax = EvalStatus::kSyntaxError;
constexpr auto kMath = EvalStatus::kMathError;

// decimals goes straight to Evaluate: 0 or 2 rounds to that many places, while -1 gives full
// precision, which is seventeen places for 10/3.
struct Case {
  const char* expression;
  int decimals;
  const char* text;
  EvalStatus status;
};

TEST_F(ExpressionTest, Arithmetic) {
  // The & rows show a remainder of truncated operands that takes the sign of the left side: -7&3
  // gives -1 but 7&-3 gives 1. round sends halves to the even neighbour, so round(2.5)+round(3.5)
  // is 2+4 = 6 and round(-2.5) is -2. Results are written as 1E20 and 1E-6 but as 1001 and 0.002.
  // A tab, a comma under the English locale, and any unary plus after the first character are all
  // syntax errors.
  const Case cases[] = {
      {"10/3", 2, "3.33", kOk},
      {"10/3", -1, "3.33333333333333333", kOk},
      {"7&3", 0, "1", kOk},
      {"-7&3", 0, "-1", kOk},
      {"7&-3", 0, "1", kOk},
      {"7.9&3", 0, "1", kOk},      // both sides truncated first
      {"-7.9&3.9", 0, "-1", kOk},
      {"2^3^2", 0, "512", kOk},    // right associative
      {"2^-1", 2, "0.50", kOk},
      {"2^10", -1, "1024", kOk},
      {"4^0.5", -1, "2", kOk},
      {"round(2.5)+round(3.5)", 0, "6", kOk},
      {"sqrt(16)", 0, "4", kOk},
      {"sqr(4)", 0, "16", kOk},
      {"+5", 0, "5", kOk},
      {"3--2", -1, "5", kOk},
      {"2+3*4", -1, "14", kOk},
      {"(2+3)*4", -1, "20", kOk},
      {"10-2-3", -1, "5", kOk},
      {"8/2/2", -1, "2", kOk},
      {"2*3^2", -1, "18", kOk},
      {"-3*-2", -1, "6", kOk},
      {"-(2+3)", -1, "-5", kOk},
      {"0.1+0.2", -1, "0.3", kOk},
      {".5+1", -1, "1.5", kOk},
      {"1E3+1", -1, "1001", kOk},
      {"2E-3", -1, "0.002", kOk},
      {"1e+3", -1, "1000", kOk},
      {"1E10*1E10", -1, "1E20", kOk},
      {"1/1000000", -1, "1E-6", kOk},
      {"  1 +   2  ", -1, "3", kOk},
      {"0-0", -1, "0", kOk},
      {"-0", -1, "0", kOk},
      {"abs(-3)", -1, "3", kOk},
      {"atan(1)*4", -1, "3.14159265358979324", kOk},
      {"cos(0)", -1, "1", kOk},
      {"exp(1)", -1, "2.71828182845904524", kOk},
      {"ln(1)", -1, "0", kOk},
      {"sin(0)", -1, "0", kOk},
      {"trunc(-2.7)", -1, "-2", kOk},
      {"frac(-2.75)", -1, "-0.75", kOk},
      {"round(-2.5)", -1, "-2", kOk},
      {"ABS(SQRT(SQR(-3)))", -1, "3", kOk},
      {"9223372036854775807&2", -1, "1", kOk},
      {"5&-1", -1, "0", kOk},
      // Math errors: "Error", the parse goes on.
      {"7&0", 0, "Error", kMath},
      {"7&0.5", 0, "Error", kMath},  // the right side truncates to 0
      {"-2^2", 0, "Error", kMath},  // unary minus binds before ^
      {"0^2", 0, "Error", kMath},
      {"5/0", -1, "Error", kMath},
      {"ln(0)", -1, "Error", kMath},
      {"sqrt(-1)", -1, "Error", kMath},
      {"exp(100000)", -1, "Error", kMath},
      {"1E4000*1E4000", -1, "Error", kMath},
      {"1E9999", -1, "Error", kMath},  // beyond the number range
      {"1E", -1, "Error", kMath},      // a number token that does not convert
      {"1E19&3", -1, "Error", kMath},  // outside the 64-bit range
      {"-9223372036854775808&-1", -1, "Error", kMath},
      // Syntax errors.
      {"sqrtx(16)", 0, "Error", kSyntax},
      {"1+", 0, "Error", kSyntax},
      {"3*+5", 0, "Error", kSyntax},
      {"++5", 0, "Error", kSyntax},
      {" +5", 0, "Error", kSyntax},  // a unary plus only as the first character
      {"3---2", 0, "Error", kSyntax},
      {"--2", 0, "Error", kSyntax},
      {"", -1, "Error", kSyntax},
      {".", -1, "Error", kSyntax},
      {"1.5.2", -1, "Error", kSyntax},
      {"1,5", -1, "Error", kSyntax},
      {"1\t+2", -1, "Error", kSyntax},
      {"abs 5", -1, "Error", kSyntax},
      {"abs(5", -1, "Error", kSyntax},
      {"(1))", -1, "Error", kSyntax},
      {"1E12345", -1, "Error", kSyntax},  // four exponent digits, then a number
      {"2(3)", -1, "Error", kSyntax},
      {"x", -1, "Error", kSyntax},
      {"1/0+", -1, "Error", kSyntax},  // a math error does not hide a syntax error
      {"5 % 2", -1, "Error", kSyntax},
  };
  // The expression is streamed into each failure message so that the failing row is named.
  for (const Case& c : cases) {
    EvalResult r = Evaluate(c.expression, c.decimals);
    EXPECT_EQ(r.text, c.text) << c.expression;
    EXPECT_EQ(r.status, c.status) << c.expression;
  }
}

// Wraps inner in depth pairs of parentheses; for example, Nested(2, "5") gives "((5))".
std::string Nested(int depth, const std::string& inner) {
  return std::string(depth, '(') + inner + std::string(depth, ')');
}

TEST_F(ExpressionTest, StackLimitOfTwentyEntries) {
  // The start state, the open parentheses and the number share 20 entries,
  // and the closing parenthesis needs one more on top of the innermost E.
  EXPECT_EQ(Evaluate(Nested(17, "5"), -1).text, "5");
  // Worked count: 17 parentheses give 1 + 17 + 1 = 19 entries, which leaves room for the closing
  // step. 18 parentheses fill all 20 entries before the first ')'.
  EXPECT_EQ(Evaluate(Nested(18, "5"), -1).status, kSyntax);
  EXPECT_EQ(Evaluate(Nested(20, "5"), -1).status, kSyntax);
  // Pending operators take entries too.
  EXPECT_EQ(Evaluate("1+2*(3+4*(5+6*(7+8)))", -1).text, "767");
  EXPECT_EQ(Evaluate("1+2*(3+4*(5+6*(7+8*(9+1))))", -1).status, kSyntax);
  std::string chain = "1";
  // Five wraps give 2*(2*(2*(2*(2*(1))))) = 32. A sixth wrap overflows the stack.
  for (int i = 0; i < 5; ++i) chain = "2*(" + chain + ")";
  EXPECT_EQ(Evaluate(chain, -1).text, "32");
  EXPECT_EQ(Evaluate("2*(" + chain + ")", -1).status, kSyntax);
  EXPECT_EQ(Evaluate(std::string(1000, '(') + "1", -1).status, kSyntax);
  // Right-associative powers stack up; left-associative sums do not.
  std::string powers = "1";
  // Nine "^1" give ten operands, all pending at once because ^ groups to the right. An eleventh
  // operand fails, while 501 operands joined by + are reduced as they come.
  for (int i = 0; i < 9; ++i) powers += "^1";
  EXPECT_EQ(Evaluate(powers, -1).text, "1");
  EXPECT_EQ(Evaluate(powers + "^1", -1).status, kSyntax);
  std::string sums = "1";
  for (int i = 0; i < 500; ++i) sums += "+1";
  EXPECT_EQ(Evaluate(sums, -1).text, "501");
}

// Matching ignores case. A name must match completely: SQ and LNX fit no function.
TEST_F(ExpressionTest, FunctionNamesAreTriedInOrder) {
  // SQRT is recognised before SQR; case does not matter.
  EXPECT_EQ(Evaluate("Sqrt(9)+sqr(3)", -1).text, "12");
  EXPECT_EQ(Evaluate("SQ(9)", -1).status, kSyntax);
  EXPECT_EQ(Evaluate("LNX(1)", -1).status, kSyntax);
}

TEST_F(ExpressionTest, DecimalSeparatorOfTheLocale) {
  // Under a comma locale, both "," and "." are read in the input, so 1,5+1.5 is 3, but results are
  // written with ",".
  Locale().decimal_separator = ',';
  EXPECT_EQ(Evaluate("1,5+1.5", -1).text, "3");
  EXPECT_EQ(Evaluate("10/4", -1).text, "2,5");
  EXPECT_EQ(Evaluate("10/3", 2).text, "3,33");
  std::string out;
  ASSERT_TRUE(TryEvaluate("0,1*3", &out));
  EXPECT_EQ(out, "0,3");
}

// A math error counts as success and writes "Error". Only a syntax error returns false, and out
// keeps its previous text.
TEST_F(ExpressionTest, TryEvaluateForParameters) {
  std::string out = "unchanged";
  EXPECT_TRUE(TryEvaluate("2*3", &out));
  EXPECT_EQ(out, "6");
  EXPECT_TRUE(TryEvaluate("3-4", &out));
  EXPECT_EQ(out, "-1");
  EXPECT_TRUE(TryEvaluate("1/0", &out));  // math error: the parameter becomes "Error"
  EXPECT_EQ(out, "Error");
  out = "unchanged";
  EXPECT_FALSE(TryEvaluate("Hello world", &out));  // syntax error: left alone
  EXPECT_EQ(out, "unchanged");
}

// MathCommand takes decimals as text: anything that is not a whole number, such as "abc" or "2.5",
// means 0 places. A syntax error gives error -10 unless had_bracket is set, in which case it stays
// silent with error 0, as a math error does.
TEST_F(ExpressionTest, MathCommand) {
  struct MathCase {
    const char* expression;
    const char* decimals;
    bool had_bracket;
    const char* text;
    int error;
  };
  const MathCase cases[] = {
      {"10/3", "2", false, "3.33", 0},
      {"10/3", "-1", false, "3.33333333333333333", 0},
      {"10/3", "abc", false, "3", 0},  // not a whole number: 0 decimals
      {"10/3", "2.5", false, "3", 0},
      {"7&0", "0", false, "Error", 0},
      {"1+", "0", false, "Error", -10},
      {"sqrtx(16)", "0", false, "Error", -10},
      {"0+", "0", true, "Error", 0},  // "[a]+" with [a] missing: silent
      {"2^3^2", "0", true, "512", 0},
  };
  for (const MathCase& c : cases) {
    MathOutcome m = MathCommand(c.expression, c.decimals, c.had_bracket);
    EXPECT_EQ(m.text, c.text) << c.expression;
    EXPECT_EQ(m.error, c.error) << c.expression;
  }
}

TEST_F(ExpressionTest, EvaluateValue) {
  long double v = 0;
  ASSERT_EQ(EvaluateValue("2^0.5*2^0.5", &v), kOk);
  EXPECT_NEAR(static_cast<double>(v), 2.0, 1e-15);
  // A math error leaves the output untouched, so the 99 set here must survive.
  v = 99;
  EXPECT_EQ(EvaluateValue("1/0", &v), kMath);
  EXPECT_EQ(v, 99);
}

// The quick whole-number path writes exactly what the evaluator writes, or
// declines.
TEST_F(ExpressionTest, WholeNumberArithmeticAgreesWithTheEvaluator) {
  // The rows probe the limits of the quick path. A sum of 10^18 is declined. Multiplication
  // accepts nine-digit operands (999999999 squared) but not ten digits. Leading zeros are read, as
  // in 007. Empty text, letters and 19-digit operands are declined.
  struct {
    const char *a, *op, *b, *out;  // out null: declined
  } cases[] = {
      {"99", "+", "1", "100"},
      {"0", "+", "0", "0"},
      {"007", "+", "1", "8"},
      {"1", "+", "999999999999999998", "999999999999999999"},
      {"999999999999999999", "+", "1", nullptr},  // 10^18
      {"3", "-", "10", "-7"},
      {"999999999", "*", "999999999", "999999998000000001"},
      {"1000000000", "*", "2", nullptr},  // operand over nine digits
      {"12", "+", "x", nullptr},
      {"", "+", "1", nullptr},
      {"1234567890123456789", "+", "1", nullptr},  // 19 digits
  };
  for (const auto& c : cases) {
    std::string out = "untouched";
    // Only the first character of op is passed as the operator.
    bool done = WholeNumberArithmetic(c.a, c.op[0], c.b, &out);
    EXPECT_EQ(done, c.out != nullptr) << c.a << c.op << c.b;
    if (c.out) EXPECT_EQ(out, c.out) << c.a << c.op << c.b;
  }
  // The fixed seed makes the 20000 random pairs the same on every run. Each operand has 1 to 18
  // digits.
  std::mt19937_64 rng(99);
  for (int n = 0; n < 20000; ++n) {
    auto digits = [&] {
      std::string d(1 + rng() % 18, '0');
      for (char& ch : d) ch = static_cast<char>('0' + rng() % 10);
      if (rng() % 4 == 0) d = std::string(d.size(), '9');  // carries all the way
      return d;
    };
    const std::string a = digits(), b = digits();
    const char op = "+-*"[rng() % 3];
    std::string quick, evaluated;
    // Declined pairs are skipped. Each accepted pair must match, character for character, what
    // TryEvaluate writes for the same text.
    if (!WholeNumberArithmetic(a, op, b, &quick)) continue;
    ASSERT_TRUE(TryEvaluate(a + op + b, &evaluated));
    ASSERT_EQ(quick, evaluated) << a << op << b;
  }
}

}  // namespace
}  // namespace folio
