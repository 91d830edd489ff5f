// Trimming as publication text does it: characters of codes 0 to 32
// (blanks, tabs, control characters) go from the ends.
#pragma once

#include <string_view>

namespace folio {

inline bool IsBlankChar(char c) { return static_cast<unsigned char>(c) <= 32; }

inline std::string_view TrimLeftBlanks(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsBlankChar(s[i])) ++i;
  return s.substr(i);
}

inline std::string_view TrimRightBlanks(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && IsBlankChar(s[n - 1])) --n;
  return s.substr(0, n);
}

inline std::string_view TrimBlanks(std::string_view s) { return TrimRightBlanks(TrimLeftBlanks(s)); }

}  // namespace folio
