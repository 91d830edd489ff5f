#include <gtest/gtest.h>

#include <map>
#include <string>

#include "actions/expression.h"
#include "common/locale_settings.h"

namespace folio {
namespace {

// Stands in for the interpreter's preparation of a Mixed parameter:
// "[name]" is replaced from a table (missing names give nothing), a leading
// "!" marks the operand literal, anything else longer than one character is
// tried as arithmetic.
class ConditionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Locale();
    SetLocale(EnglishLocaleSettings());
  }
  void TearDown() override { SetLocale(saved_); }

  ConditionResult Eval(std::string_view condition) {
    return EvaluateCondition(condition, [this](std::string_view raw, bool* literal) {
      ++prepared;
      std::string s;
      for (size_t i = 0; i < raw.size(); ++i) {
        size_t close = raw[i] == '[' ? raw.find(']', i) : std::string_view::npos;
        if (close == std::string_view::npos) {
          s.push_back(raw[i]);
          continue;
        }
        s += vars[std::string(raw.substr(i + 1, close - i - 1))];
        i = close;
      }
      *literal = !s.empty() && s[0] == '!';
      if (*literal) return s.substr(1);
      std::string evaluated;
      if (s.size() > 1 && TryEvaluate(s, &evaluated)) return evaluated;
      return s;
    });
  }

  std::map<std::string, std::string> vars;
  int prepared = 0;
  LocaleSettings saved_;
};

TEST_F(ConditionTest, Values) {
  vars = {{"a", "7"}, {"b", "YES"}, {"x", "9"}, {"name", "Smith"}};
  const std::pair<const char*, bool> cases[] = {
      {"[a] > 5 AND [b] = [#34]yes[#34]", true},
      {"1 = 1 OR 1 = 2 AND 2 = 3", false},  // left to right, no precedence
      {"1 = 1 OR (1 = 2 AND 2 = 3)", true},
      {"[x]+1 >= 10", true},                // the left side is arithmetic
      {"[x]+0 >= 10", false},
      {"[name] = smith", true},             // both sides upper-cased
      {"!abc = ABC", false},                // a literal keeps its case
      {"!ABC = abc", true},
      {"!10 > 9", true},                    // numeric even when literal
      {"10 > 9", true},
      {"10 > 9a", false},                   // not both numbers: by character codes
      {"5.0 = 5", true},
      {"!1E5 = 100000", true},              // numbers with an exponent compare by value
      {"abc < abd", true},
      {"1<2", true},
      {"2<>2", false},
      {"10>=10", true},
      {"3<=2", false},
      {"\"a b\" = \"A B\"", true},          // quoted operands keep blanks
      {"\"\" = \"\"", true},
      {"\"x) (\" = \"x) (\"", true},
      {"\"a\"=\"a\"", true},
      {"(1=1)", true},
      {"(1=2) OR (2=2)", true},
      {"((1=1) AND (2=2)) AND 3=4", false},
      {"(1 = 1 )", true},
      {"1 = 1) AND 1 = 2", true},           // the outer ")" ends the condition
      {"1 = 1\r\nAND\r\n2 = 2", true},
      {"1 = 1 and 2 = 2 Or 3 = 4", true},
      {"(((1 = 1", true},                    // unclosed groups end with the text
  };
  for (auto [condition, want] : cases) {
    ConditionResult r = Eval(condition);
    EXPECT_EQ(r.code, 0) << condition;
    EXPECT_EQ(r.value, want) << condition;
  }
}

TEST_F(ConditionTest, Errors) {
  struct ErrorCase {
    const char* condition;
    int code;
    const char* text;
  };
  const ErrorCase cases[] = {
      {"1 = 1 XOR 2 = 2", -15, "XOR"},
      {"1 => 1", -15, "=>"},
      {"1 == 1", -15, "=="},
      {"1 = 1 ( 2 = 2", -15, "("},
      {"a b", -16, ""},
      {"a", -16, ""},
      {"a (", -16, ""},
      {"x\"y\" = xy", -16, ""},  // a quote ends the word: x, then "y"
      {"a =", -17, ""},
      {"", -17, ""},
      {"()", -17, ""},
      {"1 = 1 AND", -17, ""},
      {"1 = 1 OR (", -17, ""},
      {"(1 = 1 AND (2 = 2 XOR 3 = 3)) OR 1 = 1", -15, "XOR"},  // stops every level
  };
  for (const ErrorCase& c : cases) {
    ConditionResult r = Eval(c.condition);
    EXPECT_EQ(r.code, c.code) << c.condition;
    EXPECT_FALSE(r.value) << c.condition;
    EXPECT_EQ(r.text, c.text) << c.condition;
  }
}

TEST_F(ConditionTest, EveryComparisonIsEvaluated) {
  EXPECT_FALSE(Eval("1 = 2 AND 3 = 3 AND 4 = 4").value);
  EXPECT_EQ(prepared, 6);
}

TEST_F(ConditionTest, DeepNestingIsHandled) {
  EXPECT_EQ(Eval(std::string(200000, '(')).code, -17);
  std::string deep = std::string(5000, '(') + "1 = 1" + std::string(5000, ')');
  ConditionResult r = Eval(deep);
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.value);
}

TEST_F(ConditionTest, DecimalCommaLocale) {
  Locale().decimal_separator = ',';
  EXPECT_TRUE(Eval("1,5 = 1.5").value);
  EXPECT_TRUE(Eval("2,5 > 10").value == false);
}

TEST(CompareOperandsTest, Table) {
  struct Case {
    const char* left;
    const char* op;
    const char* right;
    bool numeric;
    bool want;
  };
  const Case cases[] = {
      {"5.0", "=", "5", true, true},
      {"5.0", "=", "5", false, false},
      {"10", ">", "9", true, true},
      {"10", ">", "9", false, false},  // as text "1" < "9"
      {"-3", "<", "-2.5", true, true},
      {"", "=", "0", true, false},     // empty never reads as a number
      {"", "=", "", true, true},
      {"abc", "<", "abd", true, true},
      {"ab", "<", "abc", true, true},
      {"\xE9", ">", "z", true, true},  // byte codes, unsigned
      {"a", "<>", "A", true, true},
      {"2", "<=", "2", true, true},
      {"3", ">=", "4", true, false},
  };
  for (const Case& c : cases) {
    int code = ComparisonOperatorCode(c.op);
    ASSERT_NE(code, 0) << c.op;
    EXPECT_EQ(CompareOperands(code, c.left, c.right, c.numeric), c.want)
        << c.left << " " << c.op << " " << c.right;
  }
  EXPECT_EQ(ComparisonOperatorCode("=>"), 0);
  EXPECT_EQ(ComparisonOperatorCode(""), 0);
}

}  // namespace
}  // namespace folio
