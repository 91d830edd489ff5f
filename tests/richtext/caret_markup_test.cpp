// The caret-markup converter: a golden table of inputs and their RTF.
#include "richtext/caret_markup.h"

#include <gtest/gtest.h>

#include <string>

namespace folio {
namespace {

// Every converted document begins with this fixed header: a 16-entry colour table and seven tab
// stops 1440 twips apart. The golden bodies are compared after it.
const std::string kPrologue =
    "{\\rtf1\\ansi\\ansicpg1252\\deflang1033"
    "{\\colortbl\\red0\\green0\\blue0;\\red128\\green0\\blue0;\\red0\\green128\\blue0;"
    "\\red128\\green128\\blue0;\\red0\\green0\\blue128;\\red128\\green0\\blue128;"
    "\\red0\\green128\\blue128;\\red128\\green128\\blue128;\\red192\\green192\\blue192;"
    "\\red255\\green0\\blue0;\\red0\\green255\\blue0;\\red0\\green0\\blue255;"
    "\\red255\\green0\\blue255;\\red0\\green255\\blue255;\\red255\\green255\\blue0;"
    "\\red255\\green255\\blue255;}"
    "\\tx1440\\tx2880\\tx4320\\tx5760\\tx7200\\tx8640\\tx10080 ";

// The paragraph header for an alignment and a size.
std::string H(const char* align = "ql", int size = 20) {
  // RTF \fs counts half-points, so the default 20 is 10 pt and ^F12 in the markup becomes 24.
  return std::string("\\") + align + "\\li0\\fi0\\ri0\\sb0\\sl\\sa0 \\plain\\f0\\fs" +
         std::to_string(size) + " ";
}

TEST(CaretMarkup, GoldenTable) {
  // Each body is what CaretMarkupToRtf writes between the prologue and the final brace. With wrap
  // on, each source line gets its own paragraph header and ends in a space; with wrap off, lines
  // end in \par.
  struct Case {
    const char* name;
    std::string in;
    bool wrap;
    std::string body;  // between the prologue and the closing brace
  } cases[] = {
      {"plain text escapes", "a\\b{c}", true, H() + "a\\\\b\\{c\\} "},
      {"bold word", "^Bbold^b word", true, H() + "\\b bold\\b0  word "},
      {"styles", "^Ii^i^Uu^u^Xx^x", true,
       H() + "\\i i\\i0 \\ul u\\ulnone \\strike x\\strike0  "},
      {"trailing caret stays", "ends^", true, H() + "ends^ "},
      {"caret caret", "a^^b", true, H() + "a^b "},
      {"unknown code", "a^Zb", true, H() + "ab "},
      {"size and later headers", "^F12big\r\nnext^f", true,
       H() + "\\fs24big " + H("ql", 24) + "next\\fs20 "},
      {"size without digits", "^Ftiny", true, H() + "tiny "},
      {"negative size writes nothing", "^F-3x", true, H() + "x "},
      {"colour", "^P9red^p", true, H() + "\\cf9 red\\cf0  "},
      {"colour without digits", "^Pa", true, H() + "a "},
      {"tabs skip digits", "a^T12b^s3c", true, H() + "a\\tab b\\tab c "},
      {"link with two commands", "^LGo=GotoPage \"a|b\"|Beep^l", true,
       H() + "\\uldb Go\\v GotoPage \"a|b\"\\'b6Beep\\plain\\f0\\fs20  "},
      {"link end outside a link", "x^l", true, H() + "x "},
      {"bookmark", "^Mtop^mText", true,
       H() + "{\\*\\bkmkstart top}\\shad <B>{\\*\\bkmkend top}\\plain\\f0\\fs20 Text "},
      {"bookmark names are escaped", "^Ma{b^m", true,
       H() + "{\\*\\bkmkstart a\\{b}\\shad <B>{\\*\\bkmkend a\\{b}\\plain\\f0\\fs20  "},
      {"centre from the next line", "^Ctitle\r\n\r\nbody", true,
       H() + "title " + H("qc") + "\\par\r\n" + H("qc") + "body "},
      {"left after text waits for an empty line", "^Ca\r\n^cb\r\n\r\nc", true,
       H() + "a " + H("qc") + "b " + H("qc") + "\\par\r\n" + H() + "c "},
      {"left before text is at once", "^Ga\r\n\r\n^cb\r\nc", true,
       H() + "a " + H("qr") + "\\par\r\n" + H("qr") + "b " + H() + "c "},
      {"no wrap keeps line breaks", "a\r\nb", false, H() + "a\\par " + H() + "b"},
      {"no wrap empty line", "\r\nb", false, H() + "\\par\\par " + H() + "b"},
      {"wrap joins lines", "a\r\nb", true, H() + "a " + H() + "b "},
  };
  // In the alignment cases ^C and ^G act from the following line, never on the line that holds the
  // code.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CaretMarkupToRtf(c.in, c.wrap), kPrologue + c.body + "}");
  }
}

TEST(CaretMarkup, LongLinesAreCutAndOnlyTxtFilesConvert) {
  const std::string line(30720 + 5, 'x');
  const std::string rtf = CaretMarkupToRtf(line, true);
  // A source line of 30725 bytes is cut after 30720, and the 5 bytes left over start a paragraph
  // header of their own.
  EXPECT_EQ(rtf, kPrologue + H() + std::string(30720, 'x') + " " + H() + "xxxxx " + "}");
  // Only a .txt extension counts, in any case and after a path; a bare txt or .text does not.
  EXPECT_TRUE(IsCaretMarkupFile("notes.txt"));
  EXPECT_TRUE(IsCaretMarkupFile("C:\\A\\NOTES.TXT"));
  EXPECT_TRUE(IsCaretMarkupFile("n.Txt"));
  EXPECT_FALSE(IsCaretMarkupFile("notes.rtf"));
  EXPECT_FALSE(IsCaretMarkupFile("txt"));
  EXPECT_FALSE(IsCaretMarkupFile("notes.text"));
}

}  // namespace
}  // namespace folio
