/*
 * Tests the text commands by running each one as an action line and reading its result variable,
 * which is set to "old" first so that any write shows. Text is handled as code-page bytes: lengths
 * count bytes, and case changes and case-blind matching use the code page's own table. Other tests
 * check that an empty result deletes an untyped variable, how StrParse numbers and counts its
 * pieces, and that these commands leave [LastError] alone.
 */
#include "actions/cmd_text.h"

#include "cmd_fixture.h"

namespace folio::cmdtest {
namespace {

class TextCommands : public CommandTest {};

// Positions are 1-based: SubStr from 2 for 3 gives "ell". A start below 1 acts as 1, so -4 still
// gives "He", and counts past the end stop at the end. StrDel removes nothing for a start of 0, a
// start past the end or a zero count. StrIns inserts before the position, prepends below 1 and
// appends past the end.
TEST_F(TextCommands, ResultsTable) {
  // StrReplace and SearchStr ignore case unless the last argument is "CaseSensitive" in any case.
  // A leading "!" makes that operand literal and exact. SearchStr gives a 1-based position, 0 when
  // absent and 1 for an empty search.
  struct Case {
    const char* line;
    const char* expect;  // value of [s]
  } cases[] = {
      {"StrLen \"Hello\" \"[s]\"", "5"},
      {"StrLen \"\xE9t\xE9\" \"[s]\"", "3"},  // code-page bytes, one per character
      {"SubStr \"Hello\" \"2\" \"3\" \"[s]\"", "ell"},
      {"SubStr \"Hello\" \"0\" \"2\" \"[s]\"", "He"},
      {"SubStr \"Hello\" \"-4\" \"2\" \"[s]\"", "He"},
      {"SubStr \"Hello\" \"4\" \"99\" \"[s]\"", "lo"},
      {"SubStr \"Hello\" \"2\" \"0\" \"[s]\"", ""},
      {"SubStr \"Hello\" \"1+1\" \"x\" \"[s]\"", ""},  // evaluated start; count not a number
      {"StrDel \"Hello\" \"2\" \"10\" \"[s]\"", "H"},
      {"StrDel \"Hello\" \"2\" \"2\" \"[s]\"", "Hlo"},
      {"StrDel \"Hello\" \"0\" \"2\" \"[s]\"", "Hello"},
      {"StrDel \"Hello\" \"6\" \"1\" \"[s]\"", "Hello"},
      {"StrDel \"Hello\" \"2\" \"0\" \"[s]\"", "Hello"},
      {"StrIns \"XY\" \"Hello\" \"3\" \"[s]\"", "HeXYllo"},
      {"StrIns \"XY\" \"Hello\" \"99\" \"[s]\"", "HelloXY"},
      {"StrIns \"XY\" \"Hello\" \"-1\" \"[s]\"", "XYHello"},
      {"StrIns \"XY\" \"Hello\" \"6\" \"[s]\"", "HelloXY"},
      {"StrUpper \"abc \xE9\xFF\" \"[s]\"", "ABC \xC9\x9F"},  // the code page's own table
      {"StrLower \"ABC \xC9\" \"[s]\"", "abc \xE9"},
      {"StrReplace \"aAa\" \"a\" \"b\" \"[s]\" \"\"", "bbb"},
      {"StrReplace \"aAa\" \"a\" \"b\" \"[s]\" \"caseSENSITIVE\"", "bAb"},
      {"StrReplace \"aAa\" \"!a\" \"b\" \"[s]\" \"\"", "bAb"},  // literal search is exact
      {"StrReplace \"aaa\" \"aa\" \"b\" \"[s]\"", "ba"},          // no overlap
      {"StrReplace \"abc\" \"\" \"x\" \"[s]\"", "abc"},
      {"StrReplace \"a.b.c\" \".\" \"..\" \"[s]\"", "a..b..c"},   // replacement not rescanned
      {"StrReplace \"Stra\xDF\x65\" \"STRA\xDF\x45\" \"x\" \"[s]\"", "x"},
      {"StrReplace \"\xE9t\xE9\" \"\xC9T\" \"-\" \"[s]\"", "-\xE9"},  // case ignored by the table
      {"SearchStr \"LL\" \"Hello\" \"[s]\" \"\"", "3"},
      {"SearchStr \"LL\" \"Hello\" \"[s]\" \"CaseSensitive\"", "0"},
      {"SearchStr \"ll\" \"Hello\" \"[s]\" \"CaseSensitive\"", "3"},
      {"SearchStr \"!ll\" \"Hello\" \"[s]\"", "0"},  // literal search is not upper-cased
      {"SearchStr \"LL\" \"!Hello\" \"[s]\"", "0"},  // literal text is not upper-cased
      {"SearchStr \"\" \"Hello\" \"[s]\"", "1"},
      {"SearchStr \"z\" \"Hello\" \"[s]\"", "0"},
  };
  for (const Case& c : cases) {
    SetVariable("s", "old");
    Run(c.line);
    EXPECT_EQ(V("s"), c.expect) << c.line;
  }
}

// SubStr from 9 in a five-letter text yields nothing, so [s], set without a type, is removed from
// the globals rather than set to empty.
TEST_F(TextCommands, EmptyResultDeletesUntypedVariable) {
  SetVariable("s", "old");
  Run("SubStr \"Hello\" \"9\" \"2\" \"[s]\"");
  EXPECT_EQ(Vars().Globals().Find("s"), nullptr);
}

// Pieces go to [p1], [p2] and so on, and the count to [n]. An empty piece deletes its variable, so
// the stale [p3] goes. A final empty piece after a trailing delimiter is dropped, so "a,b,,c,"
// counts 4. Empty text gives no pieces, and an empty delimiter keeps the text whole.
TEST_F(TextCommands, StrParseCountsEmptyPieces) {
  SetVariable("p3", "stale");
  Run("StrParse \"a,b,,c,\" \",\" \"[p]\" \"[n]\"");
  EXPECT_EQ(V("n"), "4");
  EXPECT_EQ(V("p1"), "a");
  EXPECT_EQ(V("p2"), "b");
  EXPECT_EQ(Vars().Globals().Find("p3"), nullptr);
  EXPECT_EQ(V("p4"), "c");
  EXPECT_EQ(Vars().Globals().Find("p5"), nullptr);

  struct {
    const char* text;
    const char* delim;
    std::vector<std::string> pieces;
  } cases[] = {
      {"a::b", "::", {"a", "b"}},
      {"abc", "", {"abc"}},
      {"", ",", {}},
      {",", ",", {""}},
      {"a,b", ";", {"a,b"}},
      {"x,X", "x", {"", ",X"}},  // exact match
  };
  for (auto& c : cases) EXPECT_EQ(text::StrParse(c.text, c.delim), c.pieces) << c.text;
}

// Even SubStr with non-numeric arguments leaves the stale [LastError] in place.
TEST_F(TextCommands, LastErrorUntouched) {
  SeedError();
  Run("StrLen \"abc\" \"[s]\"\nSubStr \"abc\" \"x\" \"y\" \"[s]\"\nStrParse \"a\" \",\" \"[p]\" \"[n]\"");
  EXPECT_EQ(V("LastError"), "stale");
}

}  // namespace
}  // namespace folio::cmdtest
