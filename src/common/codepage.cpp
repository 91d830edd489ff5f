/*
 * Gives each single-byte code page three 256-entry tables: byte to Unicode, upper case and lower
 * case. Windows-1252 is built from a constant table; other pages are built by asking iconv for one
 * byte at a time. The case tables are derived from the Unicode table through a small built-in case
 * mapping. One process-wide CodePage is held in a slot in the header. The free case, comparison,
 * search and UTF-8 functions all read that current code page, and SetCurrentCodePage replaces it.
 */
#include "common/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace folio {
namespace {

// Windows-1252 bytes 0x80..0x9F; 0 marks the five unassigned bytes, which map
// to the matching C1 control as Windows' own conversion does.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Simple case mapping for the scripts that single-byte Windows code pages
// cover (Latin-1, Latin Extended-A, Greek, Cyrillic), independent of the C
// library's locale.
char32_t SimpleUpper(char32_t c) {
  // Each branch covers one block of the mapping; a code point with no upper-case partner in these
  // blocks falls through and comes back unchanged.
  if (c >= 'a' && c <= 'z') return c - 32;
  // Latin-1 small letters lie 32 above their capitals; 0xF7 is the division sign, which has no
  // case, and 0xFF maps outside the block to 0x178.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0xFF) return 0x178;
  // In these Latin Extended-A runs the capitals are even and the small letters odd, so an odd code
  // point drops by one: 0x101 becomes 0x100.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c & 1) ? c - 1 : c;
  // These runs pair the other way round, with odd capitals and even small letters: 0x13A becomes
  // 0x139.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
  if (c == 0x192) return 0x191;
  // Greek small letters lie 32 above the capitals; final sigma 0x3C2 would land on the empty
  // 0x3A2, so the next branch sends it to 0x3A3.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;
  if (c == 0x3C2) return 0x3A3;
  // Accented Greek letters pair irregularly: 0x3AC with 0x386, 0x3AD..0x3AF with 0x388..0x38A,
  // 0x3CC with 0x38C, and 0x3CD, 0x3CE with 0x38E, 0x38F.
  if (c == 0x3AC) return 0x386;
  if (c >= 0x3AD && c <= 0x3AF) return c - 37;
  if (c == 0x3CC) return 0x38C;
  if (c == 0x3CD || c == 0x3CE) return c - 63;
  // Basic Cyrillic small letters lie 32 above their capitals, and 0x450..0x45F lie 80 above
  // 0x400..0x40F.
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  if (c == 0x491) return 0x490;
  return c;
}

char32_t SimpleLower(char32_t c) {
  // Each branch is the inverse of one in SimpleUpper, so a change to one function needs the
  // matching change in the other.
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x178) return 0xFF;
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c & 1) ? c : c + 1;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
  if (c == 0x191) return 0x192;
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 37;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 63;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  if (c == 0x490) return 0x491;
  return c;
}

}  // namespace

// Builds Windows-1252 without iconv: every byte first maps to the same-numbered code point, then
// 0x80..0x9F are overwritten from the table.
CodePage::CodePage() : name_("CP1252") {
  for (int i = 0; i < 256; ++i) to_unicode_[i] = static_cast<char32_t>(i);
  for (int i = 0; i < 32; ++i) to_unicode_[0x80 + i] = kCp1252High[i];
  BuildCaseTables();
}

bool CodePage::FromName(const std::string& name, CodePage* out) {
  // The target UTF-32LE makes each decoded character exactly four little-endian bytes; -1 means
  // iconv does not know the name.
  iconv_t cd = iconv_open("UTF-32LE", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  CodePage cp;
  cp.name_ = name;
  bool ok = true;
  // A byte counts as assigned only when it converts alone into exactly one code point, that is,
  // four output bytes. A byte that fails, or that gives another count, is treated as unassigned.
  for (int i = 0; i < 256; ++i) {
    char in = static_cast<char>(i);
    unsigned char outbuf[8] = {};
    char* ip = &in;
    size_t il = 1;
    char* op = reinterpret_cast<char*>(outbuf);
    size_t ol = sizeof outbuf;
    // Resets the conversion state before each byte, so a shift or partial sequence left by the
    // previous byte cannot change this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || ol != 4) {
      // Unassigned byte: keep it as the same-numbered code point.
      cp.to_unicode_[i] = static_cast<char32_t>(i);
      // A failure in the ASCII range rejects the whole encoding and leaves *out unchanged; gaps in
      // the upper half are accepted.
      if (i < 0x80) ok = false;
      continue;
    }
    // Assembles the little-endian result; the top byte is widened first so that shifting it by 24
    // cannot overflow int.
    cp.to_unicode_[i] = static_cast<char32_t>(outbuf[0] | outbuf[1] << 8 | outbuf[2] << 16 |
                                              static_cast<uint32_t>(outbuf[3]) << 24);
  }
  iconv_close(cd);
  if (!ok) return false;
  // The case tables are derived from to_unicode_, so they must be built after the table is
  // complete.
  cp.BuildCaseTables();
  *out = cp;
  return true;
}

int CodePage::FromUnicode(char32_t c) const {
  // For ASCII that maps to itself, the code point is its own byte and the scan is skipped.
  if (c < 0x80 && to_unicode_[c] == c) return static_cast<int>(c);
  // When several bytes decode to the same code point, the linear scan returns the lowest one.
  for (int i = 0; i < 256; ++i)
    if (to_unicode_[i] == c) return i;
  return -1;
}

void CodePage::BuildCaseTables() {
  std::unordered_map<char32_t, unsigned char> back;
  // The walk from 255 down lets lower bytes overwrite higher ones, so each code point keeps its
  // lowest byte.
  for (int i = 255; i >= 0; --i) back[to_unicode_[i]] = static_cast<unsigned char>(i);
  for (int i = 0; i < 256; ++i) {
    upper_[i] = lower_[i] = static_cast<unsigned char>(i);
    char32_t u = to_unicode_[i];
    // ASCII letters are paired by byte value directly, whatever the Unicode table says.
    if (i < 0x80) {
      if (i >= 'a' && i <= 'z') upper_[i] = static_cast<unsigned char>(i - 32);
      if (i >= 'A' && i <= 'Z') lower_[i] = static_cast<unsigned char>(i + 32);
      continue;
    }
    // Case pairs only where both letters exist in the code page.
    char32_t up = SimpleUpper(u);
    char32_t lo = SimpleLower(u);
    // A byte gets a partner only when its code point changes case and the partner's code point
    // exists in the page; otherwise it maps to itself. In Windows-1252, 0xFF upper-cases to 0x9F,
    // because U+0178 sits there.
    if (up != u) {
      auto it = back.find(up);
      if (it != back.end()) upper_[i] = it->second;
    }
    if (lo != u) {
      auto it = back.find(lo);
      if (it != back.end()) lower_[i] = it->second;
    }
  }
}

// Example: U+20AC is below 0x10000 and so takes three bytes: 0xE0|2, 0x80|0x02 and 0x80|0x2C give
// E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string CodePage::ToUtf8(std::string_view bytes) const {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  // Every byte maps to one code point, so this conversion cannot fail; upper-half bytes take two
  // or three UTF-8 bytes.
  for (unsigned char b : bytes) AppendUtf8(out, to_unicode_[b]);
  return out;
}

std::string CodePage::FromUtf8(std::string_view s, char replacement) const {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    char32_t c = b;
    size_t len = 1;
    // Lead bytes 0xC0..0xF7 announce 2, 3 or 4 bytes; the mask 0x1F, 0x0F or 0x07 keeps the lead
    // byte's payload bits.
    if (b >= 0xC0 && b < 0xF8) {
      size_t need = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      if (i + need <= s.size()) {
        char32_t v = b & (0x3F >> (need - 1));
        bool good = true;
        for (size_t k = 1; k < need; ++k) {
          auto cb = static_cast<unsigned char>(s[i + k]);
          if ((cb & 0xC0) != 0x80) { good = false; break; }
          v = (v << 6) | (cb & 0x3F);
        }
        // Only a complete, well-formed sequence is consumed; otherwise just the lead byte is, and
        // its own value is the code point. A lone 0xE9 therefore gives U+00E9 just as C3 A9 does,
        // and both become byte 0xE9 in Windows-1252.
        if (good) { c = v; len = need; }
      }
    }
    i += len;
    // ASCII is copied without a table lookup.
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    int byte = FromUnicode(c);
    out += byte < 0 ? replacement : static_cast<char>(byte);
  }
  return out;
}

namespace {
// Held only while SetCurrentCodePage assigns the new code page.
std::mutex g_cp_mutex;
CodePage& Current() { return detail::CurrentCodePageSlot(); }
}  // namespace


bool SetCurrentCodePage(const std::string& name) {
  CodePage cp;
  // The new page is built before the lock is taken; an unknown or multi-byte name leaves the
  // current page as it was.
  if (!CodePage::FromName(name, &cp)) return false;
  std::lock_guard<std::mutex> lock(g_cp_mutex);
  Current() = cp;
  return true;
}

std::string UpperCase(std::string_view s) {
  const CodePage& cp = CurrentCodePage();
  std::string out(s);
  // The mapping is byte for byte, so the length never changes and bytes without a partner pass
  // through unchanged.
  for (char& ch : out) ch = static_cast<char>(cp.Upper(static_cast<unsigned char>(ch)));
  return out;
}

std::string LowerCase(std::string_view s) {
  const CodePage& cp = CurrentCodePage();
  std::string out(s);
  for (char& ch : out) ch = static_cast<char>(cp.Lower(static_cast<unsigned char>(ch)));
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  // Case mapping keeps lengths, so texts of different lengths can never match.
  if (a.size() != b.size()) return false;
  const CodePage& cp = CurrentCodePage();
  for (size_t i = 0; i < a.size(); ++i)
    if (cp.Upper(static_cast<unsigned char>(a[i])) != cp.Upper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

int CompareText(std::string_view a, std::string_view b) {
  const CodePage& cp = CurrentCodePage();
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int x = cp.Upper(static_cast<unsigned char>(a[i]));
    int y = cp.Upper(static_cast<unsigned char>(b[i]));
    // Bytes compare by their upper-case byte values, not by Unicode order: "a" against "B"
    // compares 0x41 with 0x42 and gives -1.
    if (x != y) return x < y ? -1 : 1;
  }
  // When one text is a prefix of the other, the shorter text sorts first.
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

size_t FindText(std::string_view h, std::string_view n, size_t from) {
  // An empty needle matches at `from` itself, or gives npos when `from` lies past the end.
  if (n.empty()) return from <= h.size() ? from : std::string_view::npos;
  if (h.size() < n.size()) return std::string_view::npos;
  const CodePage& cp = CurrentCodePage();
  // Tries every start position in turn; a `from` beyond the last possible start ends the loop at
  // once.
  for (size_t i = from; i + n.size() <= h.size(); ++i) {
    size_t k = 0;
    while (k < n.size() && cp.Upper(static_cast<unsigned char>(h[i + k])) ==
                               cp.Upper(static_cast<unsigned char>(n[k])))
      ++k;
    if (k == n.size()) return i;
  }
  return std::string_view::npos;
}

bool ContainsText(std::string_view h, std::string_view n) {
  return FindText(h, n) != std::string_view::npos;
}

// These use the current code page and, for FromUtf8, the default '?' replacement.
std::string ToUtf8(std::string_view bytes) { return CurrentCodePage().ToUtf8(bytes); }
std::string FromUtf8(std::string_view utf8) { return CurrentCodePage().FromUtf8(utf8); }

}  // namespace folio
