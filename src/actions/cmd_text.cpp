// Text commands: StrLen, SubStr, StrDel, StrIns, StrUpper, StrLower,
// StrReplace, StrParse, SearchStr, and the shared parameter helpers.
#include <algorithm>
#include <cmath>
#include <limits>

#include "actions/cmd_internal.h"
#include "actions/command_rows.h"
#include "actions/runtime.h"
#include "actions/cmd_register.h"
#include "actions/cmd_text.h"
#include "actions/variables.h"
#include "common/codepage.h"
#include "common/number_format.h"

namespace folio {

namespace cmdutil {

// Stores value in the variable whose name is parameter i, so the result parameter must hold a
// variable name.
void SetResult(CommandContext& ctx, int i, std::string_view value) {
  SetVariable(ctx.Param(i), value);
}

}  // namespace cmdutil

namespace text {

// Example: SubStr("Hello", 2, 10) gives "ello": from = 1, n = min(10, 5 - 1) = 4.
std::string SubStr(std::string_view s, int64_t start, int64_t count) {
  if (start < 1) start = 1;
  // Checking start against the size first also keeps s.size() - from below from wrapping.
  if (count < 1 || start > static_cast<int64_t>(s.size())) return {};
  size_t from = static_cast<size_t>(start - 1);
  size_t n = static_cast<size_t>(std::min<int64_t>(count, static_cast<int64_t>(s.size() - from)));
  return std::string(s.substr(from, n));
}

// Example: StrDel("Hello", 2, 2) gives "Hlo"; unlike SubStr, a start below 1 leaves the text
// unchanged.
std::string StrDel(std::string_view s, int64_t start, int64_t count) {
  std::string out(s);
  if (start < 1 || start > static_cast<int64_t>(s.size()) || count < 1) return out;
  size_t from = static_cast<size_t>(start - 1);
  size_t n = static_cast<size_t>(std::min<int64_t>(count, static_cast<int64_t>(s.size() - from)));
  out.erase(from, n);
  return out;
}

// Example: StrIns("X", "abc", 2) gives "aXbc"; a position past the end, such as 10, appends to
// give "abcX".
std::string StrIns(std::string_view insertion, std::string_view s, int64_t position) {
  if (position < 1) position = 1;
  size_t at = position > static_cast<int64_t>(s.size()) ? s.size() : static_cast<size_t>(position - 1);
  std::string out(s.substr(0, at));
  out += insertion;
  out += s.substr(at);
  return out;
}

std::string StrReplace(std::string_view s, std::string_view search, std::string_view replacement,
                       bool exact) {
  // An empty search would match at every position without advancing pos, so the text is returned
  // as is.
  if (search.empty()) return std::string(s);
  std::string hay_upper, needle_upper;
  std::string_view hay = s, needle = search;
  // Offsets are found in the upper-cased copies but the pieces are cut from s, so unmatched text
  // keeps its case.
  if (!exact) {
    hay_upper = UpperCase(s);
    needle_upper = UpperCase(search);
    hay = hay_upper;
    needle = needle_upper;
  }
  std::string out;
  size_t pos = 0;
  for (;;) {
    size_t hit = hay.find(needle, pos);
    if (hit == std::string_view::npos) break;
    out.append(s.substr(pos, hit - pos));
    out.append(replacement);
    // Resuming after the whole match prevents overlap: "aaa" with "aa" replaced by "b" gives "ba".
    pos = hit + needle.size();
  }
  out.append(s.substr(pos));
  return out;
}

std::vector<std::string> StrParse(std::string_view s, std::string_view delimiter) {
  std::vector<std::string> pieces;
  if (delimiter.empty()) {
    pieces.emplace_back(s);
    return pieces;
  }
  size_t pos = 0;
  for (;;) {
    size_t hit = s.find(delimiter, pos);
    if (hit == std::string_view::npos) break;
    pieces.emplace_back(s.substr(pos, hit - pos));
    pos = hit + delimiter.size();
  }
  // A trailing delimiter adds no empty last piece: "a,,b," gives "a", "", "b"; an empty text gives
  // no pieces.
  if (pos < s.size()) pieces.emplace_back(s.substr(pos));
  return pieces;
}

size_t SearchStr(std::string_view search, std::string_view s, bool upper_search,
                 bool upper_text) {
  std::string a = upper_search ? UpperCase(search) : std::string(search);
  std::string b = upper_text ? UpperCase(s) : std::string(s);
  size_t hit = b.find(a);
  // The result is 1-based; an empty search finds position 0 and so reports 1.
  return hit == std::string::npos ? 0 : hit + 1;
}

}  // namespace text

namespace {

using cmdutil::SetResult;

// True when the options text contains CaseSensitive as ContainsText judges it.
bool CaseSensitiveOption(std::string_view options) {
  return ContainsText(options, "CaseSensitive");
}

constexpr CommandRow kRows[] = {
    {"StrLen", cmd::kStrLen, 2, 2, "TV", 0,
     [](CommandContext& c) { SetResult(c, 2, std::to_string(c.Param(1).size())); }},
    {"SubStr", cmd::kSubStr, 4, 4, "TNNV", 0,
     [](CommandContext& c) {
       SetResult(
           c, 4,
           text::SubStr(c.Param(1), WholeOrTruncated(c.Param(2)), WholeOrTruncated(c.Param(3))));
     }},
    {"StrDel", cmd::kStrDel, 4, 4, "TNNV", 0,
     [](CommandContext& c) {
       SetResult(
           c, 4,
           text::StrDel(c.Param(1), WholeOrTruncated(c.Param(2)), WholeOrTruncated(c.Param(3))));
     }},
    {"StrIns", cmd::kStrIns, 4, 4, "TTNV", 0,
     [](CommandContext& c) {
       SetResult(c, 4, text::StrIns(c.Param(1), c.Param(2), WholeOrTruncated(c.Param(3))));
     }},
    {"StrUpper", cmd::kStrUpper, 2, 2, "TV", 0,
     [](CommandContext& c) { SetResult(c, 2, UpperCase(c.Param(1))); }},
    {"StrLower", cmd::kStrLower, 2, 2, "TV", 0,
     [](CommandContext& c) { SetResult(c, 2, LowerCase(c.Param(1))); }},
    {"StrReplace", cmd::kStrReplace, 4, 5, "TTTVT", 0,
     [](CommandContext& c) {
       // Matching is exact when the search parameter was written as a literal or the options ask
       // for CaseSensitive.
       bool exact = c.Literal(2) || CaseSensitiveOption(c.Param(5));
       SetResult(c, 4, text::StrReplace(c.Param(1), c.Param(2), c.Param(3), exact));
     }},
    {"StrParse", cmd::kStrParse, 4, 4, "TTVV", 0,
     [](CommandContext& c) {
       std::vector<std::string> pieces = text::StrParse(c.Param(1), c.Param(2));
       std::string prefix = c.Param(3);
       // Pieces go to variables named prefix1, prefix2 and so on; variables past the new count are
       // left as they were.
       for (size_t i = 0; i < pieces.size(); ++i)
         SetVariable(prefix + std::to_string(i + 1), pieces[i]);
       SetResult(c, 4, std::to_string(pieces.size()));
     }},
    {"SearchStr", cmd::kSearchStr, 3, 4, "TTVT", 0,
     [](CommandContext& c) {
       size_t pos;
       // CaseSensitive compares as written; otherwise each side is upper-cased unless it was a
       // literal, so a literal search meets an upper-cased text.
       if (CaseSensitiveOption(c.Param(4)))
         pos = text::SearchStr(c.Param(1), c.Param(2), false, false);
       else
         pos = text::SearchStr(c.Param(1), c.Param(2), !c.Literal(1), !c.Literal(2));
       SetResult(c, 3, std::to_string(pos));
     }},
};

}  // namespace

// A span over the static table.
CommandRows TextCommandRows() { return kRows; }

}  // namespace folio
