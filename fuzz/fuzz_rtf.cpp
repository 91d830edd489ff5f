// Reads arbitrary bytes as the text of an article: the first byte picks
// RTF (or plain text) or the caret markup, with or without word wrap. The
// document is then written back, read again, laid out in boxes, and its
// links, bookmarks and fields are queried.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <QGuiApplication>
#include <QTextDocument>

#include "richtext/box_layout.h"
#include "richtext/caret_markup.h"
#include "richtext/rich_text.h"
#include "richtext/rtf_reader.h"
#include "richtext/rtf_writer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "fuzz_rtf";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  QTextDocument doc;
  if (mode % 3 == 0) folio::ReadRichOrPlainText(bytes, &doc);
  else folio::ReadRtf(folio::CaretMarkupToRtf(bytes, mode % 3 == 1), &doc);
  (void)folio::FirstLink(doc);
  (void)folio::FindBookmark(doc, "top");
  folio::BuildVariableFields(doc);
  folio::RefreshFields(doc, [](const QString& s) { return s.toLower(); });
  QTextDocument back;
  folio::ReadRtf(folio::WriteRtf(doc), &back);
  back.setTextWidth(120);
  QTextDocument next;
  folio::MoveOverflow(back, folio::OverflowPosition(back, 60), next);
  return 0;
}
