/*
 * Converts caret-coded plain text to RTF in one pass. Run splits the text into lines. Line writes
 * each line's paragraph header, then either escapes the whole line or sends each character to Code
 * (after a caret) or to Ordinary. The Converter's fields carry font size, alignment, link and
 * bookmark state from line to line, so a code keeps acting on later lines until another code or an
 * empty line resets it.
 */
#include "richtext/caret_markup.h"

#include <algorithm>
#include <cctype>

namespace folio {
namespace {

constexpr size_t kLongestLine = 30720;

constexpr std::string_view kPrologue =
    "{\\rtf1\\ansi\\ansicpg1252\\deflang1033"
    "{\\colortbl\\red0\\green0\\blue0;\\red128\\green0\\blue0;\\red0\\green128\\blue0;"
    "\\red128\\green128\\blue0;\\red0\\green0\\blue128;\\red128\\green0\\blue128;"
    "\\red0\\green128\\blue128;\\red128\\green128\\blue128;\\red192\\green192\\blue192;"
    "\\red255\\green0\\blue0;\\red0\\green255\\blue0;\\red0\\green0\\blue255;"
    "\\red255\\green0\\blue255;\\red0\\green255\\blue255;\\red255\\green255\\blue0;"
    "\\red255\\green255\\blue255;}"
    "\\tx1440\\tx2880\\tx4320\\tx5760\\tx7200\\tx8640\\tx10080 ";

enum class LinkState { kNone, kText, kTarget };

class Converter {
 public:
  explicit Converter(bool word_wrap) : word_wrap_(word_wrap) {}

  std::string Run(std::string_view text) {
    std::string out(kPrologue);
    size_t i = 0;
    while (i < text.size()) {
      // Lines are taken at most kLongestLine bytes at a time. The CR LF search is limited to that
      // window, and a longer line is cut there and continued as the next piece without a break.
      const size_t limit = std::min(text.size(), i + kLongestLine);
      const size_t crlf = text.substr(0, limit).find("\r\n", i);
      std::string_view content;
      std::string_view suffix;
      if (crlf != std::string_view::npos) {
        content = text.substr(i, crlf - i);
        // Without word wrap the CR LF is kept, and ParBreaks later turns it into "\par ". With
        // word wrap, a non-empty line ends in a blank instead, so the joined lines stay apart.
        if (!word_wrap_) suffix = "\r\n";
        i = crlf + 2;
      } else {
        content = text.substr(i, limit - i);
        i = limit;
      }
      if (word_wrap_ && !content.empty()) suffix = " ";
      std::string line = Line(content, suffix);
      if (!word_wrap_) line = ParBreaks(line);
      out += line;
    }
    out += '}';
    return out;
  }

 private:
  std::string Header() const {
    static constexpr std::string_view kAlign[] = {"\\ql", "\\qc", "\\qr"};
    // The header is built at the start of every line, before that line's codes are read, so an
    // alignment code takes effect from the next line's header.
    return std::string(kAlign[align_]) + "\\li0\\fi0\\ri0\\sb0\\sl\\sa0 " + Plain();
  }
  std::string Plain() const { return "\\plain\\f0\\fs" + std::to_string(size_) + " "; }

  static std::string ParBreaks(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
        out += "\\par ";
        ++i;
      } else {
        out += s[i];
      }
    }
    return out;
  }

  static void Escaped(std::string& out, char c) {
    if (c == '\\' || c == '{' || c == '}') out += '\\';
    out += c;
  }

  std::string Line(std::string_view content, std::string_view suffix) {
    std::string out = Header();
    if (content.empty()) {
      // An empty line ends the paragraph and drops any alignment that was not set as lasting. The
      // next line then counts as having no text yet.
      out += "\\par\r\n";
      align_ = lasting_align_;
      text_written_ = false;
      return out;
    }
    if (content.find('^') == std::string_view::npos) {
      for (char c : content) Escaped(out, c);
      for (char c : suffix) Escaped(out, c);
      text_written_ = true;
      return out;
    }
    // A caret at the very end of the line has no code letter after it, so it is written as an
    // ordinary character.
    for (size_t i = 0; i < content.size(); ++i) {
      const char c = content[i];
      if (c == '^' && i + 1 < content.size()) {
        i = Code(out, content, i + 1);
        continue;
      }
      Ordinary(out, c);
    }
    for (char c : suffix) Ordinary(out, c);
    return out;
  }

  // A number right after a code letter: optional "-", then digits. Returns
  // the index after it; `*value` set when there were digits.
  static size_t Number(std::string_view s, size_t at, bool* found, long long* value) {
    size_t j = at;
    const bool neg = j + 1 < s.size() && s[j] == '-' && s[j + 1] >= '0' && s[j + 1] <= '9';
    if (neg) ++j;
    long long v = 0;
    *found = false;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
      // Once the value reaches 10^9, further digits are still consumed but no longer added, which
      // keeps the value within long long.
      if (v < 1000000000) v = v * 10 + (s[j] - '0');
      *found = true;
      ++j;
    }
    *value = neg ? -v : v;
    return j;
  }

  // Handles the code letter at `at`; returns the index of the last
  // character it used.
  size_t Code(std::string& out, std::string_view s, size_t at) {
    const char code = s[at];
    bool found = false;
    long long n = 0;
    switch (code) {
      case 'B': out += "\\b "; break;
      case 'b': out += "\\b0 "; break;
      case 'I': out += "\\i "; break;
      case 'i': out += "\\i0 "; break;
      case 'U': out += "\\ul "; break;
      case 'u': out += "\\ulnone "; break;
      case 'X': out += "\\strike "; break;
      case 'x': out += "\\strike0 "; break;
      case 'F': {
        const size_t end = Number(s, at + 1, &found, &n);
        if (found && n >= 0) {
          // Example: "^F12" sets size_ to 24 and writes "\fs24". "^F-3" consumes the number and
          // writes nothing.
          size_ = int(2 * n);
          out += "\\fs" + std::to_string(size_);
        }
        return end - 1;
      }
      case 'f':
        size_ = 20;
        out += "\\fs20";
        break;
      case 'P': {
        const size_t end = Number(s, at + 1, &found, &n);
        if (found) out += "\\cf" + std::to_string(n) + " ";
        return end - 1;
      }
      case 'p': out += "\\cf0 "; break;
      case 'C': align_ = lasting_align_ = 1; break;
      case 'G': align_ = lasting_align_ = 2; break;
      case 'c':
      case 'g':
        // Once text is on the line, align_ keeps its value until an empty line copies
        // lasting_align_ into it. The remaining lines of the paragraph therefore keep their
        // alignment.
        lasting_align_ = 0;
        if (!text_written_) align_ = 0;
        break;
      case 'S': case 'T': case 's': case 't': {
        size_t j = at + 1;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
        out += "\\tab ";
        return j - 1;
      }
      case '^':
        out += '^';
        text_written_ = true;
        break;
      case 'L':
        if (link_ == LinkState::kNone) {
          // Link text is double underlined. Its target, after the first "=", is written as hidden
          // text by Ordinary.
          out += "\\uldb ";
          link_ = LinkState::kText;
        }
        break;
      case 'l':
        if (link_ != LinkState::kNone) {
          out += Plain();
          link_ = LinkState::kNone;
        }
        break;
      case 'M':
        out += "{\\*\\bkmkstart ";
        in_bookmark_ = true;
        bookmark_.clear();
        break;
      case 'm':
        in_bookmark_ = false;
        // The bookmark's text was already written inside the start group. The same text, collected
        // in bookmark_, is written again as the end group's name.
        out += "}\\shad <B>{\\*\\bkmkend ";
        for (char c : bookmark_) Escaped(out, c);
        out += "}" + Plain();
        break;
      default: break;
    }
    return at;
  }

  void Ordinary(std::string& out, char c) {
    // Link states go from none, to text at "^L", to target at the first "=", and back to none at
    // "^l".
    if (link_ == LinkState::kText && c == '=') {
      link_ = LinkState::kTarget;
      out += "\\v ";
      in_quotes_ = false;
      return;
    }
    if (link_ == LinkState::kTarget && c == '"') {
      in_quotes_ = !in_quotes_;
      out += c;
      return;
    }
    if (link_ == LinkState::kTarget && c == '|' && !in_quotes_) {
      out += "\\'b6";
      return;
    }
    if (in_bookmark_) {
      Escaped(out, c);
      bookmark_ += c;
      return;
    }
    Escaped(out, c);
    text_written_ = true;
  }

  bool word_wrap_;
  int align_ = 0;
  int lasting_align_ = 0;
  int size_ = 20;
  bool text_written_ = false;
  LinkState link_ = LinkState::kNone;
  bool in_quotes_ = false;
  bool in_bookmark_ = false;
  std::string bookmark_;
};

}  // namespace

bool IsCaretMarkupFile(std::string_view file_name) {
  if (file_name.size() < 4) return false;
  std::string ext(file_name.substr(file_name.size() - 4));
  // Example: "Notes.txt" ends in ".txt", which upper-cases to ".TXT", so it matches. A name
  // shorter than four bytes never matches.
  for (char& c : ext) c = char(std::toupper(static_cast<unsigned char>(c)));
  return ext == ".TXT";
}

std::string CaretMarkupToRtf(std::string_view text, bool word_wrap) {
  return Converter(word_wrap).Run(text);
}

}  // namespace folio
