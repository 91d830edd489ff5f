/*
 * Splits action text into lines and reads the pieces of one line: its command word, its quoted
 * parameters, reserved words, plain numbers and file-name parts. Every function is pure and works
 * on string views, so each returned view points into the caller's text and is valid only while
 * that text lives.
 */
#include "actions/line_grammar.h"

#include <cctype>

namespace folio {

std::vector<std::string_view> SplitActionLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(text.substr(start, i - start));
      // A CR directly followed by LF is one break, so "a\r\nb" gives "a" and "b", while "a\n\nb"
      // gives "a", "" and "b".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  // Text that ends in a break adds no empty last line, and empty text gives no lines.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::string LabelLineOf(std::string_view target) {
  std::string_view t = TrimBlanks(target);
  // " x " gives ":x", and ":x" stays ":x".
  return (!t.empty() && t[0] == ':') ? std::string(t) : ":" + std::string(t);
}

std::string_view CommandWord(std::string_view line) {
  std::string_view t = TrimBlanks(line);
  size_t blank = t.find(' ');
  size_t quote = t.find('"');
  // With only one of the two marks the whole line is the word: `Beep` gives "Beep", and `If "a"`
  // gives "If".
  if (blank == std::string_view::npos || quote == std::string_view::npos) return t;
  return t.substr(0, blank < quote ? blank : quote);
}

bool SplitParameters(std::string_view line, SplitParams* out) {
  out->count = 0;
  out->unclosed_quote = false;
  // Output is reset first, so a false return still leaves count at the parameters read before the
  // open quote.
  for (auto& p : out->params) p.clear();
  size_t i = 0;
  // Once kMaxParams are read the loop stops, so later quotes, even an unclosed one, are neither
  // read nor reported.
  while (i < line.size() && out->count < kMaxParams) {
    size_t open = line.find('"', i);
    if (open == std::string_view::npos) break;
    size_t close = line.find('"', open + 1);
    if (close == std::string_view::npos) {
      out->unclosed_quote = true;
      return false;
    }
    out->params[out->count++].assign(line.substr(open + 1, close - open - 1));
    i = close + 1;
  }
  return true;
}

ReservedWord ReservedWordOf(std::string_view w) {
  // Length check rejects most words at once; the reserved words run from 4 ("ELSE") to 8
  // ("ENDWHILE") characters.
  if (w.size() < 4 || w.size() > 8) return ReservedWord::kNone;
  if (w == "ELSE") return ReservedWord::kElse;
  if (w == "ENDIF") return ReservedWord::kEndIf;
  if (w == "ENDWHILE") return ReservedWord::kEndWhile;
  if (w == "ENDLOOP") return ReservedWord::kEndLoop;
  if (w == "DEBUGOFF") return ReservedWord::kDebugOff;
  if (w == "DEBUGON") return ReservedWord::kDebugOn;
  return ReservedWord::kNone;
}

bool IsPlainNumber(std::string_view s, char sep) {
  if (s.empty()) return false;
  auto digitish = [sep](char c) { return c == ' ' || (c >= '0' && c <= '9') || c == '.' || c == sep; };
  // "-" is allowed only first: "-1.5" passes, "1-2" fails unless '-' is the separator, and a lone
  // "-" passes.
  if (!(digitish(s[0]) || s[0] == '-')) return false;
  for (size_t i = 1; i < s.size(); ++i)
    if (!digitish(s[i])) return false;
  return true;
}

bool HasDrivePart(std::string_view n) {
  if (n.size() >= 2 && n[1] == ':' && std::isalpha(static_cast<unsigned char>(n[0]))) return true;
  if (n.size() >= 2 && n[0] == '\\' && n[1] == '\\') {
    size_t server_end = n.find('\\', 2);
    // "\\\\\\x" (empty server) and "\\\\srv" (no share separator) have no drive part.
    if (server_end == std::string_view::npos || server_end == 2) return false;
    // Needs a first share character that is not a backslash: "\\\\srv\\s" passes, "\\\\srv\\"
    // fails.
    return server_end + 1 < n.size() && n[server_end + 1] != '\\';
  }
  return false;
}

std::string_view FileNamePart(std::string_view name) {
  size_t p = name.find_last_of("\\:");
  // "C:a.txt" gives "a.txt"; a name ending in a separator gives an empty view.
  return p == std::string_view::npos ? name : name.substr(p + 1);
}

}  // namespace folio
