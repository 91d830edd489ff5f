/*
 * Checks the pure text helpers that read action lines: the command word at the start of a line,
 * splitting text into lines, label lines, quoted parameters, plain numbers, drive parts, file
 * names and reserved words. Each test feeds literal strings and compares the results, so the cases
 * record the edge rules the interpreter depends on.
 */
#include "actions/line_grammar.h"

#include <gtest/gtest.h>

namespace folio {
namespace {

TEST(LineGrammarTest, CommandWord) {
  // When a line has both a blank and a quote, the word stops at whichever comes first. With only
  // one of them the whole trimmed line is the word, so "GotoLine 5" stays whole. Surrounding tabs,
  // blanks and CR are trimmed.
  struct {
    const char* line;
    const char* word;
  } cases[] = {
      {"GotoLine \"5\"", "GotoLine"},
      {"Return", "Return"},
      {"GotoLine 5", "GotoLine 5"},          // a blank but no quote
      {"AlertBox\"a\"\"b\"", "AlertBox\"a\"\"b\""},  // a quote but no blank
      {"AlertBox\"a\" \"b\"", "AlertBox"},     // quote before the blank
      {"\t  If \"1\" \"=\" \"1\"  \r", "If"},
      {"   ", ""},
      {". comment \"x\"", "."},
      {":label", ":label"},
  };
  for (auto& c : cases) EXPECT_EQ(CommandWord(c.line), c.word) << c.line;
}

TEST(LineGrammarTest, ActionLinesAndLabels) {
  // CR, LF and CR LF each end a line; a last line without an end counts.
  auto lines = SplitActionLines("a\r\nb\rc\n\nd");
  // "a\r\nb\rc\n\nd" gives a, b, c, "", d. The CR LF pair makes one break, and the two LFs after c
  // leave one empty line between them.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2], "c");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], "d");
  EXPECT_TRUE(SplitActionLines("").empty());
  EXPECT_EQ(LabelLineOf("  End "), ":End");
  EXPECT_EQ(LabelLineOf(":End"), ":End");
}

TEST(LineGrammarTest, SplitParameters) {
  SplitParams p;
  ASSERT_TRUE(SplitParameters("AlertBox \"a\"\"b\"", &p));
  EXPECT_EQ(p.count, 2);
  EXPECT_EQ(p.params[0], "a");
  EXPECT_EQ(p.params[1], "b");

  // After a parameter closes, text outside quotes such as ", junk " is skipped. Blanks and
  // brackets inside quotes are kept as written, with no substitution at this stage.
  ASSERT_TRUE(SplitParameters("SetVar \"[x]\", junk \" two  words [y] \"", &p));
  EXPECT_EQ(p.count, 2);
  EXPECT_EQ(p.params[1], " two  words [y] ");

  ASSERT_TRUE(SplitParameters("X \"\" \"\"", &p));
  EXPECT_EQ(p.count, 2);
  EXPECT_EQ(p.params[0], "");

  // Eleven parameters: the tenth closes the scan, even an unclosed quote after it.
  ASSERT_TRUE(SplitParameters(R"(X "1" "2" "3" "4" "5" "6" "7" "8" "9" "10" "11" ")", &p));
  EXPECT_EQ(p.count, 10);
  EXPECT_EQ(p.params[9], "10");

  EXPECT_FALSE(SplitParameters("AlertBox \"a\" \"b", &p));
  EXPECT_TRUE(p.unclosed_quote);
  ASSERT_TRUE(SplitParameters("Return", &p));
  EXPECT_EQ(p.count, 0);
}

TEST(LineGrammarTest, PlainNumbersDrivesAndFileNames) {
  // A leading minus, one blank between digits and a decimal sign at either end are accepted.
  // Operators, an exponent and a doubled sign are not. The second argument names the decimal sign,
  // so "1,5" passes with ','.
  for (const char* s : {"12.5", "-3", " 7", "1 2", ".5", "3."}) EXPECT_TRUE(IsPlainNumber(s, '.')) << s;
  for (const char* s : {"", "3-4", "2*3", "1E5", "--3", "a"}) EXPECT_FALSE(IsPlainNumber(s, '.')) << s;
  EXPECT_TRUE(IsPlainNumber("1,5", ','));

  EXPECT_TRUE(HasDrivePart("C:\\logo.gif"));
  EXPECT_TRUE(HasDrivePart("\\\\server\\share\\x"));
  // A UNC path needs a share after the server name. A drive needs a letter before the colon, so
  // "1:x" has none.
  EXPECT_FALSE(HasDrivePart("\\\\server"));
  EXPECT_FALSE(HasDrivePart("logo.gif"));
  EXPECT_FALSE(HasDrivePart("1:x"));

  EXPECT_EQ(FileNamePart("C:\\Data\\notes.txt"), "notes.txt");
  EXPECT_EQ(FileNamePart("C:notes.txt"), "notes.txt");
  EXPECT_EQ(FileNamePart("notes.txt"), "notes.txt");
  EXPECT_EQ(ReservedWordOf("ENDWHILE"), ReservedWord::kEndWhile);
  EXPECT_EQ(ReservedWordOf("EndWhile"), ReservedWord::kNone);  // compared upper-cased
}

}  // namespace
}  // namespace folio
