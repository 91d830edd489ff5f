/*
 * Checks that a compiled SubstitutionTemplate gives what the general variable substitution gives
 * in plain, numeric and name modes. It also checks that the template's whole-text arithmetic
 * matches substitution followed by PrepareParameter. Fixed tricky texts, two seeded random runs
 * and a lookup test drive it. The random runs reuse one compiled template while values change,
 * appear and vanish, so a template may keep only what stays valid. When a template is not usable,
 * or declines arithmetic, the output string must be left untouched.
 */
#include "actions/substitution_template.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "actions/interpreter.h"
#include "actions/variables.h"

namespace folio {
namespace {

class SubstitutionTemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearAllVariables();
    SetVariable("a", "1");
    SetVariable("i", "2");
    SetVariable("x", "abc");
    SetVariable("a1", "7");
    SetVariable("Item2", "40");
    SetVariable("big", "999999999999999999");  // 18 digits
    SetVariable("neg", "-5");
    // The value of br is itself bracketed reference text, for the cases where a substituted value
    // contains brackets.
    SetVariable("br", "[i]");
  }
  void TearDown() override { ClearAllVariables(); }

  // The general substitution of the text in one mode.
  static std::string General(const std::string& text, bool numeric, bool name_mode) {
    std::string out;
    Vars().SubstituteInto(text, out, numeric, name_mode);
    return out;
  }
  // Checks the template against the general substitution in every mode, and
  // its arithmetic against substitution followed by preparation.
  static void ExpectSame(const std::string& text) {
    SubstitutionTemplate t = SubstitutionTemplate::Compile(text);
    ExpectSame(text, t);
  }
  static void ExpectSame(const std::string& text, SubstitutionTemplate& t) {
    if (t.Usable()) {
      // Mode 0 is plain substitution, mode 1 numeric and mode 2 name mode; each is compared
      // against Variables::SubstituteInto on the same text.
      for (int mode = 0; mode < 3; ++mode) {
        const bool numeric = mode == 1, name_mode = mode == 2;
        // out starts as "old", so a Substitute that appended instead of replacing would fail the
        // comparison.
        std::string out = "old";
        t.Substitute(Vars(), out, numeric, name_mode);
        ASSERT_EQ(out, General(text, numeric, name_mode)) << text << " mode " << mode;
      }
    }
    // fast starts as "untouched". WholeArithmetic may write to it only when it returns true; a
    // refusal must leave it as it was.
    std::string fast = "untouched";
    if (t.Usable() && t.WholeArithmetic(Vars(), fast)) {
      std::string prepared = text;
      // Substitution plus preparation as mixed text is the reference result for the arithmetic
      // shortcut.
      PrepareParameter(nullptr, prepared, kKindMixed, true, nullptr);
      ASSERT_EQ(fast, prepared) << text;
    } else {
      ASSERT_EQ(fast, "untouched") << text;
    }
  }
};

TEST_F(SubstitutionTemplateTest, AgreesWithTheGeneralSubstitution) {
  const char* texts[] = {
      "", "plain", "[a]", "[a]+1", "x[a]y[i]z", "[Item[i]]", "[[i]]", "[a[i]]b",
      "[]", "[]a]", "a]b", "[a", "[a[i]", "[missing]", "[missing]+1", "[#65][#66]",
      "[br]", "[[br]]", "[Item[i]]+[a]", "[big]+1", "[big]+[big]", "[a]*[big]",
      "[neg]+1", "[x]+1", "1+[a]", "[a]-[i]", "[a]+[i]+1", "[a]1", "-[a]", "[a]/2",
      "[ a ]", "[A]+[I]", "[Item[a1]]",
  };
  for (const char* t : texts) ExpectSame(t);
}

TEST_F(SubstitutionTemplateTest, AgreesOnRandomTexts) {
  std::mt19937 rng(12345);
  const std::string alphabet = "[[]]aix1+*-#6 ";
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    // Texts are 0 to 13 characters long over brackets, names, digits, operators, '#' and a blank.
    // The fixed seed makes any failure repeatable.
    int len = static_cast<int>(rng() % 14);
    for (int k = 0; k < len; ++k) text += alphabet[rng() % alphabet.size()];
    // The same reading serves again after values change, appear and go.
    SubstitutionTemplate t = SubstitutionTemplate::Compile(text);
    ExpectSame(text, t);
    // An empty value deletes i, and x switches to "a1", which names an existing variable. The same
    // template is then checked against these new values before they are restored.
    SetVariable("i", n % 2 ? "1" : "");
    SetVariable("x", n % 3 ? "a1" : "12");
    ExpectSame(text, t);
    SetVariable("i", "2");
    SetVariable("x", "abc");
    ExpectSame(text, t);
    // The loop stops at the first failing text, so one fault reports once instead of thousands of
    // times.
    if (HasFailure()) return;
  }
}

// Short texts over few letters, so that names built from references often
// designate variables that exist, and change as the values change.
TEST_F(SubstitutionTemplateTest, AgreesWhenNamesMadeOfReferencesChange) {
  // With all four two-letter names defined, a text such as "[[a][i]]" names an existing variable
  // whenever a and i hold letters.
  for (const char* name : {"aa", "ai", "ia", "ii"}) SetVariable(name, "3");
  std::mt19937 rng(777);
  const std::string alphabet = "[[]]ai+";
  // The empty value deletes the variable, so each step may also remove a or i.
  const char* values[] = {"", "a", "i", "1"};
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    int len = static_cast<int>(rng() % 9);
    for (int k = 0; k < len; ++k) text += alphabet[rng() % alphabet.size()];
    SubstitutionTemplate t = SubstitutionTemplate::Compile(text);
    for (int step = 0; step < 4; ++step) {
      SetVariable("i", values[rng() % 4]);
      SetVariable("a", values[rng() % 4]);
      ExpectSame(text, t);
    }
    if (HasFailure()) return;
  }
}

TEST_F(SubstitutionTemplateTest, RemembersLookupsOnlyWhileTheyHold) {
  SubstitutionTemplate t = SubstitutionTemplate::Compile("[v]+1");
  std::string out;
  SetVariable("v", "5");
  ASSERT_TRUE(t.WholeArithmetic(Vars(), out));
  EXPECT_EQ(out, "6");
  // Setting v to empty deletes it. The arithmetic shortcut must then decline, and plain
  // substitution gives "+1".
  SetVariable("v", "");  // deleted
  EXPECT_FALSE(t.WholeArithmetic(Vars(), out));
  t.Substitute(Vars(), out, false, false);
  EXPECT_EQ(out, "+1");
  // The recreated v is a new entry; the template must find it again and not use what it found
  // before.
  SetVariable("v", "41");  // created again, elsewhere in memory
  ASSERT_TRUE(t.WholeArithmetic(Vars(), out));
  EXPECT_EQ(out, "42");
  // A local of the same name hides the global once it exists.
  auto installed = Vars().Hooks().local_store;
  TVarStringList locals;
  // The hook is replaced with one that lends a local list and is restored right after. The local
  // v, holding 9, must take precedence over the global and give 10.
  Vars().Hooks().local_store = [&](bool) { return &locals; };
  locals.Add("v", "9");
  const bool with_local = t.WholeArithmetic(Vars(), out);
  const std::string local_result = out;
  Vars().Hooks().local_store = installed;
  ASSERT_TRUE(with_local);
  EXPECT_EQ(local_result, "10");
  ASSERT_TRUE(t.WholeArithmetic(Vars(), out));
  EXPECT_EQ(out, "42");

  // A name made of references is read anew each time.
  SubstitutionTemplate item = SubstitutionTemplate::Compile("[Item[i]]");
  // The inner [i] is read at each call: with i 2 the name is Item2 (40); with i 3 it is Item3
  // (50), and name mode yields the name itself.
  item.Substitute(Vars(), out, false, false);
  EXPECT_EQ(out, "40");
  SetVariable("Item3", "50");
  SetVariable("i", "3");
  item.Substitute(Vars(), out, false, false);
  EXPECT_EQ(out, "50");
  item.Substitute(Vars(), out, false, true);
  EXPECT_EQ(out, "Item3");
}

}  // namespace
}  // namespace folio
