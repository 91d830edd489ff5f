/*
 * Reads a script of a stated byte length from a stream in blocks, cuts it into CR LF separated
 * lines, and turns each line into a keyword record with its value parsed as the table says.
 * FillUntilLineEnd grows one buffer until a full line is present, ReadLine hands out views into
 * it, and ReadKeyword splits, looks up and parses. The free functions convert values into
 * integers, booleans, action text, variable names and palettes. A view from ReadLine lasts only
 * until the next read, since refilling erases and resizes the buffer.
 */
#include "publication/script_reader.h"
#include "common/text.h"

#include <cstring>

#include "common/codepage.h"

namespace folio {
namespace {

// Built on first use and shared by every reader constructed without a table.
const KeywordTable& DefaultTable() {
  static const KeywordTable table;
  return table;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Position of the first CR LF at or after `from`, or npos.
size_t FindCrLf(const std::string& s, size_t from) {
  const char* base = s.data();
  size_t n = s.size();
  while (from < n) {
    // memchr jumps to the next CR. A CR not followed by LF, or one in the last byte, is skipped
    // and the search resumes after it.
    const void* p = std::memchr(base + from, '\r', n - from);
    if (!p) return std::string::npos;
    size_t at = static_cast<const char*>(p) - base;
    if (at + 1 < n && base[at + 1] == '\n') return at;
    from = at + 1;
  }
  return std::string::npos;
}

}  // namespace

// Example: " -$10" skips the blank, takes the sign, reads hex 16 and wraps to -16. "12ab" stops at
// 'a' giving 12, and an empty or non-numeric value gives 0.
int32_t ParseScriptInteger(std::string_view s) {
  size_t i = 0, n = s.size();
  while (i < n && s[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // Unsigned arithmetic wraps modulo 2^32, like the 32-bit register the
  // value ends up in.
  uint32_t v = 0;
  if (i < n && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    ++i;
    for (int d; i < n && (d = HexDigit(s[i])) >= 0; ++i) v = v * 16u + static_cast<uint32_t>(d);
  } else if (i + 1 < n && s[i] == '0' && s[i + 1] == 'x') {
    i += 2;
    for (int d; i < n && (d = HexDigit(s[i])) >= 0; ++i) v = v * 16u + static_cast<uint32_t>(d);
  } else {
    for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i) v = v * 10u + static_cast<uint32_t>(s[i] - '0');
  }
  if (negative) v = 0u - v;
  return static_cast<int32_t>(v);
}

bool ParseScriptBoolean(std::string_view text) {
  // Only a three-character value matching "Yes" under SameText counts as true; anything else,
  // including empty, is false.
  return text.size() == 3 && SameText(text, "Yes");
}

std::string ToActionText(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 16);
  size_t from = 0;
  for (;;) {
    size_t at = value.find('\xB6', from);
    if (at == std::string_view::npos) break;
    out.append(value.substr(from, at - from));
    out.append("\r\n");
    from = at + 1;
  }
  out.append(value.substr(from));
  return out;
}

// Example: "a[b" becomes "[a[b]" after wrapping, then two '[' against one ']' append another,
// giving "[a[b]]".
std::string ToVariableName(std::string_view value) {
  std::string r;
  r.reserve(value.size() + 3);
  if (value.empty() || value.front() != '[') r += '[';
  r.append(value);
  if (r.back() != ']') r += ']';
  size_t open = 0, close = 0;
  for (char c : r) {
    if (c == '[') ++open;
    else if (c == ']') ++close;
  }
  if (open > close) r += ']';
  else if (close > open) r.insert(r.begin(), '[');
  return r;
}

ScriptPalette ParsePalette(std::string_view value) {
  ScriptPalette pal{};
  size_t pos = 0;
  // Entries are separated by single blanks. Two blanks in a row yield an empty field parsed as 0,
  // and entries not given stay zero.
  for (size_t i = 0; i < pal.size() && pos < value.size(); ++i) {
    size_t blank = value.find(' ', pos);
    if (blank == std::string_view::npos) blank = value.size();
    pal[i] = ParseScriptInteger(value.substr(pos, blank - pos));
    pos = blank + 1;
  }
  return pal;
}

// The keyword keeps its '=' and is trimmed, but the value is not; false means there is no '=' and
// the value is empty.
bool SplitScriptLine(std::string_view line, std::string_view* keyword,
                     std::string_view* value) {
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) {
    *keyword = TrimBlanks(line);
    *value = {};
    return false;
  }
  *keyword = TrimBlanks(line.substr(0, eq + 1));
  *value = line.substr(eq + 1);
  return true;
}

ScriptReader::ScriptReader(ByteStream& stream, uint64_t length,
                           const KeywordTable* table)
    : stream_(stream), table_(table ? table : &DefaultTable()), length_(length) {}

bool ScriptReader::FillUntilLineEnd() {
  for (;;) {
    size_t eol = FindCrLf(buf_, off_ + scan_);
    if (eol != std::string::npos) {
      scan_ = eol - off_;
      return true;
    }
    // Nothing before the last byte can start a CR LF any more; the last byte
    // may be a CR whose LF comes with the next block.
    size_t pending = buf_.size() - off_;
    scan_ = pending ? pending - 1 : 0;
    if (consumed_ >= length_) return false;

    // Drop the text already handed out before growing the buffer; what is
    // moved is only the unfinished line, so the cost stays linear.
    if (off_) {
      buf_.erase(0, off_);
      off_ = 0;
    }
    size_t want = static_cast<size_t>(std::min<uint64_t>(kBlockSize, length_ - consumed_));
    size_t old = buf_.size();
    buf_.resize(old + want);
    size_t got;
    try {
      got = stream_.Read(buf_.data() + old, want);
    } catch (...) {
      buf_.resize(old);
      throw;
    }
    // Clamped so a stream reporting more than it was asked for cannot push consumed_ or the buffer
    // past the space just reserved.
    if (got > want) got = want;
    if (got == 0) {
      buf_.resize(old);
      // The stream ends before the script window does: a damaged entry.
      // Reading on would never finish.
      throw StreamError("script data ends before its stated length");
    }
    // consumed_ counts every byte read, including any dropped after a zero byte, so the length
    // bound still ends the loop.
    consumed_ += got;
    // The script holds no zero byte: a block's text ends at its first one.
    const void* zero = std::memchr(buf_.data() + old, 0, got);
    size_t keep = zero ? static_cast<size_t>(static_cast<const char*>(zero) - (buf_.data() + old)) : got;
    buf_.resize(old + keep);
    if (progress_) progress_(got);
  }
}

bool ScriptReader::ReadLine(std::string_view* line) {
  bool has_end = FillUntilLineEnd();
  size_t pending = buf_.size() - off_;
  if (pending == 0) return false;
  ++line_number_;
  if (has_end) {
    *line = std::string_view(buf_.data() + off_, scan_);
    // Skips the two line-end bytes; scan_ is reset below so the next search starts at the new
    // line.
    off_ += scan_ + 2;
  } else {
    *line = std::string_view(buf_.data() + off_, pending);
    off_ = buf_.size();
  }
  scan_ = 0;
  return true;
}

bool ScriptReader::ReadLine(std::string* line) {
  std::string_view v;
  if (!ReadLine(&v)) return false;
  line->assign(v);
  return true;
}

bool ScriptReader::ReadKeyword(ScriptKeyword* out) {
  std::string_view line;
  if (!ReadLine(&line)) return false;
  out->id = KW_NONE;
  out->rec = nullptr;
  out->integer = 0;
  out->boolean = false;

  std::string_view keyword, value;
  bool has_value = SplitScriptLine(line, &keyword, &value);
  out->value.assign(value);
  const KeywordRec* rec = table_->Find(keyword);
  if (!rec) return true;
  if (has_value) {
    // A marker written with '=', or a typed keyword with an empty value, is left as KW_NONE; value
    // is still filled in for the caller.
    if (rec->kind == KeywordKind::Marker || value.empty()) return true;
    if (rec->kind == KeywordKind::Integer) out->integer = ParseScriptInteger(value);
    else if (rec->kind == KeywordKind::Boolean) out->boolean = ParseScriptBoolean(value);
  } else if (rec->kind != KeywordKind::Marker) {
    return true;
  }
  out->id = rec->id;
  out->rec = rec;
  return true;
}

}  // namespace folio
