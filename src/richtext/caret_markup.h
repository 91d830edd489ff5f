// The player's own markup for plain-text articles (".TXT" files): caret
// codes for bold, italic, underline, strike out, sizes, colours, alignment,
// tabs, links and bookmarks, converted to RTF line by line. Bookmark names
// are written escaped, and "^F" with a negative number writes nothing.
#pragma once

#include <string>
#include <string_view>

namespace folio {

// Whether a text file takes the converter: its extension is ".TXT" in any
// case.
bool IsCaretMarkupFile(std::string_view file_name);

// The RTF of `text` (code-page bytes). With `word_wrap` lines join into
// paragraphs that an empty line ends; without it every line break is kept.
std::string CaretMarkupToRtf(std::string_view text, bool word_wrap);

}  // namespace folio
