/*
 * Splits a user function file into an optional header and a body. ParseFunctionFile reads
 * "key=value" header lines after a leading "{Folio Function}" line until one whose value is
 * "{End}". It keeps Language and at most nine Param lines, then joins the remaining lines into the
 * body and records the file line where the body starts. KindOfName maps a parameter's kind word to
 * a kind constant, and any unknown word gives text.
 */
#include "function_file.h"

#include "actions/command_table.h"
#include "actions/line_grammar.h"
#include "common/codepage.h"
#include "common/text.h"

namespace folio {

namespace {

uint8_t KindOfName(std::string_view name) {
  if (SameText(name, "Number")) return kKindNumber;
  if (SameText(name, "Mixed")) return kKindMixed;
  if (SameText(name, "FileName")) return kKindFileName;
  if (SameText(name, "Variable")) return kKindVariable;
  if (SameText(name, "DataFile")) return kKindDataFile;
  return kKindText;
}

}  // namespace

bool FunctionFile::IsAction() const { return SameText(language, "Folio"); }

FunctionFile ParseFunctionFile(std::string_view text) {
  FunctionFile f;
  std::vector<std::string_view> lines = SplitActionLines(text);
  size_t first = 0;
  if (!lines.empty() && SameText(lines[0], "{Folio Function}")) {
    // Header lines up to and including the one whose value is "{End}".
    for (size_t i = 0; i < lines.size(); ++i) {
      first = i + 1;
      std::string_view key, value = TrimBlanks(lines[i]);
      if (size_t eq = lines[i].find('='); eq != std::string_view::npos) {
        key = TrimBlanks(lines[i].substr(0, eq));
        value = TrimBlanks(lines[i].substr(eq + 1));
      }
      if (SameText(value, "{End}")) break;
      if (SameText(key, "Language")) {
        f.language = std::string(value);
      } else if (SameText(key, "Param") && f.params.size() < 9) {
        // A Param value is NAME|KIND; without a bar the whole value is the name and the kind word
        // is empty, so the kind is text.
        size_t bar = value.find('|');
        FunctionParam p;
        p.name = std::string(value.substr(0, bar));
        p.kind = KindOfName(bar == std::string_view::npos ? std::string_view() : value.substr(bar + 1));
        f.params.push_back(std::move(p));
      }
    }
  }
  f.body_first_line = static_cast<int>(first) + 1;
  for (size_t i = first; i < lines.size(); ++i) {
    if (i > first) f.body += "\r\n";
    f.body += lines[i];
  }
  return f;
}

}  // namespace folio
