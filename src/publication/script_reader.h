// Reader of the publication script: a line-oriented keyword text read in
// 2048-byte blocks from a window of a byte stream (the script entry of the
// package, stored or inflated).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/byte_stream.h"
#include "publication/keywords.h"

namespace folio {

// Conversions of keyword values.

// 32-bit signed integer: leading blanks skipped, optional "+" or "-", then
// decimal digits, or hexadecimal digits after "$", "x", "X" or "0x". Reading
// stops at the first character that does not fit; an empty or non-numeric
// text gives 0. Values beyond 32 bits wrap like a 32-bit register
// (modulo 2^32), so "$FFFFFFFF" and "4294967295" both give -1.
int32_t ParseScriptInteger(std::string_view text);
// True exactly when the text is "Yes", case ignored, with no blanks.
bool ParseScriptBoolean(std::string_view text);
// Multi-line values are stored on one line: each "\xB6" becomes CR LF.
std::string ToActionText(std::string_view value);
// Makes the value a bracketed variable name: "[" and "]" are added when
// missing, then one more "]" (or "[") evens out unbalanced brackets.
std::string ToVariableName(std::string_view value);
// A page palette: up to 256 decimal colour numbers, each followed by one
// blank. Entries that are missing are black (0).
using ScriptPalette = std::array<int32_t, 256>;
ScriptPalette ParsePalette(std::string_view value);

// Splits a line at its first "=": *keyword gets the part up to and including
// that "=" with blanks and control characters (bytes <= 32) trimmed from both
// ends, *value everything after it, unchanged. A line without "=" is trimmed
// the same way into *keyword (a marker) and *value is empty. Returns whether
// the line had an "=".
bool SplitScriptLine(std::string_view line, std::string_view* keyword,
                     std::string_view* value);

// One keyword line as read.
struct ScriptKeyword {
  int id = KW_NONE;                // KW_NONE: ignore the line
  const KeywordRec* rec = nullptr;  // the table entry; nullptr when ignored
  int32_t integer = 0;              // the value converted, for Integer kind
  bool boolean = false;             // the value converted, for Boolean kind
  std::string value;                // the value text, unchanged
};

class ScriptReader {
 public:
  // Called after each block read with the number of bytes that block
  // delivered (the splash window adds them to its total).
  using ProgressFn = std::function<void(uint64_t bytes)>;

  static constexpr size_t kBlockSize = 2048;

  // Reads `length` bytes of `stream` from its current position. Keywords are
  // looked up in `table` (a default-registered table when nullptr); both must
  // outlive the reader.
  ScriptReader(ByteStream& stream, uint64_t length,
               const KeywordTable* table = nullptr);

  void SetProgress(ProgressFn fn) { progress_ = std::move(fn); }

  // Next line without its CR LF; false at the end of the script. The view
  // stays valid until the next call. Only CR LF ends a line; the last line
  // may lack it. Throws StreamError when the stream fails or ends before the
  // window does.
  bool ReadLine(std::string_view* line);
  bool ReadLine(std::string* line);

  // Next line, split and looked up. out->id is KW_NONE for lines to ignore
  // (unknown keywords, empty values, empty lines). False at the end.
  bool ReadKeyword(ScriptKeyword* out);

  // Physical number of the line last read, from 1.
  uint64_t LineNumber() const { return line_number_; }
  // Bytes taken from the stream so far.
  uint64_t BytesRead() const { return consumed_; }

 private:
  bool FillUntilLineEnd();

  ByteStream& stream_;
  const KeywordTable* table_;
  uint64_t length_;
  uint64_t consumed_ = 0;
  ProgressFn progress_;
  std::string buf_;
  size_t off_ = 0;   // start of the pending text in buf_
  size_t scan_ = 0;  // bytes of pending text known to hold no CR LF
  uint64_t line_number_ = 0;
};

}  // namespace folio
