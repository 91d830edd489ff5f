// Reads arbitrary bytes as a publication script, keyword by keyword, with
// every value conversion, and dumps them as JSON. The first byte picks how
// the window relates to the data (exact, shorter, longer than the data).
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "common/byte_stream.h"
#include "publication/script_dump.h"
#include "publication/script_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  uint64_t length = text.size();
  if (mode % 4 == 1) length = text.size() / 2;
  else if (mode % 4 == 2) length = text.size() + mode;  // ends early: must raise

  try {
    folio::MemoryByteStream s(text);
    folio::ScriptReader reader(s, length);
    folio::ScriptKeyword kw;
    while (reader.ReadKeyword(&kw)) {
      if (!kw.rec) continue;
      switch (kw.rec->form) {
        case folio::KeywordForm::Action: (void)folio::ToActionText(kw.value); break;
        case folio::KeywordForm::Variable: (void)folio::ToVariableName(kw.value); break;
        default: break;
      }
      if (kw.id == folio::KW_PAGEPALETTE) (void)folio::ParsePalette(kw.value);
    }
  } catch (const folio::StreamError&) {
  }

  folio::MemoryByteStream s(text);
  std::ostringstream out;
  std::string error;
  folio::DumpScriptJson(s, length, out, &error);
  return 0;
}
