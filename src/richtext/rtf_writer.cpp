#include "richtext/rtf_writer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include "richtext/rich_text.h"

namespace folio {
namespace {

// This is the inverse of the reader's twips-to-pixels conversion, so 16 px gives 240 twips.
int Twips(qreal px) { return int(std::lround(px * 15)); }

void Escape(std::string& out, const QString& text) {
  for (QChar ch : text) {
    const char16_t c = ch.unicode();
    if (c == u'\\' || c == u'{' || c == u'}') {
      out += '\\';
      out += char(c);
    } else if (c == u'\t') {
      out += "\\tab ";
    } else if (c == QChar::LineSeparator) {
      out += "\\line ";
    } else if (c == 0xA0) {
      out += "\\~";
    } else if (c == QChar::ObjectReplacementCharacter) {
      continue;
    } else if (c < 0x20) {
      continue;
    } else if (c < 0x80) {
      out += char(c);
    } else {
      out += "\\u" + std::to_string(int16_t(c)) + "?";
    }
  }
}

class Writer {
 public:
  explicit Writer(const QTextDocument& doc) : doc_(doc) {}

  // The colour table opens with an empty entry, so entry 0 is the default colour. Paragraphs are
  // separated by \par, with none after the last.
  std::string Run(int start, int end) {
    start_ = start;
    end_ = end;
    Collect();
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    for (size_t i = 0; i < faces_.size(); ++i) {
      out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset0 ";
      Escape(out, faces_[i]);
      out += ";}";
    }
    out += "}{\\colortbl;";
    for (const QColor& c : colors_)
      out += "\\red" + std::to_string(c.red()) + "\\green" + std::to_string(c.green()) + "\\blue" +
             std::to_string(c.blue()) + ";";
    out += "}\n";
    bool first = true;
    for (QTextBlock b = doc_.findBlock(start_); b.isValid() && b.position() <= end_; b = b.next()) {
      if (!first) out += "\\par\n";
      first = false;
      Block(out, b);
    }
    out += "}";
    return out;
  }

 private:
  // Faces are matched linearly, and the index is the order of first use.
  int FaceIndex(const QString& face) {
    auto it = std::find(faces_.begin(), faces_.end(), face);
    if (it != faces_.end()) return int(it - faces_.begin());
    faces_.push_back(face);
    return int(faces_.size()) - 1;
  }
  // Colours are compared after conversion to RGB. Indexes are 1-based because entry 0 of the table
  // is the empty default.
  int ColorIndex(const QColor& c) {
    const QColor solid = c.toRgb();
    auto it = std::find(colors_.begin(), colors_.end(), solid);
    if (it != colors_.end()) return int(it - colors_.begin()) + 1;
    colors_.push_back(solid);
    return int(colors_.size());
  }

  // The original RTF face name is preferred over the family it was mapped to for display.
  static QString FaceOf(const QTextCharFormat& f) {
    if (f.hasProperty(kFaceName)) return f.property(kFaceName).toString();
    const QStringList families = f.fontFamilies().toStringList();
    return families.isEmpty() ? QString() : families.first();
  }

  // Collect walks the same blocks as Run, so writing the body adds no new faces or colours after
  // the tables are written. Fragments of partly covered blocks are included even when they fall
  // outside the range.
  void Collect() {
    for (QTextBlock b = doc_.findBlock(start_); b.isValid() && b.position() <= end_; b = b.next())
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        if (QString face = FaceOf(f); !face.isEmpty()) FaceIndex(face);
        if (f.hasProperty(QTextFormat::ForegroundBrush)) ColorIndex(f.foreground().color());
        if (f.hasProperty(QTextFormat::BackgroundBrush)) ColorIndex(f.background().color());
      }
  }

  void Block(std::string& out, const QTextBlock& b) {
    const QTextBlockFormat f = b.blockFormat();
    out += "\\pard";
    // Centre is tested first; any alignment not matched below falls back to \ql.
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter) out += "\\qc";
    else if (a & Qt::AlignRight) out += "\\qr";
    else if (a & Qt::AlignJustify) out += "\\qj";
    else out += "\\ql";
    // Values that round to 0 twips are left out, which matches the reader's defaults.
    auto num = [&](const char* w, qreal px) {
      if (int t = Twips(px)) out += std::string("\\") + w + std::to_string(t);
    };
    num("li", f.leftMargin());
    num("ri", f.rightMargin());
    num("fi", f.textIndent());
    num("sb", f.topMargin());
    num("sa", f.bottomMargin());
    switch (f.lineHeightType()) {
      case QTextBlockFormat::ProportionalHeight:
        // 150% becomes \sl360\slmult1, which the reader turns back into 150%.
        out += "\\sl" + std::to_string(int(std::lround(f.lineHeight() * 240 / 100))) + "\\slmult1";
        break;
      case QTextBlockFormat::MinimumHeight: num("sl", f.lineHeight()); break;
      case QTextBlockFormat::FixedHeight: out += "\\sl-" + std::to_string(Twips(f.lineHeight())); break;
      default: break;
    }
    for (const QTextOption::Tab& t : f.tabPositions()) {
      // The kind word precedes \tx because the reader applies a pending kind to the next tab stop.
      // Left tabs need no kind word.
      if (t.type == QTextOption::CenterTab) out += "\\tqc";
      else if (t.type == QTextOption::RightTab) out += "\\tqr";
      else if (t.type == QTextOption::DelimiterTab) out += "\\tqdec";
      out += "\\tx" + std::to_string(Twips(t.position));
    }
    out += ' ';
    // Fragments, clipped to the range.
    struct Piece {
      QTextCharFormat fmt;
      QString text;
      int pos;
    };
    std::vector<Piece> pieces;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment fr = it.fragment();
      // A fragment at 10..20 with a range starting at 15 gives a piece of 5 characters, taken from
      // offset 5, at position 15.
      const int s = std::max(fr.position(), start_), e = std::min(fr.position() + fr.length(), end_);
      if (e <= s) continue;
      pieces.push_back({fr.charFormat(), fr.text().mid(s - fr.position(), e - s), s});
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
      const Piece& p = pieces[i];
      // Bookmarks are written before the text they are attached to, because the reader attaches a
      // bookmark to the character that follows it.
      for (const QString& name : p.fmt.property(kBookmarks).toStringList()) Bookmark(out, name);
      const bool field = p.fmt.hasProperty(kFieldName);
      if (field) {
        out += "{\\field{\\*\\fldinst MERGEFIELD ";
        Escape(out, p.fmt.property(kFieldSource).toString());
        out += "}{\\fldrslt ";
      }
      Run(out, p.fmt, p.text);
      if (field) out += "}}";
      // The target follows the last piece of a link.
      if (p.fmt.hasProperty(kLinkTarget)) {
        const QString target = p.fmt.property(kLinkTarget).toString();
        // Adjacent pieces with the same target form one link, so the hidden target is written
        // once, right after the last of them, where the reader expects it.
        const bool last = i + 1 == pieces.size() ||
                          !pieces[i + 1].fmt.hasProperty(kLinkTarget) ||
                          pieces[i + 1].fmt.property(kLinkTarget).toString() != target;
        if (last) {
          out += "{\\v ";
          Escape(out, target);
          out += "}";
        }
      }
    }
    // A block's own bookmarks are written only when the block's end, excluding its separator, lies
    // within the range.
    if (b.position() + b.length() - 1 <= end_)
      for (const QString& name : f.property(kBookmarks).toStringList()) Bookmark(out, name);
  }

  static void Bookmark(std::string& out, const QString& name) {
    out += "{\\*\\bkmkstart ";
    Escape(out, name);
    out += "}{\\*\\bkmkend ";
    Escape(out, name);
    out += "}";
  }

  void Run(std::string& out, const QTextCharFormat& f, const QString& text) {
    if (f.isImageFormat()) {
      Images(out, f.toImageFormat(), text.count(QChar::ObjectReplacementCharacter));
      return;
    }
    out += "{\\plain";
    if (QString face = FaceOf(f); !face.isEmpty()) out += "\\f" + std::to_string(FaceIndex(face));
    if (f.hasProperty(QTextFormat::FontPixelSize))
      out += "\\fs" + std::to_string(int(std::lround(f.intProperty(QTextFormat::FontPixelSize) * 1.5)));
    else if (f.hasProperty(QTextFormat::FontPointSize))
      out += "\\fs" + std::to_string(int(std::lround(f.fontPointSize() * 2)));
    if (f.fontWeight() >= QFont::Bold) out += "\\b";
    if (f.fontItalic()) out += "\\i";
    if (f.hasProperty(kLinkTarget)) out += "\\uldb";
    else if (f.fontUnderline()) out += "\\ul";
    if (f.fontStrikeOut()) out += "\\strike";
    if (f.hasProperty(QTextFormat::ForegroundBrush))
      out += "\\cf" + std::to_string(ColorIndex(f.foreground().color()));
    if (f.hasProperty(QTextFormat::BackgroundBrush))
      out += "\\cb" + std::to_string(ColorIndex(f.background().color()));
    out += ' ';
    Escape(out, text);
    out += '}';
  }

  void Images(std::string& out, const QTextImageFormat& f, qsizetype count) {
    // One PNG encoding is reused for each replacement character in the fragment, since one
    // fragment can hold several copies of the same image.
    const QImage image = doc_.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
    if (image.isNull()) return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QByteArray hex = png.toHex();
    for (qsizetype i = 0; i < count; ++i) {
      // \picw and \pich are in pixels. The goal size is the format's width or height, or the image
      // size when that is not positive, converted to twips.
      out += "{\\pict\\pngblip\\picw" + std::to_string(image.width()) + "\\pich" +
             std::to_string(image.height()) + "\\picwgoal" +
             std::to_string(Twips(f.width() > 0 ? f.width() : image.width())) + "\\pichgoal" +
             std::to_string(Twips(f.height() > 0 ? f.height() : image.height())) + "\n";
      // The hex is split into 128-character lines; the reader ignores line breaks and non-hex
      // characters in picture data.
      for (qsizetype at = 0; at < hex.size(); at += 128) {
        out.append(hex.constData() + at, size_t(std::min<qsizetype>(128, hex.size() - at)));
        out += '\n';
      }
      out += "}";
    }
  }

  const QTextDocument& doc_;
  int start_ = 0;
  int end_ = 0;
  std::vector<QString> faces_;
  std::vector<QColor> colors_;
};

}  // namespace

std::string WriteRtf(const QTextDocument& doc) {
  // The range ends before the document's final paragraph separator.
  return Writer(doc).Run(0, doc.characterCount() - 1);
}

std::string WriteRtfRange(const QTextDocument& doc, int start, int end) {
  return Writer(doc).Run(std::max(0, start), std::min(end, doc.characterCount() - 1));
}

}  // namespace folio
