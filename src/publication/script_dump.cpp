/*
 * Converts a script to JSON lines by driving ScriptReader one keyword at a time. Each line records
 * the line number, keyword, id, kind, parsed integer and boolean, and the value converted to
 * UTF-8. A stream failure stops the dump and reports its message.
 */
#include "publication/script_dump.h"

#include "common/codepage.h"
#include "common/json.h"
#include "publication/script_reader.h"

namespace folio {
namespace {

const char* KindName(KeywordKind k) {
  switch (k) {
    case KeywordKind::Marker: return "marker";
    case KeywordKind::Text: return "text";
    case KeywordKind::Integer: return "integer";
    case KeywordKind::Boolean: return "boolean";
  }
  return "text";
}

void WriteJsonString(std::ostream& out, std::string_view utf8) {
  out << JsonString(utf8);
}

}  // namespace

bool DumpScriptJson(ByteStream& stream, uint64_t length, std::ostream& out,
                    std::string* error) {
  try {
    ScriptReader reader(stream, length);
    ScriptKeyword kw;
    while (reader.ReadKeyword(&kw)) {
      // Unrecognised or rejected lines come back with id KW_NONE and a null rec, so they are
      // skipped before rec is dereferenced.
      if (kw.id == KW_NONE) continue;
      out << "{\"line\":" << reader.LineNumber() << ",\"keyword\":";
      WriteJsonString(out, kw.rec->keyword);
      out << ",\"id\":" << kw.id << ",\"kind\":\"" << KindName(kw.rec->kind)
          << "\",\"int\":" << kw.integer
          << ",\"bool\":" << (kw.boolean ? "true" : "false") << ",\"value\":";
      WriteJsonString(out, ToUtf8(kw.value));
      out << "}\n";
    }
  } catch (const StreamError& e) {
    if (error) *error = e.what();
    return false;
  }
  return true;
}

}  // namespace folio
