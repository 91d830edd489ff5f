// The grammar of one action line: its command word and its quoted
// parameters.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "actions/command_table.h"
#include "common/text.h"

namespace folio {

// The lines of an action text, split at every CR, LF or CR LF pair.
std::vector<std::string_view> SplitActionLines(std::string_view text);

// The label line a GotoLine or GoSub target names: ":" followed by the
// target without blanks at its ends (a leading ":" is not doubled). A line
// is that label when, right-trimmed, it equals this text without regard to
// case.
std::string LabelLineOf(std::string_view target);

// The command word of a line, as written: the trimmed line up to its first
// blank or double quote when it holds both a blank and a quote, else the
// whole trimmed line.
std::string_view CommandWord(std::string_view line);

struct SplitParams {
  int count = 0;
  std::array<std::string, kMaxParams> params;
  bool unclosed_quote = false;  // a quote still open at the end of the line
};

// Scans the whole line for quoted parameters (at most ten; text outside
// quotes is ignored). Returns false on an unclosed quote.
bool SplitParameters(std::string_view line, SplitParams* out);

// Reserved words (compared with the upper-cased command word).
enum class ReservedWord { kNone, kElse, kEndIf, kEndWhile, kEndLoop, kDebugOff, kDebugOn };
ReservedWord ReservedWordOf(std::string_view upper_word);

// A plain number: first character a blank, digit, ".", the decimal separator
// or "-"; every further character a blank, digit, "." or the separator.
bool IsPlainNumber(std::string_view s, char decimal_separator);

// True when the name has a drive part: "X:" or "\\server\share".
bool HasDrivePart(std::string_view name);
// The text after the last "\" or ":".
std::string_view FileNamePart(std::string_view name);

}  // namespace folio
