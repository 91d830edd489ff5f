// Pure text operations behind the text commands. Positions count bytes
// (characters of the code page) from 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace folio::text {

// `count` characters from `start` (below 1 counts as 1); empty when count is
// below 1 or start lies beyond the end.
std::string SubStr(std::string_view s, int64_t start, int64_t count);
// s without `count` characters from `start`; unchanged when start is out of
// range or count below 1.
std::string StrDel(std::string_view s, int64_t start, int64_t count);
// The insertion placed before `position` (clamped to 1 .. end + 1).
std::string StrIns(std::string_view insertion, std::string_view s, int64_t position);
// Every occurrence replaced, left to right without overlap, in one pass.
// Not exact: found on upper-cased copies, the text's own characters kept.
std::string StrReplace(std::string_view s, std::string_view search, std::string_view replacement,
                       bool exact);
// Pieces between delimiters (empty pieces kept); the rest after the last
// delimiter only when not empty. An empty delimiter gives the whole text.
std::vector<std::string> StrParse(std::string_view s, std::string_view delimiter);
// 1-based position of the first occurrence, 0 when none; each side is
// upper-cased first when asked.
size_t SearchStr(std::string_view search, std::string_view s, bool upper_search, bool upper_text);

}  // namespace folio::text
