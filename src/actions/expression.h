// Arithmetic expressions (the Math command and Number/Mixed parameters) and
// the conditions of IfEx/WhileEx.
//
// Arithmetic: + - * / & (remainder of 64-bit whole numbers) ^ (right
// associative), unary minus, parentheses and the functions ABS ATAN COS EXP
// LN ROUND SIN SQRT SQR TRUNC FRAC. The parser is a shift-reduce parser with
// a stack of at most 20 entries; deeper nesting is a syntax error.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace folio {

enum class EvalStatus {
  kOk,
  kSyntaxError,  // bad token, unexpected token or parser stack overflow
  kMathError,    // division by 0, out-of-range argument, overflow, ...
};

struct EvalResult {
  EvalStatus status = EvalStatus::kOk;
  long double value = 0;  // meaningful only for kOk
  std::string text;       // formatted value, or "Error"
};

// Evaluates `expression`. `decimals` below 0 writes the general format (18
// significant digits); otherwise the fixed format with that many decimals.
// The current decimal separator is read and written; "." is accepted as well.
EvalResult Evaluate(std::string_view expression, int decimals);

// Evaluation of the value only (no text); for callers that compute.
EvalStatus EvaluateValue(std::string_view expression, long double* value);

// Parameter preparation: automatic precision. False on a syntax error (the
// caller keeps its text); true otherwise, with *result the value in general
// format or "Error" after a math error.
bool TryEvaluate(std::string_view text, std::string* result);

// The commonest arithmetic of loops, "12+1", "3*4", "10-7", exactly as
// TryEvaluate writes it, for `a` and `b` of 1 to 18 decimal digits and op
// +, - or *. False (nothing written) for other operands, and when the result
// might not be exact or have more than 18 digits (a product of operands over
// nine digits, a result of 10^18 or more): the caller then evaluates.
bool WholeNumberArithmetic(std::string_view a, char op, std::string_view b, std::string* out);
// Number of leading decimal digits of s (inline: loops ask it per line).
inline size_t LeadingDigits(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) - unsigned{'0'} <= 9) ++i;
  return i;
}

// The Math command once its parameters are prepared: the expression (variables
// substituted, not evaluated), the decimals text (a whole number, 0 when it is
// not one) and whether the expression contained "[" before substitution.
// `text` goes into the result variable ("Error" on failure); `error` is -10
// when the run must report a syntax error (only for expressions written
// without variables), otherwise 0.
struct MathOutcome {
  std::string text;
  int error = 0;
};
MathOutcome MathCommand(std::string_view expression, std::string_view decimals,
                        bool expression_had_bracket);

// ---- Conditions ----------------------------------------------------------

// Comparison operators of If/While and IfEx/WhileEx: "=" 1, "<>" 2, "<" 3,
// ">" 4, "<=" 5, ">=" 6. Returns 0 for any other text.
int ComparisonOperatorCode(std::string_view op);

// Compares two prepared operands with an operator code (1..6). When
// `numeric_allowed`, both operands are non-empty and both read as numbers
// (a "." also counts as the decimal separator), they are compared as
// numbers; otherwise byte by byte. Case handling is the caller's.
bool CompareOperands(int op_code, std::string_view left, std::string_view right,
                     bool numeric_allowed);

// Prepares one condition operand as a Mixed parameter with evaluation:
// variables substituted, arithmetic evaluated, a leading "!" removed and
// reported through *literal. Supplied by the interpreter.
using OperandPreparer = std::function<std::string(std::string_view raw, bool* literal)>;

struct ConditionResult {
  int code = 0;       // 0, or -15 / -16 / -17
  bool value = false; // false whenever code != 0
  std::string text;   // for -15: the token named in the message
};

// Evaluates an IfEx/WhileEx condition taken as written: "[#34]" becomes a
// double quote, then comparisons joined by AND / OR (equal precedence, left
// to right, all evaluated) with parentheses for groups. Errors:
// -15 a connector other than AND/OR, or an operator token that is not one of
//     the six (text = that token);
// -16 a comparison without an operator token;
// -17 a missing operand.
ConditionResult EvaluateCondition(std::string_view condition, const OperandPreparer& prepare);

}  // namespace folio
