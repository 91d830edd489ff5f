// Conditions of IfEx / WhileEx and the operand comparison shared with If /
// While.
#include <string>
#include <vector>

#include "actions/expression.h"
#include "common/codepage.h"
#include "common/number_format.h"

namespace folio {

// Matches the text exactly, so "==" or "=<" gives 0. The condition lexer never passes blanks here,
// because it splits tokens at blanks and line breaks.
int ComparisonOperatorCode(std::string_view op) {
  if (op == "=") return 1;
  if (op == "<>") return 2;
  if (op == "<") return 3;
  if (op == ">") return 4;
  if (op == "<=") return 5;
  if (op == ">=") return 6;
  return 0;
}

namespace {

// Reads an operand as a number: "." counts as the decimal separator as well.
bool ReadOperandNumber(std::string_view text, double* out) {
  // When the separator is already "." or the text has no ".", the text is read as it is. Otherwise
  // each "." in a copy becomes the current separator. With "," as separator, "3.5" and "3,5" both
  // read as 3.5.
  const char sep = DecimalSeparator();
  if (sep == '.' || text.find('.') == std::string_view::npos) {
    return TryStrToFloat(text, out, sep);
  }
  std::string copy(text);
  for (char& c : copy) {
    if (c == '.') c = sep;
  }
  return TryStrToFloat(copy, out, sep);
}

template <typename T>
bool Apply(int op_code, const T& a, const T& b) {
  switch (op_code) {
    case 1: return a == b;
    case 2: return a != b;
    case 3: return a < b;
    case 4: return a > b;
    case 5: return a <= b;
    case 6: return a >= b;
  }
  return false;
}

}  // namespace

bool CompareOperands(int op_code, std::string_view left, std::string_view right,
                     bool numeric_allowed) {
  double a, b;
  // Numbers are compared only when both operands read as numbers. "10" < "9" is false as numbers
  // but true byte by byte, which is the result when either side fails to read or when
  // numeric_allowed is false.
  if (numeric_allowed && !left.empty() && !right.empty() && ReadOperandNumber(left, &a) &&
      ReadOperandNumber(right, &b)) {
    return Apply(op_code, a, b);
  }
  // Byte by byte, as unsigned character codes.
  int c = left.compare(right);
  // compare gives negative, zero or positive; comparing that with 0 gives the same order as
  // comparing the operands.
  return Apply(op_code, c, 0);
}

namespace {

enum class Tok { kNone, kOpen, kOperator, kWord, kQuoted };

class ConditionLexer {
 public:
  explicit ConditionLexer(std::string_view s) : s_(s) {}

  // Next token into *text. kNone at the end of the text or when a ")" came
  // before any character of a token. A ")" that ends or precedes a token sets
  // closed().
  Tok Next(std::string* text) {
    text->clear();
    while (pos_ < s_.size() && IsSeparator(s_[pos_])) ++pos_;
    if (pos_ >= s_.size()) return Tok::kNone;
    char c = s_[pos_];
    if (c == '"') {
      // A quoted token runs to the next double quote, or to the end of the text when it is never
      // closed. The quotes are not part of the token text.
      size_t end = s_.find('"', pos_ + 1);
      if (end == std::string_view::npos) end = s_.size();
      text->assign(s_.substr(pos_ + 1, end - pos_ - 1));
      pos_ = end < s_.size() ? end + 1 : end;
      return Tok::kQuoted;
    }
    if (c == '(') {
      ++pos_;
      text->assign("(");
      return Tok::kOpen;
    }
    // A ")" met before a token ends the current group: kNone is returned with closed() set.
    if (c == ')') {
      ++pos_;
      closed_ = true;
      return Tok::kNone;
    }
    // A token ends where the text switches between operator characters and others. So "a>=b" gives
    // "a", ">=" and "b", while "=<" stays one operator token that ComparisonOperatorCode rejects.
    const bool op = IsOperatorChar(c);
    size_t start = pos_;
    while (pos_ < s_.size()) {
      char d = s_[pos_];
      if (IsSeparator(d) || d == '"' || d == '(' || d == ')' || IsOperatorChar(d) != op) break;
      ++pos_;
    }
    text->assign(s_.substr(start, pos_ - start));
    // A ")" right after a word or operator is taken with it. In "(a=b)" the group is marked closed
    // when "b" is read.
    if (pos_ < s_.size() && s_[pos_] == ')') {
      ++pos_;
      closed_ = true;
    }
    return op ? Tok::kOperator : Tok::kWord;
  }

  bool closed() const { return closed_; }
  void clear_closed() { closed_ = false; }

 private:
  static bool IsSeparator(char c) { return c == ' ' || c == '\r' || c == '\n'; }
  static bool IsOperatorChar(char c) { return c == '<' || c == '=' || c == '>'; }

  std::string_view s_;
  size_t pos_ = 0;
  bool closed_ = false;
};

enum class Logic { kNone, kAnd, kOr };

// kNone is the logic of a group's first comparison, whose value is taken as it is.
bool Combine(Logic logic, bool result, bool value) {
  switch (logic) {
    case Logic::kAnd: return result && value;
    case Logic::kOr: return result || value;
    case Logic::kNone: break;
  }
  return value;
}

// One open parenthesis level. result accumulates its comparisons; logic is the connector read
// last; first stays true until its first comparison is read.
struct Group {
  bool result = false;
  Logic logic = Logic::kNone;
  bool first = true;
};

std::string ReplaceQuoteCodes(std::string_view condition) {
  std::string out;
  out.reserve(condition.size());
  for (size_t i = 0; i < condition.size();) {
    // Near the end of the text the compared length is clamped, so a partial "[#3" is copied
    // unchanged.
    if (condition.compare(i, 5, "[#34]") == 0) {
      out.push_back('"');
      i += 5;
    } else {
      out.push_back(condition[i++]);
    }
  }
  return out;
}

}  // namespace

ConditionResult EvaluateCondition(std::string_view condition, const OperandPreparer& prepare) {
  const std::string text = ReplaceQuoteCodes(condition);
  ConditionLexer lex(text);
  ConditionResult out;
  // Records the error in out and returns a copy. value is forced to false, as the header promises
  // for every error code.
  auto fail = [&out](int code, std::string token = {}) {
    out.code = code;
    out.value = false;
    out.text = std::move(token);
    return out;
  };

  // Groups are kept on an explicit stack so that deep nesting cannot exhaust
  // the call stack.
  std::vector<Group> groups(1);
  std::string token, left, right;
  for (;;) {
    Group& g = groups.back();
    bool group_done = false;
    // After a group's first comparison a connector must come. kNone here, at the end of the text
    // or after a ")", ends the group instead.
    if (!g.first) {
      Tok t = lex.Next(&token);
      if (t == Tok::kNone) {
        group_done = true;
      } else if (SameText(token, "OR")) {
        g.logic = Logic::kOr;
      } else if (SameText(token, "AND")) {
        g.logic = Logic::kAnd;
      } else {
        return fail(-15, token);
      }
    }
    if (!group_done) {
      g.first = false;
      Tok t = lex.Next(&left);
      // An empty group "()", or a connector at the end of the text, leaves no left operand.
      if (t == Tok::kNone) return fail(-17);
      // A nested group opens. Its value is later combined into this group with the connector read
      // just before it.
      if (t == Tok::kOpen) {
        groups.emplace_back();
        continue;
      }
      Tok op = lex.Next(&token);
      // "a b" or "a (" lacks an operator. A quoted token in the operator place is refused too.
      if (op != Tok::kOperator) return fail(-16);
      int code = ComparisonOperatorCode(token);
      if (code == 0) return fail(-15, token);
      // A ")" or the end of the text right after the operator leaves no right operand.
      if (lex.Next(&right) == Tok::kNone) return fail(-17);

      bool left_literal = false, right_literal = false;
      std::string a = prepare(left, &left_literal);
      std::string b = prepare(right, &right_literal);
      // Operands not marked literal are upper-cased, which makes their comparison
      // case-insensitive.
      if (!left_literal) a = UpperCase(a);
      if (!right_literal) b = UpperCase(b);
      // Every comparison is evaluated, left to right, with no short-circuit. For "1=2 AND 3=3 OR
      // 1=1": false, then false AND true = false, then false OR true = true.
      g.result = Combine(g.logic, g.result, CompareOperands(code, a, b, true));
      group_done = lex.closed();
    }
    if (!group_done) continue;

    // This group has ended; the outermost one ends the condition.
    lex.clear_closed();
    // A group that is still open at the end of the text also ends here. The parent then reads
    // kNone as well, so unclosed parentheses close implicitly. A stray ")" in the outermost group
    // ends the whole condition, and the rest of the text is ignored.
    bool value = groups.back().result;
    groups.pop_back();
    if (groups.empty()) {
      out.value = value;
      return out;
    }
    Group& parent = groups.back();
    parent.result = Combine(parent.logic, parent.result, value);
  }
}

}  // namespace folio
