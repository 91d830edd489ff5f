// Publication text is single-byte code-page text (Windows-1252 unless a
// setting chooses another). This unit holds the code page's tables: bytes to
// Unicode, upper and lower case, and conversion to and from UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace folio {

class CodePage {
 public:
  // Windows-1252.
  CodePage();
  // Any single-byte code page iconv knows ("CP1250", "ISO-8859-2", ...).
  // Returns false (and leaves *out untouched) when the name is unknown or the
  // code page is not single-byte.
  static bool FromName(const std::string& name, CodePage* out);

  const std::string& Name() const { return name_; }
  char32_t ToUnicode(unsigned char b) const { return to_unicode_[b]; }
  unsigned char Upper(unsigned char b) const { return upper_[b]; }
  unsigned char Lower(unsigned char b) const { return lower_[b]; }
  // Byte for a Unicode code point, or -1 when the code page lacks it.
  int FromUnicode(char32_t c) const;

  std::string ToUtf8(std::string_view bytes) const;
  // Characters the code page lacks become `replacement`; invalid UTF-8 bytes
  // are taken as Latin-1.
  std::string FromUtf8(std::string_view utf8, char replacement = '?') const;

 private:
  void BuildCaseTables();
  std::string name_;
  std::array<char32_t, 256> to_unicode_{};
  std::array<unsigned char, 256> upper_{};
  std::array<unsigned char, 256> lower_{};
};

namespace detail {
// Storage of the process-wide code page (inline: case tables are read in
// every variable-name lookup).
inline CodePage& CurrentCodePageSlot() {
  static CodePage cp;
  return cp;
}
}  // namespace detail

// The process-wide publication code page.
inline const CodePage& CurrentCodePage() { return detail::CurrentCodePageSlot(); }
bool SetCurrentCodePage(const std::string& name);

// Case rules of the current code page (a table, never the C locale).
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
// Case-insensitive comparison by the current code page's upper-case table.
bool SameText(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);
// Case-insensitive search; npos when absent.
size_t FindText(std::string_view haystack, std::string_view needle, size_t from = 0);
bool ContainsText(std::string_view haystack, std::string_view needle);

std::string ToUtf8(std::string_view bytes);
std::string FromUtf8(std::string_view utf8);

// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace folio
