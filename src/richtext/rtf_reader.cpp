/*
 * Parses RTF bytes into a QTextDocument in one pass, without recursion. Step dispatches braces,
 * control words and text bytes. A stack of Group copies carries the character state, the paragraph
 * state and the current destination, so closing a group restores the outer state. Visible text
 * gathers in run_ under one CharState, and Flush writes it through cursor_. Links, fields,
 * bookmarks and pictures are settled when their group closes or when the next run, paragraph or
 * picture arrives. Font and colour table entries only affect text read after them, because cached
 * formats are dropped whenever a table gains an entry.
 */
#include "richtext/rtf_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include "common/codepage.h"
#include "imaging/image_format.h"
#include "imaging/image_library.h"
#include "richtext/qt_image.h"
#include "richtext/rich_text.h"
#include "richtext/rtf_picture.h"

namespace folio {
namespace {

// Twips (1/1440 inch) to pixels at 96 dots per inch.
qreal Px(int twips) { return twips / 15.0; }

// The Windows code page of an RTF character set (0: the document's own).
int CodePageOfCharset(int charset) {
  // Charsets not listed, including the default 1 and the symbol charset 2, give 0, and callers
  // then keep the document code page. For example, charset 204 gives 1251.
  switch (charset) {
    case 0: return 1252;
    case 77: return 10000;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;
  }
}

// Single-byte code pages by number, made once per read; Latin-1 for the
// ones iconv does not know as single-byte.
class CodePages {
 public:
  // The first request for a number builds its entry: 1252 stores a default-constructed CodePage
  // without a name lookup, and other numbers look up "CP<number>". A failed lookup stores an empty
  // optional, so later bytes of that page return their own value without another lookup.
  char32_t Decode(int number, unsigned char b) {
    auto it = pages_.find(number);
    if (it == pages_.end()) {
      CodePage cp;
      std::optional<CodePage> made;
      if (number == 1252) made = cp;
      else if (CodePage::FromName("CP" + std::to_string(number), &cp)) made = cp;
      it = pages_.emplace(number, made).first;
    }
    return it->second ? it->second->ToUnicode(b) : char32_t(b);
  }

 private:
  std::map<int, std::optional<CodePage>> pages_;
};

// Runs are split and formats are cached by comparing whole states with ==. fg and bg are indexes
// into the colour table, and -1 means none was set.
struct CharState {
  int font = -1;   // number in the font table; -1: the document's default
  int size2 = -1;  // half points; -1: the document's default
  bool bold = false, italic = false, strike = false, hidden = false;
  int underline = 0;  // 0 none, 1 single, 2 double
  int fg = -1, bg = -1;
  bool operator==(const CharState&) const = default;
};

// Indents, spacing and line spacing are in twips, clamped to ±72000. Each tab is packed as
// position*4 + kind, and pending_tab_kind applies to the next \tx or \tb only.
struct ParaState {
  int align = 0;  // 0 left, 1 centre, 2 right, 3 justify
  int li = 0, ri = 0, fi = 0, sb = 0, sa = 0, sl = 0;
  bool slmult = false;
  std::vector<int> tabs;
  int pending_tab_kind = 0;  // 0 left, 1 centre, 2 right, 3 decimal
};

// The destination of the innermost group decides where bytes and words go. kSkip swallows
// everything, including nested groups, because they inherit it.
enum class Dest {
  kText,
  kSkip,
  kFontTable,
  kColorTable,
  kFieldInst,
  kBookmarkStart,
  kBookmarkEnd,
  kPict,
};

struct Font {
  QString name;
  int charset = 1;
};

// depth is the stack size when \field was read, which is the size while that field's group is
// open. result_start stays -1 until \fldrslt. inst collects the instruction as UTF-8.
struct Field {
  size_t depth = 0;  // the group of \field
  std::string inst;
  int result_start = -1;
};

struct Group {
  CharState ch;
  ParaState para;
  Dest dest = Dest::kText;
  int uc = 1;
};

// Destinations whose content is never text (written without "\*").
bool SkippedDestination(std::string_view w) {
  // Starred destinations are skipped in Word without needing an entry here. This set covers the
  // ones that may appear without "\*".
  static const std::set<std::string_view> kSkipped = {
      "stylesheet", "info",     "header",    "footer",    "headerl",   "headerr",  "headerf",
      "footerl",    "footerr",  "footerf",   "footnote",  "xe",        "tc",       "rxe",
      "author",     "title",    "subject",   "operator",  "keywords",  "comment",  "doccomm",
      "nonshppict", "listtable", "listoverridetable", "revtbl", "rsidtbl", "ftnsep", "ftnsepc",
      "ftncn",      "aftnsep",  "aftnsepc",  "aftncn",    "filetbl",   "private",  "objdata",
      "pgdsctbl",   "themedata", "colorschememapping", "datastore", "latentstyles",
      "generator",  "annotation", "atnid",   "atnauthor", "buptim",    "creatim",  "printim",
      "revtim",     "userprops", "template",  "fchars",   "lchars",    "pn",       "falt",
      "panose",     "shpinst",  "sp",        "sn",        "sv",        "bkmkpub",  "docvar"};
  return kSkipped.count(w) > 0;
}

class Reader {
 public:
  Reader(QTextDocument* doc, const RtfReadOptions& o) : doc_(doc), opt_(o), cursor_(doc) {}

  // The reader is used once: i_, stack_ and the tables are not reset, so ReadRtf builds a fresh
  // Reader each time. Undo is switched off for the read and restored afterwards, and the edit
  // block makes the whole read one change.
  void Run(std::string_view in) {
    in_ = in;
    // No undo records: the document is built once.
    const bool undo = doc_->isUndoRedoEnabled();
    doc_->setUndoRedoEnabled(false);
    doc_->clear();
    cursor_ = QTextCursor(doc_);
    cursor_.beginEditBlock();
    // This base group sits below the document's own "{", so the document group is stack level 2.
    stack_.push_back(Group{});
    while (i_ < in_.size() && !done_) Step();
    Finish();
    cursor_.endEditBlock();
    doc_->setUndoRedoEnabled(undo);
  }

 private:
  Group& G() { return stack_.back(); }

  void Step() {
    const char c = in_[i_];
    if (c == '{') {
      ++i_;
      OpenGroup();
    } else if (c == '}') {
      ++i_;
      CloseGroup();
    } else if (c == '\\') {
      ++i_;
      Control();
    } else if (c == '\r' || c == '\n') {
      ++i_;
    } else {
      ++i_;
      if (skip_chars_ > 0) {
        --skip_chars_;
        return;
      }
      Byte(static_cast<unsigned char>(c));
    }
  }

  void OpenGroup() {
    skip_chars_ = 0;
    if (overflow_ > 0 || int(stack_.size()) >= opt_.max_depth) {
      ++overflow_;
      return;
    }
    stack_.push_back(G());
    star_ = false;
  }

  // With "{\rtf1 x}", the stack is [base, document], and the final "}" sees size 2, so done_ stops
  // the loop. A stray extra "}" at the top level stops it the same way.
  void CloseGroup() {
    skip_chars_ = 0;
    if (overflow_ > 0) {
      --overflow_;
      return;
    }
    if (stack_.size() <= 2) {  // the document's group ended: what follows is not read
      done_ = true;
      return;
    }
    // The group is copied before the pop because EndDestination reads it. A per-font subgroup such
    // as {\f0 Arial} sits one level below the \fonttbl group, and it commits its font even without
    // a closing ';'.
    const Group closing = G();
    const size_t depth = stack_.size();
    if (closing.dest != stack_[depth - 2].dest) EndDestination(closing);
    else if (closing.dest == Dest::kFontTable && depth == fonttbl_depth_ + 1) CommitFont();
    stack_.pop_back();
    // The field ends after its own group is popped, when the stack is back to the size recorded at
    // \field.
    if (!fields_.empty() && fields_.back().depth == depth) EndField();
  }

  // A bookmark start name waits in pending_bookmarks_ until the next visible character, and stays
  // in open_bookmarks_ until its end name arrives. Names are trimmed, and an empty start name is
  // dropped.
  void EndDestination(const Group& g) {
    switch (g.dest) {
      case Dest::kFontTable:
        CommitFont();
        break;
      case Dest::kBookmarkStart: {
        const QString name = Trimmed(text_acc_);
        text_acc_.clear();
        if (!name.isEmpty()) {
          pending_bookmarks_ << name;
          open_bookmarks_.insert(name);
        }
        break;
      }
      case Dest::kBookmarkEnd:
        open_bookmarks_.erase(Trimmed(text_acc_));
        text_acc_.clear();
        break;
      case Dest::kPict: EndPicture(); break;
      default: break;
    }
  }

  static QString Trimmed(const QString& s) { return s.trimmed(); }

  // ---- control words ----
  void Control() {
    if (i_ >= in_.size()) return;
    const char c = in_[i_];
    if (!IsLetter(c)) {
      ++i_;
      Symbol(c);
      return;
    }
    const size_t start = i_;
    while (i_ < in_.size() && IsLetter(in_[i_]) && i_ - start < 32) ++i_;
    while (i_ < in_.size() && IsLetter(in_[i_])) ++i_;  // overlong words are cut
    const std::string_view word = in_.substr(start, std::min<size_t>(i_ - start, 32));
    bool has_num = false, neg = false;
    long long num = 0;
    if (i_ < in_.size() && in_[i_] == '-' && i_ + 1 < in_.size() && IsDigit(in_[i_ + 1])) {
      neg = true;
      ++i_;
    }
    int digits = 0;
    while (i_ < in_.size() && IsDigit(in_[i_])) {
      if (digits++ < 10) num = num * 10 + (in_[i_] - '0');
      has_num = true;
      ++i_;
    }
    num = std::clamp<long long>(neg ? -num : num, -2147483647LL, 2147483647LL);
    if (i_ < in_.size() && in_[i_] == ' ') ++i_;
    // \bin is handled before the overflow and skip checks, so its raw bytes are never read as
    // tokens. A missing or non-positive count takes nothing, and the count never runs past the end
    // of the input. The bytes are kept only inside \pict.
    if (word == "bin") {
      const size_t n = std::min<size_t>(has_num && num > 0 ? size_t(num) : 0, in_.size() - i_);
      if (G().dest == Dest::kPict && overflow_ == 0) pict_bytes_.append(in_.substr(i_, n));
      i_ += n;
      return;
    }
    if (overflow_ > 0) return;
    if (skip_chars_ > 0) {
      --skip_chars_;
      return;
    }
    Word(word, has_num, int(num));
  }

  static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // \'hh reads at most two hex digits, so "\'4" yields byte 4. The escape counts as one fallback
  // character.
  void Symbol(char c) {
    if (overflow_ > 0) return;
    if (c == '\'') {
      int v = 0, n = 0;
      while (n < 2 && i_ < in_.size() && Hex(in_[i_]) >= 0) v = v * 16 + Hex(in_[i_++]), ++n;
      if (skip_chars_ > 0) {
        --skip_chars_;
        return;
      }
      Byte(static_cast<unsigned char>(v));
      return;
    }
    if (skip_chars_ > 0) {
      --skip_chars_;
      return;
    }
    switch (c) {
      // This marks the next control word as an ignorable destination; Word consumes the mark.
      case '*': star_ = true; return;
      // Escaped braces and backslashes go through Byte, so they also reach font names and bookmark
      // names.
      case '\\': case '{': case '}': Byte(static_cast<unsigned char>(c)); return;
      case '~': Char(QChar(0xA0)); return;
      case '_': Char(QChar(0x2011)); return;
      case '-': return;  // optional hyphen
      // A backslash followed by a line break is a paragraph mark.
      case '\r': case '\n': Paragraph(); return;
      case '\t': Char(u'\t'); return;
      default: return;
    }
  }

  // Only the current group changes destination, so closing it restores the parent's destination.
  void Dest_(Dest d) {
    G().dest = d;
    text_acc_.clear();
  }

  // The destinations handled next are matched before the "\*" test, so {\*\fldinst ...} and
  // {\*\bkmkstart ...} are still read. Only an unknown starred word turns the group into kSkip.
  void Word(std::string_view w, bool has_num, int n) {
    Group& g = G();
    const bool star = star_;
    star_ = false;
    if (g.dest == Dest::kSkip) return;
    // Destinations.
    if (w == "fonttbl") {
      Dest_(Dest::kFontTable);
      fonttbl_depth_ = stack_.size();
      return;
    }
    if (w == "colortbl") {
      Dest_(Dest::kColorTable);
      color_ = {0, 0, 0};
      color_given_ = false;
      return;
    }
    // Flushing first puts the cursor where the field's text will begin.
    if (w == "field") {
      Flush();
      fields_.push_back({stack_.size(), {}, -1});
      return;
    }
    if (w == "fldinst") {
      Dest_(Dest::kFieldInst);
      return;
    }
    // The destination is left unchanged, so the result is read as ordinary document text, and only
    // its start position is recorded.
    if (w == "fldrslt") {
      if (!fields_.empty()) {
        Flush();
        fields_.back().result_start = cursor_.position();
      }
      return;
    }
    if (w == "bkmkstart") {
      Dest_(Dest::kBookmarkStart);
      return;
    }
    if (w == "bkmkend") {
      Dest_(Dest::kBookmarkEnd);
      return;
    }
    // The dimensions, hex text and \bin bytes of any earlier picture are discarded.
    if (w == "pict") {
      Flush();
      Dest_(Dest::kPict);
      pict_ = {};
      pict_hex_.clear();
      pict_bytes_.clear();
      return;
    }
    // These words do not change the destination, so their content is read like surrounding text.
    if (w == "shppict" || w == "listtext" || w == "pntext") return;
    if (SkippedDestination(w) || star) {
      g.dest = Dest::kSkip;
      return;
    }
    switch (g.dest) {
      case Dest::kFontTable:
        if (w == "f") font_num_ = n;
        else if (w == "fcharset") font_charset_ = n;
        return;
      case Dest::kColorTable:
        if (w == "red") color_[0] = std::clamp(n, 0, 255), color_given_ = true;
        else if (w == "green") color_[1] = std::clamp(n, 0, 255), color_given_ = true;
        else if (w == "blue") color_[2] = std::clamp(n, 0, 255), color_given_ = true;
        return;
      case Dest::kPict: PictWord(w, n); return;
      case Dest::kText: break;
      default: return;
    }
    TextWord(w, has_num, n);
  }

  // on is true for a bare word or a nonzero number: "\b" turns bold on and "\b0" turns it off.
  void TextWord(std::string_view w, bool has_num, int n) {
    Group& g = G();
    CharState& ch = g.ch;
    ParaState& p = g.para;
    const bool on = !has_num || n != 0;
    // Characters.
    if (w == "par" || w == "sect" || w == "page" || w == "row") return Paragraph();
    if (w == "line") return Char(QChar::LineSeparator);
    if (w == "tab" || w == "cell") return Char(u'\t');
    if (w == "emdash") return Char(QChar(0x2014));
    if (w == "endash") return Char(QChar(0x2013));
    if (w == "bullet") return Char(QChar(0x2022));
    if (w == "lquote") return Char(QChar(0x2018));
    if (w == "rquote") return Char(QChar(0x2019));
    if (w == "ldblquote") return Char(QChar(0x201C));
    if (w == "rdblquote") return Char(QChar(0x201D));
    if (w == "emspace" || w == "enspace" || w == "qmspace") return Char(u' ');
    // RTF writes code units above 32767 as negative numbers, so -4064 becomes 61472. The next uc
    // characters are the fallback for readers without Unicode and are skipped.
    if (w == "u" && has_num) {
      Char(QChar(char16_t(n < 0 ? n + 65536 : n)));
      skip_chars_ = g.uc;
      return;
    }
    if (w == "uc") {
      // The fallback count is clamped to 0..10.
      g.uc = std::clamp(n, 0, 10);
      return;
    }
    // Document.
    if (w == "ansicpg") {
      // The number is not checked; a page CodePages cannot find decodes bytes to their own value.
      doc_cp_ = n;
      return;
    }
    if (w == "mac") doc_cp_ = 10000;
    else if (w == "pc") doc_cp_ = 437;
    else if (w == "pca") doc_cp_ = 850;
    else if (w == "deff") deff_ = n;
    // Character formats.
    else if (w == "plain") ch = CharState{};
    else if (w == "b") ch.bold = on;
    else if (w == "i") ch.italic = on;
    else if (w == "ul") ch.underline = on ? 1 : 0;
    else if (w == "uldb") ch.underline = on ? 2 : 0;
    else if (w == "uld" || w == "uldash" || w == "ulw" || w == "ulth" || w == "ulwave")
      ch.underline = on ? 1 : 0;
    else if (w == "ulnone") ch.underline = 0;
    else if (w == "strike") ch.strike = on;
    else if (w == "v") ch.hidden = on;
    else if (w == "fs") ch.size2 = has_num ? std::clamp(n, 2, 3276) : 24;
    else if (w == "f") ch.font = n;
    else if (w == "cf") ch.fg = n;
    else if (w == "cb" || w == "highlight" || w == "chcbpat") ch.bg = n;
    // Paragraph formats.
    else if (w == "pard") p = ParaState{};
    else if (w == "ql") p.align = 0;
    else if (w == "qc") p.align = 1;
    else if (w == "qr") p.align = 2;
    else if (w == "qj") p.align = 3;
    else if (w == "li") p.li = Clamp(n);
    else if (w == "ri") p.ri = Clamp(n);
    else if (w == "fi") p.fi = Clamp(n);
    else if (w == "sb") p.sb = Clamp(n);
    else if (w == "sa") p.sa = Clamp(n);
    else if (w == "sl") p.sl = has_num ? Clamp(n) : 0;
    else if (w == "slmult") p.slmult = n != 0;
    else if (w == "tqc") p.pending_tab_kind = 1;
    else if (w == "tqr") p.pending_tab_kind = 2;
    else if (w == "tqdec") p.pending_tab_kind = 3;
    else if ((w == "tx" || w == "tb") && p.tabs.size() < 64) {
      // \tqc\tx720 stores 720*4+1 = 2881, which BlockFormat splits back into 720 twips and centre.
      // At most 64 tabs are kept per paragraph state.
      p.tabs.push_back(std::clamp(n, 0, 1440 * 50) * 4 + p.pending_tab_kind);
      p.pending_tab_kind = 0;
    }
  }

  // The limit is ±72000 twips, which is 50 inches.
  static int Clamp(int twips) { return std::clamp(twips, -1440 * 50, 1440 * 50); }

  // ---- text ----
  void Byte(unsigned char b) {
    // Bytes are routed by destination. Picture data keeps only hex digits, up to 64 MiB of them.
    // In the font table ';' ends an entry, and in the colour table ';' ends a colour.
    const Dest d = G().dest;
    if (d == Dest::kSkip) return;
    if (d == Dest::kPict) {
      if (Hex(char(b)) >= 0 && pict_hex_.size() < (64u << 20)) pict_hex_.push_back(char(b));
      return;
    }
    if (d == Dest::kFontTable) {
      if (b == ';') CommitFont();
      else font_name_bytes_.push_back(char(b));
      return;
    }
    if (d == Dest::kColorTable) {
      if (b == ';') {
        // An entry with no component, such as the leading ";" of a table, is stored as an invalid
        // QColor, and MakeCharFormat does not apply invalid colours. Cached formats are cleared
        // because their colour lookups can change.
        colors_.push_back(color_given_ ? QColor(color_[0], color_[1], color_[2]) : QColor());
        formats_.clear();
        color_ = {0, 0, 0};
        color_given_ = false;
      }
      return;
    }
    Char(QChar(char16_t(DecodeByte(b))));
  }

  // ASCII bytes pass through unchanged. The font is taken from the state, or from \deff when none
  // is set. A font of charset 2 keeps the raw byte, a known charset picks its own page (charset
  // 204 decodes 0xC0 with 1251), and anything else uses the document page.
  char32_t DecodeByte(unsigned char b) {
    if (b < 0x80) return b;
    int cp = doc_cp_;
    const int font = G().ch.font >= 0 ? G().ch.font : deff_;
    if (auto it = fonts_.find(font); it != fonts_.end()) {
      if (it->second.charset == 2) return b;  // symbol fonts take the bytes as they are
      if (int c = CodePageOfCharset(it->second.charset)) cp = c;
    }
    return pages_.Decode(cp, b);
  }

  // Field instructions are capped at 4096 UTF-8 bytes and bookmark names at 256 characters. Text
  // in other non-text destinations is dropped.
  void Char(QChar c) {
    switch (G().dest) {
      case Dest::kText: break;
      case Dest::kFieldInst:
        if (!fields_.empty() && fields_.back().inst.size() < 4096)
          AppendUtf8(fields_.back().inst, c.unicode());
        return;
      case Dest::kBookmarkStart:
      case Dest::kBookmarkEnd:
        if (text_acc_.size() < 256) text_acc_ += c;
        return;
      default: return;
    }
    if (G().ch.hidden) {
      // Hidden text right after a double-underlined run is its link target.
      Flush();
      // The target is collected only when nothing has been written since the double-underlined run
      // ended, and it is capped at 65536 characters.
      if (link_start_ >= 0 && link_end_ == cursor_.position() && target_.size() < 65536)
        target_ += c;
      return;
    }
    // Text is dropped while any bookmark is open, so the marker between its start and end never
    // reaches the document.
    if (opt_.hide_bookmark_text && !open_bookmarks_.empty()) return;
    // A change of state ends the current run before the new character joins.
    if (!run_.isEmpty() && !(run_state_ == G().ch)) Flush();
    if (run_.isEmpty()) run_state_ = G().ch;
    // The first character after a bookmark start is written as its own one-character run, so the
    // bookmark property covers exactly that character.
    if (!pending_bookmarks_.isEmpty()) {
      Flush();
      run_state_ = G().ch;
      bookmark_run_ = pending_bookmarks_;
      pending_bookmarks_.clear();
      run_ += c;
      Flush();
      return;
    }
    run_ += c;
  }

  void Paragraph() {
    // The block format is set before the break, so it applies to the paragraph being ended.
    // Committing the target and clearing link_start_ keeps links from spanning paragraphs.
    if (G().dest != Dest::kText) return;
    Flush();
    CommitTarget();
    link_start_ = -1;
    cursor_.setBlockFormat(BlockFormat(G().para));
    cursor_.insertBlock();
  }

  // Writes the pending run.
  void Flush() {
    if (run_.isEmpty()) return;
    const int start = cursor_.position();
    const CharState& s = run_state_;
    QTextCharFormat fmt = CharFormat(s);
    if (!bookmark_run_.isEmpty()) {
      fmt.setProperty(kBookmarks, bookmark_run_);
      bookmark_run_.clear();
    }
    if (s.underline == 2) {
      if (!target_.isEmpty()) {
        CommitTarget();
        link_start_ = -1;
      }
      if (link_start_ < 0 || link_end_ != start) link_start_ = start;
    } else {
      CommitTarget();
      link_start_ = -1;
    }
    cursor_.insertText(run_, fmt);
    run_.clear();
    if (s.underline == 2) link_end_ = cursor_.position();
  }

  // Gives the collected hidden text to the link run before it.
  void CommitTarget() {
    // A target with no preceding link range is discarded.
    if (target_.isEmpty()) return;
    if (link_start_ >= 0 && link_end_ > link_start_) Mark(link_start_, link_end_, target_);
    target_.clear();
    link_start_ = -1;
  }

  // A separate cursor is used so cursor_ keeps its position. mergeCharFormat adds the anchor and
  // target while keeping the run's own formatting.
  void Mark(int start, int end, const QString& target) {
    QTextCursor c(doc_);
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    QTextCharFormat link;
    link.setProperty(kLinkTarget, target);
    link.setAnchor(true);
    if (opt_.link_color.isValid()) link.setForeground(opt_.link_color);
    c.mergeCharFormat(link);
  }

  // Formats are made once per state: runs repeat a few states.
  QTextCharFormat CharFormat(const CharState& s) {
    for (const auto& [state, fmt] : formats_)
      if (state == s) return fmt;
    QTextCharFormat f = MakeCharFormat(s);
    if (formats_.size() >= 32) formats_.erase(formats_.begin());
    formats_.emplace_back(s, f);
    return f;
  }

  // The face goes through map_family for display, while kFaceName keeps the RTF name for writing
  // back. Half points become pixels at 96 dpi: \fs24 (12 pt) gives 24*2/3 = 16 px.
  QTextCharFormat MakeCharFormat(const CharState& s) {
    QTextCharFormat f;
    const int font = s.font >= 0 ? s.font : -1;
    if (auto it = fonts_.find(font); font >= 0 && it != fonts_.end() && !it->second.name.isEmpty()) {
      const QString& face = it->second.name;
      f.setFontFamilies({opt_.map_family ? opt_.map_family(face) : face});
      f.setProperty(kFaceName, face);
    }
    if (s.size2 > 0) f.setProperty(QTextFormat::FontPixelSize, std::max(1, int(std::lround(s.size2 * 2 / 3.0))));
    if (s.bold) f.setFontWeight(QFont::Bold);
    if (s.italic) f.setFontItalic(true);
    if (s.underline) f.setFontUnderline(true);
    if (s.strike) f.setFontStrikeOut(true);
    if (s.fg >= 0 && s.fg < int(colors_.size()) && colors_[size_t(s.fg)].isValid())
      f.setForeground(colors_[size_t(s.fg)]);
    // The background needs an index above 0, while the foreground accepts index 0 when that entry
    // is a valid colour.
    if (s.bg > 0 && s.bg < int(colors_.size()) && colors_[size_t(s.bg)].isValid())
      f.setBackground(colors_[size_t(s.bg)]);
    return f;
  }

  // align only ever holds 0..3, so it indexes kAlign safely. With \slmult, \sl360 gives 150%
  // proportional height. A positive \sl alone is a minimum height, and \sl-300 gives a fixed 20
  // px.
  static QTextBlockFormat BlockFormat(const ParaState& p) {
    QTextBlockFormat f;
    static const Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                           Qt::AlignJustify};
    f.setAlignment(kAlign[p.align]);
    if (p.li) f.setLeftMargin(Px(p.li));
    if (p.ri) f.setRightMargin(Px(p.ri));
    if (p.fi) f.setTextIndent(Px(p.fi));
    if (p.sb) f.setTopMargin(Px(p.sb));
    if (p.sa) f.setBottomMargin(Px(p.sa));
    if (p.sl != 0) {
      if (p.slmult && p.sl > 0) f.setLineHeight(p.sl * 100.0 / 240, QTextBlockFormat::ProportionalHeight);
      else if (p.sl > 0) f.setLineHeight(Px(p.sl), QTextBlockFormat::MinimumHeight);
      else f.setLineHeight(Px(-p.sl), QTextBlockFormat::FixedHeight);
    }
    if (!p.tabs.empty()) {
      QList<QTextOption::Tab> tabs;
      static const QTextOption::TabType kKinds[] = {QTextOption::LeftTab, QTextOption::CenterTab,
                                                    QTextOption::RightTab, QTextOption::DelimiterTab};
      for (int t : p.tabs) {
        QTextOption::Tab tab(Px(t / 4), kKinds[t % 4]);
        if (t % 4 == 3) tab.delimiter = u'.';
        tabs << tab;
      }
      f.setTabPositions(tabs);
    }
    return f;
  }

  // An entry without \f is reset but not stored. The name bytes are decoded with the font's own
  // charset page, falling back to the document page. A repeated font number replaces the earlier
  // entry. A second call after ';' only resets, because font_num_ is already -1.
  void CommitFont() {
    if (font_num_ >= 0) {
      QString name;
      for (unsigned char b : font_name_bytes_)
        name += QChar(char16_t(b < 0x80 ? b : pages_.Decode(CodePageOfCharset(font_charset_) ? CodePageOfCharset(font_charset_) : doc_cp_, b)));
      fonts_[font_num_] = Font{name.trimmed(), font_charset_};
      formats_.clear();
    }
    font_num_ = -1;
    font_charset_ = 1;
    font_name_bytes_.clear();
  }

  // ---- fields ----
  void EndField() {
    // Flushing puts the whole result text in the document before its end is measured. A field
    // without \fldrslt, or with an empty result, leaves nothing behind.
    Flush();
    Field f = std::move(fields_.back());
    fields_.pop_back();
    if (f.result_start < 0) return;
    const int end = cursor_.position();
    if (end <= f.result_start) return;
    const QString inst = QString::fromUtf8(f.inst).trimmed();
    if (inst.startsWith(u"HYPERLINK", Qt::CaseInsensitive)) {
      QString target;
      // A "\l" switch anywhere makes the link local. For example, HYPERLINK \l "Intro" gives
      // ":Intro", and an unquoted target is whatever follows the keyword.
      const bool local = inst.contains(u"\\l");
      const qsizetype q1 = inst.indexOf(u'"');
      const qsizetype q2 = q1 >= 0 ? inst.indexOf(u'"', q1 + 1) : -1;
      if (q1 >= 0 && q2 > q1) target = inst.mid(q1 + 1, q2 - q1 - 1);
      else target = inst.mid(9).trimmed();
      if (local) target.prepend(u':');
      if (!target.isEmpty()) Mark(f.result_start, end, target);
    } else if (inst.startsWith(u"MERGEFIELD", Qt::CaseInsensitive)) {
      // kFieldName gets the name upper-cased, and kFieldSource keeps it as written; the writer
      // emits kFieldSource.
      const QString source = inst.mid(10).trimmed();
      QTextCursor c(doc_);
      c.setPosition(f.result_start);
      c.setPosition(end, QTextCursor::KeepAnchor);
      QTextCharFormat field;
      field.setProperty(kFieldName, source.toUpper());
      field.setProperty(kFieldSource, source);
      c.mergeCharFormat(field);
    }
  }

  // ---- pictures ----
  struct Pict {
    RtfPicture file;
    // The goal sizes are in twips, and the scales are percentages clamped to 1..1000.
    int goal_w = 0, goal_h = 0, scale_x = 100, scale_y = 100;
  };

  // Dimensions are stored unchecked; RtfPictureFile decides whether they can make a file. Other
  // picture words are ignored.
  void PictWord(std::string_view w, int n) {
    using Kind = RtfPicture::Kind;
    if (w == "pngblip") pict_.file.kind = Kind::kPng;
    else if (w == "jpegblip") pict_.file.kind = Kind::kJpeg;
    else if (w == "emfblip") pict_.file.kind = Kind::kEmf;
    else if (w == "wmetafile") pict_.file.kind = Kind::kWmf;
    else if (w == "dibitmap") pict_.file.kind = Kind::kDib;
    else if (w == "wbitmap") pict_.file.kind = Kind::kDdb;
    else if (w == "picw") pict_.file.width = n;
    else if (w == "pich") pict_.file.height = n;
    else if (w == "wbmbitspixel") pict_.file.bits_pixel = n;
    else if (w == "wbmwidthbytes") pict_.file.width_bytes = n;
    else if (w == "picwgoal") pict_.goal_w = n;
    else if (w == "pichgoal") pict_.goal_h = n;
    else if (w == "picscalex") pict_.scale_x = std::clamp(n, 1, 1000);
    else if (w == "picscaley") pict_.scale_y = std::clamp(n, 1, 1000);
  }

  // The picture decoded by the imaging library; a metafile drawn at the
  // size it shows.
  void EndPicture() {
    // Without a kind word the data is dropped. \bin bytes, when any arrived, take precedence over
    // hex digits.
    if (pict_.file.kind == RtfPicture::Kind::kNone) return;
    std::string data = std::move(pict_bytes_);
    if (data.empty()) {
      const QByteArray bytes = QByteArray::fromHex(QByteArray(pict_hex_.data(), qsizetype(pict_hex_.size())));
      data.assign(bytes.constData(), size_t(bytes.size()));
    }
    const std::string file = RtfPictureFile(pict_.file, data);
    if (file.empty()) return;
    const bool metafile = IsMetafile(RecognizeImage(file));
    qreal w = 0, h = 0;
    // \picwgoal1440 with \picscalex50 gives 96*0.5 = 48 px, capped at 20000. With no goal size, w
    // and h stay 0.
    if (pict_.goal_w > 0 && pict_.goal_h > 0) w = Px(pict_.goal_w), h = Px(pict_.goal_h);
    w = std::min<qreal>(w * pict_.scale_x / 100.0, 20000);
    h = std::min<qreal>(h * pict_.scale_y / 100.0, 20000);
    std::optional<ImageBuffer> buffer;
    if (metafile) {
      const bool sized = w >= 1 && h >= 1;
      // A metafile is drawn at its shown size, capped at 4096 px, or receives -1 when that size is
      // unknown.
      buffer = RenderMetafile(file, sized ? std::min(int(w), 4096) : -1, sized ? std::min(int(h), 4096) : -1);
    } else {
      buffer = DecodeImage(file);
    }
    if (!buffer) return;
    const QImage image = ToQImage(*buffer);
    if (image.isNull()) return;
    // The counter gives each image of this read its own resource name.
    const QString name = QStringLiteral("folio-rtf-image:%1").arg(++images_);
    doc_->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat fmt;
    fmt.setName(name);
    // Without a usable goal size, the decoded pixel size times the scale is shown instead.
    if (w < 1 || h < 1) {
      w = std::min<qreal>(image.width() * pict_.scale_x / 100.0, 20000);
      h = std::min<qreal>(image.height() * pict_.scale_y / 100.0, 20000);
    }
    fmt.setWidth(w);
    fmt.setHeight(h);
    // The pending run is written and any link is closed first, so the image is never part of a run
    // or a link.
    Flush();
    CommitTarget();
    link_start_ = -1;
    cursor_.insertImage(fmt);
  }

  void Finish() {
    // The last paragraph has no \par, so its block format is set here. Bookmarks that started with
    // no character after them are stored on that block instead.
    Flush();
    CommitTarget();
    cursor_.setBlockFormat(BlockFormat(G().para));
    if (!pending_bookmarks_.isEmpty()) {
      QTextBlockFormat f = cursor_.blockFormat();
      f.setProperty(kBookmarks, pending_bookmarks_);
      cursor_.setBlockFormat(f);
    }
  }

  QTextDocument* doc_;
  // The options are held by reference and must outlive the Reader, which ReadRtf guarantees.
  const RtfReadOptions& opt_;
  QTextCursor cursor_;
  std::string_view in_;
  size_t i_ = 0;
  bool done_ = false;
  bool star_ = false;
  int overflow_ = 0;
  int skip_chars_ = 0;
  std::vector<Group> stack_;

  // This is the code page until \ansicpg, \mac, \pc or \pca sets another.
  int doc_cp_ = 1252;
  int deff_ = 0;
  CodePages pages_;
  std::map<int, Font> fonts_;
  size_t fonttbl_depth_ = 0;
  int font_num_ = -1;
  int font_charset_ = 1;
  std::string font_name_bytes_;
  std::vector<QColor> colors_;
  std::array<int, 3> color_{};
  bool color_given_ = false;

  QString run_;
  CharState run_state_;
  std::vector<std::pair<CharState, QTextCharFormat>> formats_;
  QStringList bookmark_run_;
  QStringList pending_bookmarks_;
  std::set<QString> open_bookmarks_;
  QString text_acc_;
  QString target_;
  // These hold the document positions of the current double-underlined range, and -1 means no open
  // link.
  int link_start_ = -1;
  int link_end_ = -1;
  // This is a stack of fields that are still open, with the innermost last.
  std::vector<Field> fields_;
  Pict pict_;
  std::string pict_hex_;
  std::string pict_bytes_;
  int images_ = 0;
};

}  // namespace

// Leading spaces, tabs, CR and LF are skipped, and the match is case-sensitive.
bool LooksLikeRtf(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
  return bytes.substr(i, 5) == "{\\rtf";
}

void ReadRtf(std::string_view rtf, QTextDocument* doc, const RtfReadOptions& options) {
  Reader(doc, options).Run(rtf);
}

void ReadRichOrPlainText(std::string_view bytes, QTextDocument* doc, const RtfReadOptions& options) {
  if (LooksLikeRtf(bytes)) {
    ReadRtf(bytes, doc, options);
    return;
  }
  QString text = QString::fromStdString(ToUtf8(bytes));
  // CR LF is replaced first so that it becomes one break, not two, before lone CRs are replaced.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  doc->setPlainText(text);
}

}  // namespace folio
