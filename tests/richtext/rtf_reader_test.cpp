// The RTF reader checked by document structure (blocks, runs, formats,
// links, bookmarks, fields, hidden text absent), bad input, the writer's
// round trip, and RTF written by a real word processor.
#include "richtext/rtf_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

#include "richtext/box_layout.h"
#include "richtext/caret_markup.h"
#include "richtext/rich_text.h"
#include "richtext/rtf_writer.h"

namespace folio {
namespace {

// One fragment of a block: its text and the character format it has throughout.
struct TextRun {
  QString text;
  QTextCharFormat fmt;
};

// Lists each block's fragments in order, so tests can index runs[block][fragment] and a format
// change starts a new entry.
std::vector<std::vector<TextRun>> Runs(const QTextDocument& doc) {
  std::vector<std::vector<TextRun>> out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    out.emplace_back();
    for (auto it = b.begin(); !it.atEnd(); ++it)
      out.back().push_back({it.fragment().text(), it.fragment().charFormat()});
  }
  return out;
}

QString Text(const QTextDocument& doc) { return doc.toPlainText(); }

// Reads RTF into a new document owned by the returned pointer, passing options such as the
// font-family mapping.
std::unique_ptr<QTextDocument> Read(const std::string& rtf, RtfReadOptions o = {}) {
  auto doc = std::make_unique<QTextDocument>();
  ReadRtf(rtf, doc.get(), o);
  return doc;
}

TEST(RtfReader, FormatsFontsColoursAndParagraphs) {
  RtfReadOptions o;
  // Arial is displayed as another family, while kFaceName keeps the face name from the font table.
  o.map_family = [](const QString& face) { return face == "Arial" ? "Liberation Sans" : face; };
  auto doc = Read(
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman{\\*\\panose 0}Times;}}"
      "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
      "{\\stylesheet{\\s0 Normal;}}{\\info{\\title Hidden title}}{\\*\\unknown skipped}"
      "\\f0\\fs24 plain {\\b bold} {\\i\\cf1 red}{\\ul u}{\\strike s}{\\highlight2 hi}\\par"
      "\\pard\\qc\\li1440\\ri720\\fi-720\\sb240\\sa120\\sl-360 centred\\line next\\par"
      "\\pard\\qj\\tx720\\tqr\\tx2880 a\\tab b\\par\\pard\\qr\\plain\\f1 right}",
      o);
  // The info title, the style sheet, the panose data and the unknown starred group add no text.
  // \line stays inside its block, so the text has five lines but the document has four blocks.
  EXPECT_EQ(Text(*doc), QString("plain bold redushi\ncentred\nnext\na\tb\nright"));
  const auto runs = Runs(*doc);
  ASSERT_EQ(runs.size(), 4u);
  // The seven runs are plain text, bold, a plain space, red italic, underline, strike-out and
  // highlight.
  ASSERT_EQ(runs[0].size(), 7u);
  EXPECT_EQ(runs[0][0].fmt.fontFamilies().toStringList(), QStringList{"Liberation Sans"});
  EXPECT_EQ(runs[0][0].fmt.property(kFaceName).toString(), "Arial");
  // \fs24 is 12 pt, and at 96 pixels per inch that is 12 * 96 / 72 = 16 pixels.
  EXPECT_EQ(runs[0][0].fmt.intProperty(QTextFormat::FontPixelSize), 16);  // 12 pt
  EXPECT_EQ(runs[0][1].fmt.fontWeight(), QFont::Bold);
  EXPECT_TRUE(runs[0][3].fmt.fontItalic());
  EXPECT_EQ(runs[0][3].fmt.foreground().color(), QColor(255, 0, 0));
  EXPECT_TRUE(runs[0][4].fmt.fontUnderline());
  EXPECT_TRUE(runs[0][5].fmt.fontStrikeOut());
  EXPECT_EQ(runs[0][6].fmt.background().color(), QColor(0, 0, 255));
  const QTextBlockFormat centred = doc->begin().next().blockFormat();
  EXPECT_EQ(centred.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  // Twips become pixels at 15 twips per pixel: \li1440 is 96, \ri720 is 48, \fi-720 is -48, \sb240
  // is 16 and \sa120 is 8. A negative \sl gives a fixed line height.
  EXPECT_DOUBLE_EQ(centred.leftMargin(), 96);
  EXPECT_DOUBLE_EQ(centred.rightMargin(), 48);
  EXPECT_DOUBLE_EQ(centred.textIndent(), -48);
  EXPECT_DOUBLE_EQ(centred.topMargin(), 16);
  EXPECT_DOUBLE_EQ(centred.bottomMargin(), 8);
  EXPECT_EQ(centred.lineHeightType(), QTextBlockFormat::FixedHeight);
  const QTextBlockFormat tabbed = doc->begin().next().next().blockFormat();
  EXPECT_EQ(tabbed.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
  ASSERT_EQ(tabbed.tabPositions().size(), 2);
  // \tx720 is 48 pixels, and \tqr makes the next stop, at 2880, a right tab.
  EXPECT_DOUBLE_EQ(tabbed.tabPositions()[0].position, 48);
  EXPECT_EQ(tabbed.tabPositions()[1].type, QTextOption::RightTab);
  EXPECT_EQ(doc->lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_EQ(runs[3][0].fmt.property(kFaceName).toString(), "Times");
}

TEST(RtfReader, CodePagesAndUnicode) {
  auto doc = Read(
      "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}"
      "caf\\'e9 {\\f1 \\'c0\\'e1} \\uc1\\u8364? \\uc2\\u8364 xyz \\uc1\\u-10179?\\u-8704? {\\f0 \\~}}");
  EXPECT_EQ(Text(*doc), QString::fromUtf8("café Аб € €z \U0001F600  "));
}

TEST(RtfReader, LinksBookmarksFieldsAndHiddenText) {
  auto doc = Read(
      "{\\rtf1 Go {\\uldb there}{\\v GotoPage \"P2\"\\'b6Beep} now a{\\v hidden}b "
      "{\\field{\\*\\fldinst HYPERLINK \"http://x.org/\"}{\\fldrslt site}} "
      "{\\field{\\*\\fldinst HYPERLINK \\\\l \"top\"}{\\fldrslt up}} "
      "{\\field{\\*\\fldinst MERGEFIELD [Score]}{\\fldrslt 12}}\\par"
      "{\\*\\bkmkstart top}\\shad <B>{\\*\\bkmkend top}\\plain Top{\\*\\bkmkstart end}{\\*\\bkmkend end}}");
  EXPECT_EQ(Text(*doc), "Go there now ab site up 12\nTop");
  const auto link = LinkAt(*doc, 4);
  ASSERT_TRUE(link);
  EXPECT_EQ(link->text, "there");
  EXPECT_EQ(link->target, QString::fromUtf8("GotoPage \"P2\"\u00b6Beep"));
  // The link covers positions 3 to 8 of "Go there now", with the end exclusive, so position 9 has
  // no link.
  EXPECT_EQ(link->start, 3);
  EXPECT_EQ(link->end, 8);
  EXPECT_FALSE(LinkAt(*doc, 9));
  EXPECT_EQ(FirstLink(*doc)->text, "there");
  const int site = int(Text(*doc).indexOf("site"));
  EXPECT_EQ(LinkAt(*doc, site)->target, "http://x.org/");
  // A HYPERLINK with \l points at a bookmark, and its target gets a leading colon.
  EXPECT_EQ(LinkAt(*doc, site + 5)->target, ":top");
  // Bookmark lookup ignores case, and the \shad <B> marker between start and end adds no text.
  EXPECT_EQ(FindBookmark(*doc, "TOP"), int(Text(*doc).indexOf("Top")));
  // A bookmark after the last character sits at characterCount() - 1, the position past the final
  // text.
  EXPECT_EQ(FindBookmark(*doc, "end"), doc->characterCount() - 1);
  EXPECT_EQ(FindBookmark(*doc, "none"), -1);
  // Field lookup matches the upper-cased name against the [Score] instruction.
  EXPECT_EQ(FieldText(*doc, "[SCORE]"), QString("12"));
  // A copy never holds hidden text.
  QTextCursor all(doc.get());
  all.select(QTextCursor::Document);
  EXPECT_EQ(CopyText(all), "Go there now ab site up 12\nTop");
}

TEST(RtfReader, CaretMarkupReadsAsLinksAndBookmarks) {
  // The caret converter's output read back: ^M becomes a bookmark at position 0, and a '|' outside
  // quotes in a ^L link turns into a pilcrow in the target.
  const std::string rtf = CaretMarkupToRtf(
      "^Mtop^m^BTitle^b\r\n^LNext=GotoPage \"a|b\"|Beep^l and ^L top =:top^l", true);
  auto doc = Read(rtf);
  EXPECT_EQ(Text(*doc), "Title Next and  top  ");
  EXPECT_EQ(FindBookmark(*doc, "top"), 0);
  EXPECT_EQ(FirstLink(*doc)->target, QString::fromUtf8("GotoPage \"a|b\"\u00b6Beep"));
  EXPECT_EQ(LinkAt(*doc, int(Text(*doc).indexOf("top")))->target, ":top");
  EXPECT_EQ(Runs(*doc)[0][0].fmt.fontWeight(), QFont::Bold);
}

TEST(RtfReader, PicturesAndPlainText) {
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  // The \shppict picture is used and the \nonshppict alternative is skipped. The \dibitmap0 with
  // two bytes gives no picture, which leaves three runs.
  auto doc = Read("{\\rtf1 a{\\*\\shppict{\\pict\\pngblip\\picwgoal900\\pichgoal450{\\*\\blipuid ab}" +
                  png.toHex().toStdString() +
                  "}}{\\nonshppict{\\pict\\wmetafile8 0102}}{\\pict\\dibitmap0 0102}b}");
  const auto runs = Runs(*doc);
  ASSERT_EQ(runs[0].size(), 3u);
  ASSERT_TRUE(runs[0][1].fmt.isImageFormat());
  // \picwgoal900 and \pichgoal450 twips give 900 / 15 = 60 by 450 / 15 = 30 pixels.
  EXPECT_DOUBLE_EQ(runs[0][1].fmt.toImageFormat().width(), 60);
  EXPECT_DOUBLE_EQ(runs[0][1].fmt.toImageFormat().height(), 30);
  QTextDocument plain;
  // Text that does not begin as RTF is read as plain lines, both LF and CR LF split it, and the
  // later {\rtf stays as text.
  ReadRichOrPlainText("one\r\ntwo\nthree {\\rtf", &plain);
  EXPECT_EQ(plain.blockCount(), 3);
  EXPECT_EQ(plain.lastBlock().text(), "three {\\rtf");
}

// Little-endian words of a picture written by hand.
std::string Words(std::initializer_list<uint32_t> words, int bytes_each = 2) {
  std::string out;
  for (uint32_t w : words)
    for (int i = 0; i < bytes_each; ++i) out.push_back(char((w >> (8 * i)) & 0xFF));
  return out;
}

std::string Hex(const std::string& bytes) {
  return QByteArray(bytes.data(), qsizetype(bytes.size())).toHex().toStdString();
}

// The first picture of a document, as its image resource.
QImage FirstPicture(const QTextDocument& doc) {
  // Returns the image resource named by the first image fragment, or a null image when there is
  // none.
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat())
        return doc.resource(QTextDocument::ImageResource,
                            QUrl(it.fragment().charFormat().toImageFormat().name()))
            .value<QImage>();
  return {};
}

TEST(RtfReader, BitmapsAndMetafilesThroughTheImagingLibrary) {
  // A 24-bit DIB, bottom-up, 2 x 1: blue then red (rows of BGR, padded to 4).
  const std::string dib = Words({40}, 4) + Words({2, 1}, 4) + Words({1, 24}) + Words({0, 8, 0, 0, 0, 0}, 4) +
                          std::string("\xFF\x00\x00\x00\x00\xFF\x00\x00", 8);
  // A monochrome device bitmap, 16 x 2, rows of two bytes: top row white, bottom black.
  const std::string ddb = std::string("\xFF\xFF\x00\x00", 4);
  // A metafile that fills its 200 x 100 window with a red rectangle.
  const std::string records = Words({5, 0}, 0) + Words({5}, 4) + Words({0x020B, 0, 0}) + Words({5}, 4) +
                              Words({0x020C, 100, 200}) + Words({7}, 4) + Words({0x02FC, 0}) +
                              Words({0x000000FF}, 4) + Words({0}) + Words({4}, 4) + Words({0x012D, 0}) +
                              Words({7}, 4) + Words({0x041B, 100, 200, 0, 0}) + Words({3}, 4) + Words({0});
  // The header built below is 6 + 4 + 2 + 4 + 2 = 18 bytes, and the total size is counted in
  // two-byte words.
  const uint32_t total_words = uint32_t((18 + records.size()) / 2);
  const std::string wmf = Words({1, 9, 0x0300}) + Words({total_words}, 4) + Words({1}) + Words({7}, 4) +
                          Words({0}) + records;
  struct Case {
    std::string rtf;
    QSize size;
    QPoint probe;
    QColor color;
  };
  // Without \picw and \pich the DIB's own header sets its 2 x 1 size. The metafile is scaled to
  // its goal size, 600 / 15 = 40 by 300 / 15 = 20, and probed at its centre.
  const Case cases[] = {
      {"{\\pict\\dibitmap0\\picw2\\pich1 " + Hex(dib) + "}", {2, 1}, {1, 0}, Qt::red},
      {"{\\pict\\dibitmap0 " + Hex(dib) + "}", {2, 1}, {0, 0}, Qt::blue},
      {"{\\pict\\wbitmap0\\picw16\\pich2\\wbmbitspixel1\\wbmplanes1\\wbmwidthbytes2 " + Hex(ddb) + "}",
       {16, 2}, {3, 0}, Qt::white},
      {"{\\pict\\wbitmap0\\picw16\\pich2\\wbmbitspixel1\\wbmplanes1\\wbmwidthbytes2 " + Hex(ddb) + "}",
       {16, 2}, {3, 1}, Qt::black},
      {"{\\pict\\wmetafile8\\picw5292\\pich2646\\picwgoal600\\pichgoal300 " + Hex(wmf) + "}", {40, 20},
       {20, 10}, Qt::red},
  };
  for (const Case& c : cases) {
    auto doc = Read("{\\rtf1 a" + c.rtf + "b}");
    const QImage image = FirstPicture(*doc);
    ASSERT_FALSE(image.isNull()) << c.rtf.substr(0, 40);
    EXPECT_EQ(image.size(), c.size) << c.rtf.substr(0, 40);
    EXPECT_EQ(image.pixelColor(c.probe).rgb(), c.color.rgb()) << c.rtf.substr(0, 40);
  }
  // Headers that lie give no picture.
  for (const std::string& bad : std::vector<std::string>{"{\\pict\\dibitmap0 " + Hex(Words({4000}, 4) + "xxxxxxxx") + "}",
                                 "{\\pict\\wbitmap0\\picw999\\pich999\\wbmbitspixel1 00ff}",
                                 "{\\pict\\wbitmap0\\picw16\\pich2\\wbmbitspixel7\\wbmwidthbytes2 " + Hex(ddb) + "}",
                                 "{\\pict\\wmetafile8 " + Hex(wmf.substr(0, 30)) + "}"}) {
    // A header size larger than the data, a 999 x 999 bitmap given two bytes, 7 bits per pixel and
    // a metafile cut to 30 bytes each give no picture, and the text around them is kept.
    auto doc = Read("{\\rtf1 a" + bad + "b}");
    EXPECT_TRUE(FirstPicture(*doc).isNull()) << bad.substr(0, 40);
    EXPECT_EQ(doc->toPlainText(), "ab");
  }
}

TEST(RtfReader, BadInputEndsCleanly) {
  // 200000 unclosed groups test the nesting depth, and the text before them must still be
  // returned.
  const std::string deep = "{\\rtf1 a" + std::string(200000, '{') + "x" + std::string(10, '}');
  const std::vector<std::string> inputs = {
      "{\\rtf1 abc{{{",
      "{\\rtf1 a}}}}}b",
      "{\\rtf1 \\fs99999999999999999999 big\\li-9999999999 x\\uc99999\\u99999999999 y}",
      "{\\rtf1 \\'",
      "{\\rtf1 \\bin99999999 abc}",
      "{\\rtf1 {\\fonttbl{\\f0",
      "{\\rtf1 {\\field{\\fldrslt",
      "{\\rtf1 {\\uldb a}{\\v",
      "{\\rtf1 \\" + std::string(100000, 'a') + " z}",
      deep,
  };
  // All ten inputs together must be read within two seconds.
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& in : inputs) {
    QTextDocument doc;
    ReadRtf(in, &doc);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(Text(*Read("{\\rtf1 abc{{{")), "abc");
  // Closing braces beyond the outer group end the document, so the b after them is lost.
  EXPECT_EQ(Text(*Read("{\\rtf1 a}}}}}b")), "a");
  EXPECT_TRUE(Text(*Read(deep)).startsWith("a"));
}

// Structure compared after a write and a read back.
void ExpectSameDocument(const QTextDocument& a, const QTextDocument& b) {
  EXPECT_EQ(a.toPlainText(), b.toPlainText());
  const auto ra = Runs(a), rb = Runs(b);
  ASSERT_EQ(ra.size(), rb.size());
  for (size_t i = 0; i < ra.size(); ++i) {
    ASSERT_EQ(ra[i].size(), rb[i].size()) << "block " << i;
    for (size_t j = 0; j < ra[i].size(); ++j) {
      SCOPED_TRACE(::testing::Message() << "block " << i << " run " << j);
      const QTextCharFormat &x = ra[i][j].fmt, &y = rb[i][j].fmt;
      EXPECT_EQ(ra[i][j].text, rb[i][j].text);
      // Only these properties are compared: link target, bookmarks, field name and source, face
      // name and pixel size.
      for (int p : {int(kLinkTarget), int(kBookmarks), int(kFieldName), int(kFieldSource),
                    int(kFaceName), int(QTextFormat::FontPixelSize)})
        EXPECT_EQ(x.property(p), y.property(p)) << "property " << p;
      EXPECT_EQ(x.fontWeight(), y.fontWeight());
      EXPECT_EQ(x.fontItalic(), y.fontItalic());
      EXPECT_EQ(x.fontUnderline(), y.fontUnderline());
      EXPECT_EQ(x.foreground(), y.foreground());
      EXPECT_EQ(x.isImageFormat(), y.isImageFormat());
    }
  }
  // Block formats are compared in pairs up to the end of the shorter document.
  for (QTextBlock p = a.begin(), q = b.begin(); p.isValid() && q.isValid(); p = p.next(), q = q.next()) {
    EXPECT_EQ(p.blockFormat().alignment(), q.blockFormat().alignment());
    EXPECT_DOUBLE_EQ(p.blockFormat().leftMargin(), q.blockFormat().leftMargin());
    EXPECT_EQ(p.blockFormat().tabPositions(), q.blockFormat().tabPositions());
    EXPECT_EQ(p.blockFormat().property(kBookmarks), q.blockFormat().property(kBookmarks));
  }
}

TEST(RtfWriter, WhatItWritesReadsBackUnchanged) {
  auto doc = Read(
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red255\\green0\\blue0;}"
      "\\f0\\fs20 caf\\'e9 {\\b\\i bold} {\\cf1\\ul red {\\f1 mono}} \\u8364? \\{x\\}\\par"
      "\\pard\\qc\\li720\\tx720 {\\uldb link}{\\v GotoPage \"A\"} {\\*\\bkmkstart here}{\\*\\bkmkend here}"
      "mark\\tab{\\field{\\*\\fldinst MERGEFIELD [Var]}{\\fldrslt value}}{\\*\\bkmkstart tail}{\\*\\bkmkend tail}}");
  // The writer's output, read back, must match run for run and block for block.
  auto back = Read(WriteRtf(*doc));
  ExpectSameDocument(*doc, *back);
  // A part of the document.
  const int from = int(Text(*doc).indexOf("link"));
  // The range runs from the link to the end, and the link's hidden target comes back with it.
  auto part = Read(WriteRtfRange(*doc, from, doc->characterCount() - 1));
  EXPECT_EQ(Text(*part), "link mark\tvalue");
  EXPECT_EQ(FirstLink(*part)->target, "GotoPage \"A\"");
}

TEST(RichText, VariableFieldsBalanceAndRefresh) {
  QTextDocument doc;
  doc.setPlainText("Score: [Score] and [a[b]] and [open and x");
  // [open has no closing bracket, so only [Score] and the nested [a[b]] become fields.
  EXPECT_EQ(BuildVariableFields(doc), 2);
  EXPECT_EQ(FieldText(doc, "[SCORE]"), QString("[Score]"));
  EXPECT_EQ(FieldText(doc, "[A[B]]"), QString("[a[b]]"));
  std::map<QString, QString> values = {{"[Score]", "10"}, {"[a[b]]", "nested"}};
  auto sub = [&](const QString& s) { return values[s]; };
  // Each field's text is replaced by what the callback returns for its name as written, and the
  // number of refreshed fields is returned.
  EXPECT_EQ(RefreshFields(doc, sub), 2);
  EXPECT_EQ(Text(doc), "Score: 10 and nested and [open and x");
  values["[Score]"] = "99";
  values["[a[b]]"] = "changed";
  RefreshFields(doc, sub, "[A[B]]");  // from that field on: the score stays
  EXPECT_EQ(Text(doc), "Score: 10 and changed and [open and x");
  RefreshFields(doc, sub);
  EXPECT_EQ(Text(doc), "Score: 99 and changed and [open and x");
  EXPECT_TRUE(HasFields(doc));
  // After a write and a read back the field keeps its current value, 99.
  auto back = Read(WriteRtf(doc));
  EXPECT_EQ(FieldText(*back, "[SCORE]"), QString("99"));
}

TEST(BoxLayout, OverflowMovesToTheNextBox) {
  QTextDocument first, second;
  first.setDocumentMargin(0);
  second.setDocumentMargin(0);
  first.setTextWidth(200);
  second.setTextWidth(200);
  QString text;
  for (int i = 0; i < 20; ++i) text += QString("Paragraph %1 with words.\n").arg(i);
  first.setPlainText(text.trimmed());
  const double line = first.documentLayout()->blockBoundingRect(first.begin()).height();
  // With a height of 5.5 lines, blocks 0 to 4 fit and block 5 does not, so the cut lands at the
  // start of block 5.
  const int cut = OverflowPosition(first, line * 5.5);
  EXPECT_EQ(cut, first.findBlock(cut).position());
  EXPECT_EQ(first.findBlock(cut).blockNumber(), 5);
  // Everything from the cut onward moves into the second document, and five blocks are left in the
  // first.
  ASSERT_TRUE(MoveOverflow(first, cut, second));
  EXPECT_EQ(first.blockCount(), 5);
  EXPECT_TRUE(second.begin().text().startsWith("Paragraph 5"));
  EXPECT_EQ(OverflowPosition(first, line * 5.5), first.characterCount() - 1);
  // With the cut at the end there is nothing left to move, so false is returned.
  EXPECT_FALSE(MoveOverflow(first, first.characterCount() - 1, second));
}

TEST(RtfReader, DocumentWrittenByAWordProcessor) {
  std::ifstream in(std::string(FOLIO_SOURCE_DIR) + "/tests/richtext/data/wordprocessor.rtf",
                   std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream ss;
  ss << in.rdbuf();
  auto doc = Read(ss.str());
  const QString text = Text(*doc);
  EXPECT_TRUE(text.contains("Heading of the sample")) << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromUtf8("Café déjà vu")));
  EXPECT_FALSE(text.contains("Normal"));  // the style sheet stays out
  bool bold = false, italic = false, centred = false;
  for (const auto& block : Runs(*doc))
    for (const TextRun& r : block) {
      // Any weight from QFont::Bold upward counts as bold, not only Bold itself.
      if (r.text.contains("bold words")) bold = r.fmt.fontWeight() >= QFont::Bold;
      if (r.text.contains("italic words")) italic = r.fmt.fontItalic();
    }
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
    if (b.text().contains("centred line"))
      centred = (b.blockFormat().alignment() & Qt::AlignHorizontal_Mask) == Qt::AlignHCenter;
  EXPECT_TRUE(bold);
  EXPECT_TRUE(italic);
  EXPECT_TRUE(centred);
  const auto link = FirstLink(*doc);
  ASSERT_TRUE(link);
  EXPECT_EQ(link->target, "http://example.org/");
  EXPECT_EQ(link->text, "a link");
}

}  // namespace
}  // namespace folio
