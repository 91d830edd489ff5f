#include "publication/script_dump.h"

#include "common/codepage.h"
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

// Writes UTF-8 text as a JSON string literal.
void WriteJsonString(std::ostream& out, std::string_view s) {
  static const char kHex[] = "0123456789abcdef";
  out << '"';
  for (char c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out << "\\\""; break;
      case '\\': out << "\\\\"; break;
      case '\n': out << "\\n"; break;
      case '\r': out << "\\r"; break;
      case '\t': out << "\\t"; break;
      default:
        if (u < 0x20 || u == 0x7F) out << "\\u00" << kHex[u >> 4] << kHex[u & 15];
        else out << c;
    }
  }
  out << '"';
}

}  // namespace

bool DumpScriptJson(ByteStream& stream, uint64_t length, std::ostream& out,
                    std::string* error) {
  try {
    ScriptReader reader(stream, length);
    ScriptKeyword kw;
    while (reader.ReadKeyword(&kw)) {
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
