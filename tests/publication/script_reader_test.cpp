/*
 * Tests ScriptReader, which reads a fixed-length window that starts at the stream's current
 * position. It reads the window in blocks of at most 2048 bytes and splits it into CR LF lines and
 * keyword records. The file also tests the free functions that split a line and parse integers,
 * booleans, action text, variable names and palettes. Two stream doubles drive the reader: one
 * caps each read and logs the sizes asked for, and the other always throws.
 */
#include "publication/script_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace folio {
namespace {

using namespace std::string_literals;

// Delivers at most `chunk` bytes per read and records the sizes asked for,
// as an inflating stream may.
class ChunkStream : public ByteStream {
 public:
  ChunkStream(std::string data, size_t chunk) : data_(std::move(data)), chunk_(chunk) {}
  // Serves the smallest of the request, the chunk cap and the bytes left, so a read at the end
  // returns 0.
  size_t Read(void* buf, size_t n) override {
    requests.push_back(n);
    size_t k = std::min({n, chunk_, data_.size() - pos_});
    data_.copy(static_cast<char*>(buf), k, pos_);
    pos_ += k;
    return k;
  }
  uint64_t Position() const override { return pos_; }
  std::vector<size_t> requests;

 private:
  std::string data_;
  size_t chunk_;
  size_t pos_ = 0;
};

class FailingStream : public ByteStream {
 public:
  size_t Read(void*, size_t) override { throw StreamError("inflate failed"); }
  uint64_t Position() const override { return 0; }
};

// Collects every line the reader yields from `length` bytes read from the stream's current
// position.
std::vector<std::string> Lines(ByteStream& s, uint64_t length) {
  ScriptReader reader(s, length);
  std::vector<std::string> out;
  std::string line;
  while (reader.ReadLine(&line)) out.push_back(line);
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  MemoryByteStream s(text);
  return Lines(s, text.size());
}

using V = std::vector<std::string>;

TEST(ScriptReader, OnlyCrLfEndsALine) {
  struct Case {
    std::string text;
    V lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb", {"a", "b"}},            // last line without CR LF
      {"a\r\nb\r\n", {"a", "b"}},
      {"\r\n", {""}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\nb\rc", {"a\nb\rc"}},            // lone LF and lone CR stay in the line
      {"a\r\r\nb", {"a\r", "b"}},
      {"a\r", {"a\r"}},
      {"a\n\r\n", {"a\n"}},
  };
  // Only a CR directly followed by LF ends a line. A trailing CR LF adds no empty last line, and
  // empty text gives no lines at all.
  for (const auto& c : cases) EXPECT_EQ(Lines(c.text), c.lines) << c.text;
}

TEST(ScriptReader, LinesDoNotDependOnBlockOrReadSizes) {
  // A CR LF straddles the first 2048-byte boundary, a line spans several
  // blocks, and the stream hands out odd amounts per read.
  std::string first(2047, 'a');
  std::string longline(5000, 'L');
  std::string text = first + "\r\nX=1\r\n" + longline + "\r\nlast";
  V want = {first, "X=1", longline, "last"};
  // Chunks of 1 and 7 give reads far smaller than a block, 2048 matches a block and 1 << 20
  // exceeds the whole text, yet all four must give the same lines.
  for (size_t chunk : {1, 7, 2048, 1 << 20}) {
    ChunkStream s(text, chunk);
    EXPECT_EQ(Lines(s, text.size()), want) << chunk;
  }
}

TEST(ScriptReader, AsksForBlocksOfAtMost2048WithinTheWindow) {
  std::string text(5000, 'x');
  // The stream holds six bytes past the window, and the reader must never ask for them.
  ChunkStream s(text + "BEYOND", 1 << 20);
  uint64_t progressed = 0;
  ScriptReader reader(s, text.size());
  reader.SetProgress([&](uint64_t n) { progressed += n; });
  std::string line;
  ASSERT_TRUE(reader.ReadLine(&line));
  EXPECT_EQ(line, text);
  EXPECT_FALSE(reader.ReadLine(&line));
  // 5000 = 2048 + 2048 + 904. The last request is cut to what is left of the window, and the
  // progress callback sums to exactly the window.
  EXPECT_EQ(s.requests, (std::vector<size_t>{2048, 2048, 904}));
  EXPECT_EQ(progressed, text.size());
  EXPECT_EQ(s.Position(), text.size());
}

TEST(ScriptReader, ZeroByteEndsTheTextOfItsBlock) {
  // The rest of the first block after the zero is dropped; the next block
  // continues the same line.
  std::string block = "AB"s + '\0' + std::string(2045, 'z');
  ASSERT_EQ(block.size(), 2048u);
  // The first block gives only AB, and CD from the next block joins it because no CR LF came
  // between them.
  EXPECT_EQ(Lines(block + "CD\r\nEF"), (V{"ABCD", "EF"}));
  EXPECT_EQ(Lines("\0\r\nX"s), V{});  // the whole single block is dropped
}

TEST(ScriptReader, WindowStartsAtTheStreamPosition) {
  std::string data = "JUNK\r\nTITLE=x\r\nAUTHOR=y\r\nAFTER=z\r\n";
  MemoryByteStream s(data);
  char skip[6];
  ASSERT_EQ(s.Read(skip, 6), 6u);
  // The window is the 17 bytes of the two lines without their final CR LF, so AFTER=z is never
  // read and the stream stops at 6 + 17 = 23.
  uint64_t length = std::string("TITLE=x\r\nAUTHOR=y").size();
  EXPECT_EQ(Lines(s, length), (V{"TITLE=x", "AUTHOR=y"}));
  EXPECT_EQ(s.Position(), 6 + length);
}

TEST(ScriptReader, StreamFailuresRaise) {
  FailingStream failing;
  ScriptReader reader(failing, 10);
  std::string line;
  // The stream's exception passes out of ReadLine unchanged.
  EXPECT_THROW(reader.ReadLine(&line), StreamError);

  // A stream shorter than the window would otherwise be polled forever.
  MemoryByteStream shortstream("A=1\r\nB");
  ScriptReader reader2(shortstream, 100);
  EXPECT_TRUE(reader2.ReadLine(&line));
  EXPECT_EQ(line, "A=1");
  // The window claims 100 bytes but only 6 exist, so the second read finds the stream exhausted
  // and raises.
  EXPECT_THROW(reader2.ReadLine(&line), StreamError);
}

TEST(ScriptReader, SplitsKeywordAndValue) {
  struct Case {
    std::string line;
    bool has_eq;
    std::string keyword, value;
  } cases[] = {
      {"TITLE=A=B", true, "TITLE=", "A=B"},
      {"  \tTITLE=x", true, "TITLE=", "x"},
      {"TITLE =x", true, "TITLE =", "x"},
      {"TITLE= x ", true, "TITLE=", " x "},
      {"TITLE=", true, "TITLE=", ""},
      {"=v", true, "=", "v"},
      {" \x01MASTERPAGE \t", false, "MASTERPAGE", ""},
      {"", false, "", ""},
      {"\xE9T\xC9=", true, "\xE9T\xC9=", ""},  // bytes above 127 are not trimmed
  };
  // Leading blanks and control bytes are trimmed, and the cut falls after the first '=', which
  // stays in the keyword. The value is never trimmed. Without '=', trailing blanks go too and
  // false is returned.
  for (const auto& c : cases) {
    std::string_view k, v;
    EXPECT_EQ(SplitScriptLine(c.line, &k, &v), c.has_eq) << c.line;
    EXPECT_EQ(k, c.keyword) << c.line;
    EXPECT_EQ(v, c.value) << c.line;
  }
}

TEST(ScriptReader, ReadsKeywordLines) {
  struct Case {
    std::string line;
    int id;
    int32_t integer;
    bool boolean;
    std::string value;
  } cases[] = {
      {"TITLE=A=B", KW_TITLE, 0, false, "A=B"},
      {"   TITLE=Blanks before", KW_TITLE, 0, false, "Blanks before"},
      {"TITLE =x", KW_NONE, 0, false, "x"},
      {"title=lower", KW_TITLE, 0, false, "lower"},
      {"TITLE=", KW_NONE, 0, false, ""},
      {"NOSUCH=1", KW_NONE, 0, false, "1"},
      {"  MasterPage ", KW_MASTERPAGE, 0, false, ""},
      {"MASTERPAGE=x", KW_NONE, 0, false, "x"},
      {"TITLE", KW_NONE, 0, false, ""},
      {"NOTAMARKER", KW_NONE, 0, false, ""},
      {"", KW_NONE, 0, false, ""},
      {"X=12px", KW_X, 12, false, "12px"},
      {"X=$1F", KW_X, 31, false, "$1F"},
      {"X=abc", KW_X, 0, false, "abc"},
      {"VISIBLE=yes", KW_VISIBLE, 0, true, "yes"},
      {"VISIBLE=Yes ", KW_VISIBLE, 0, false, "Yes "},
      {"VISIBLE=1", KW_VISIBLE, 0, false, "1"},
      // Registered as integer; the text is what the builder uses.
      {"CHANGINGACTION=SetVar([a], 1)", KW_CHANGINGACTION, 0, false, "SetVar([a], 1)"},
      {"L_OK=Okay", KW_L_OK, 0, false, "Okay"},
  };
  std::string text;
  // One reader takes all the cases, so each ReadKeyword call must consume exactly one line, blank
  // lines included.
  for (const auto& c : cases) text += c.line + "\r\n";
  MemoryByteStream s(text);
  ScriptReader reader(s, text.size());
  ScriptKeyword kw;
  // Lookup ignores case but not inner blanks. An empty value, a marker written with '=' or a
  // valued keyword without '=' all give KW_NONE, and rec is set only when an id is found.
  for (const auto& c : cases) {
    ASSERT_TRUE(reader.ReadKeyword(&kw)) << c.line;
    EXPECT_EQ(kw.id, c.id) << c.line;
    EXPECT_EQ(kw.rec != nullptr, c.id != KW_NONE) << c.line;
    EXPECT_EQ(kw.integer, c.integer) << c.line;
    EXPECT_EQ(kw.boolean, c.boolean) << c.line;
    EXPECT_EQ(kw.value, c.value) << c.line;
  }
  EXPECT_FALSE(reader.ReadKeyword(&kw));
  // All 19 lines are counted, and the final false call adds none.
  EXPECT_EQ(reader.LineNumber(), std::size(cases));
}

TEST(ScriptValues, Integers) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"12px", 12},      {"$1F", 31},        {"abc", 0},         {"", 0},
      {"  +42", 42},     {" -7x", -7},       {"-$1F", -31},      {"x10", 16},
      {"X10", 16},       {"0x1a", 26},       {"0X1F", 0},        {"$", 0},
      {"-", 0},          {"1 2", 1},         {"\t5", 0},         {"007", 7},
      {"2147483647", 2147483647},
      // Beyond 32 bits the value wraps like a 32-bit register.
      {"2147483648", INT32_MIN},            {"-2147483648", INT32_MIN},
      {"4294967295", -1},                   {"$FFFFFFFF", -1},
      {"$80000005", static_cast<int32_t>(0x80000005u)},
      {"99999999999", 1215752191},          {"$123456789", 0x23456789},
  };
  // Spaces are skipped but tabs are not. One sign is taken, then '$', 'x', 'X' or a lowercase '0x'
  // starts hex, and reading stops at the first non-digit. Only the low 32 bits are kept:
  // 99999999999 - 23 * 4294967296 = 1215752191.
  for (const auto& c : cases) EXPECT_EQ(ParseScriptInteger(c.text), c.value) << c.text;
}

TEST(ScriptValues, Booleans) {
  // Only the exact word yes, in any case, is true, so blanks, digits and other words give false.
  for (const char* t : {"Yes", "yes", "YES", "yEs"}) EXPECT_TRUE(ParseScriptBoolean(t)) << t;
  for (const char* t : {"Yes ", " Yes", "1", "True", "Y", "", "Yess"})
    EXPECT_FALSE(ParseScriptBoolean(t)) << t;
}

TEST(ScriptValues, ActionTextSplitsAtPilcrow) {
  // Each 0xB6 byte becomes CR LF, so two of them in a row give two line breaks.
  EXPECT_EQ(ToActionText("SetVar([a], 1)\xB6GotoPage(\"Two\")"),
            "SetVar([a], 1)\r\nGotoPage(\"Two\")");
  EXPECT_EQ(ToActionText("\xB6\xB6"), "\r\n\r\n");
  EXPECT_EQ(ToActionText("plain"), "plain");
}

TEST(ScriptValues, VariableNames) {
  struct Case {
    const char* value;
    const char* name;
  } cases[] = {
      {"total", "[total]"}, {"[a[b", "[a[b]]"}, {"[x]", "[x]"},   {"a]", "[a]"},
      {"x]]", "[[x]]"},     {"[", "[]"},        {"]", "[]"},      {"a[b]c", "[a[b]c]"},
  };
  // Missing '[' go in front and missing ']' go at the end until the brackets balance. Text that is
  // balanced but not wrapped, such as a[b]c, gets an outer pair.
  for (const auto& c : cases) EXPECT_EQ(ToVariableName(c.value), c.name) << c.value;
}

TEST(ScriptValues, Palette) {
  // Numbers fill a zero-filled table in order, a trailing blank does no harm, and slots past the
  // numbers given stay 0.
  ScriptPalette p = ParsePalette("255 65280 ");
  EXPECT_EQ(p[0], 255);
  EXPECT_EQ(p[1], 65280);
  for (size_t i = 2; i < p.size(); ++i) ASSERT_EQ(p[i], 0) << i;

  // More than 256 numbers: the extra ones are not read.
  std::string many;
  for (int i = 0; i < 300; ++i) many += std::to_string(i + 1) + " ";
  // Numbers 1 to 300 fill only the 256 slots, so the last slot holds 256.
  p = ParsePalette(many);
  EXPECT_EQ(p[0], 1);
  EXPECT_EQ(p[255], 256);

  EXPECT_EQ(ParsePalette(""), ScriptPalette{});
}

}  // namespace
}  // namespace folio
