#include "common/codepage.h"

#include <gtest/gtest.h>

namespace folio {
namespace {

TEST(CodePage, Cp1252ToUtf8AndBack) {
  const std::string bytes = "caf\xE9 \x80 \x9C\xB6";  // café € œ¶
  const std::string utf8 = "caf\u00e9 \u20ac \u0153\u00b6";
  EXPECT_EQ(ToUtf8(bytes), utf8);
  EXPECT_EQ(FromUtf8(utf8), bytes);
}

TEST(CodePage, FromUtf8ReplacesWhatTheCodePageLacks) {
  EXPECT_EQ(FromUtf8("a\u4e2db"), "a?b");
  // A stray continuation byte is taken as Latin-1 rather than dropped.
  EXPECT_EQ(FromUtf8("\xE9"), "\xE9");
}

TEST(CodePage, CaseTablesFollowTheCodePage) {
  struct Case {
    const char* lower;
    const char* upper;
  } cases[] = {
      {"abc", "ABC"},
      {"\xE9t\xE9", "\xC9T\xC9"},  // été
      {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F"},  // š œ ž ÿ
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UpperCase(c.lower), c.upper);
    EXPECT_EQ(LowerCase(c.upper), c.lower);
  }
  // No upper case in the code page: unchanged.
  EXPECT_EQ(UpperCase("\xDF\xB5\xF7"), "\xDF\xB5\xF7");
}

TEST(CodePage, TextComparisonIgnoresCase) {
  EXPECT_TRUE(SameText("Runtime.pub", "RUNTIME.PUB"));
  EXPECT_TRUE(SameText("\xE9t\xE9", "\xC9T\xC9"));
  EXPECT_FALSE(SameText("abc", "abd"));
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_EQ(FindText("Wait Hidden", "HIDDEN"), 5u);
  EXPECT_TRUE(ContainsText("xx ClearVars", "CLEARVARS"));
}

TEST(CodePage, OtherCodePageByName) {
  CodePage cp1251;
  ASSERT_TRUE(CodePage::FromName("CP1251", &cp1251));
  EXPECT_EQ(cp1251.ToUnicode(0xC0), U'\u0410');
  EXPECT_EQ(cp1251.Upper(0xE0), 0xC0);  // а -> А
  CodePage unused;
  EXPECT_FALSE(CodePage::FromName("NO-SUCH-CHARSET", &unused));
}

}  // namespace
}  // namespace folio
