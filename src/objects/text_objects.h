// Formatted text on a page: the text object (its RTF in TEXT=, draggable),
// the article (a text file, scrolling, bookmarks) and the linked article
// (one box of a chain through which one text file flows). Each shows its
// text in a TTextViewer that exists only while its page is shown; variable
// references in brackets are live fields, and links run actions (event 12)
// or, in articles, jump to a ":" bookmark.
#pragma once

#include <memory>
#include <span>
#include <string>

#include <QPointer>

#include "objects/drag_obj.h"
#include "objects/folio_obj.h"
#include "objects/text_viewer.h"

class QTextDocument;

namespace folio {

struct ObjectKindRow;
struct RtfReadOptions;

// Event code of a link's action.
inline constexpr int kEvLinkClick = 12;

// Loads a text file (RTF, plain text, or caret markup for ".TXT" files)
// into `doc`; false when the file cannot be read (the document is empty).
bool LoadTextFile(const std::string& name, bool word_wrap, const RtfReadOptions& options,
                  QTextDocument* doc);

// Find in a document: `upper` with "*" as a wildcard, case ignored, after
// the character `after` (-1: from the start); true with the hit's place.
bool FindInDocument(const QTextDocument& doc, const std::string& upper, int after, int* pos,
                    int* len);

// The viewer a text or an article shows its text in, present only while
// its page is shown.
class TTextHolder {
 public:
  virtual ~TTextHolder() = default;
  TTextViewer* Viewer() const { return viewer_; }

  // Find in the shown text: `upper` with "*" as a wildcard, case ignored,
  // after the character `after` (-1: from the start). False while no viewer
  // is shown.
  bool FindInText(const std::string& upper, int after, int* pos, int* len) const;
  // Selects the hit and scrolls it into view.
  void SelectInText(int pos, int len) const;

 protected:
  QPointer<TTextViewer> viewer_;
};

class TFolioText : public TFolioDragObj, public TTextHolder {
  Q_OBJECT
 public:
  TFolioText(const ObjectDesc& desc, QWidget* parent);
  ~TFolioText() override;

  int32_t VertMargin() const { return v_margin_; }
  int32_t HorzMargin() const { return h_margin_; }
  void SetMargins(int32_t horz, int32_t vert);

  // Loads Txt into the viewer with the object's font and colour, then
  // builds and refreshes the fields.
  void Render();

  std::string Info(ObjectInfo which) const override;
  bool FindText(const std::string& upper, int after, int* pos, int* len) override {
    return FindInText(upper, after, pos, len);
  }
  void ShowFindHit(int pos, int len) override { SelectInText(pos, len); }
  bool SetCaptionText(const std::string& text) override;
  bool ApplyFontChange(const FontChange& change) override;
  void KindCommand(int id, const std::string& p2, const std::string& p3, Runtime& rt) override;
  QWidget* AutomationClickTarget(QPointF* at) override;

  void OnInitialize() override;
  void OnVarChanged(const std::string& bracketed_name, const std::string& value) override;
  void OnPageEnter() override;
  void OnPageExit() override;

 protected:
  void LineChanged() override { Align(); }
  void FillChanged() override { update(); }
  void FontChanged() override;
  void resizeEvent(QResizeEvent* e) override;
  void PointerLeft() override;

 private:
  void Align();
  void Link(const TextLink& link);
  void ApplyFontToTxt(bool replace_style);

  int32_t v_margin_ = 0;
  int32_t h_margin_ = 0;
  int pending_font_ = 0;  // 0 none, 1 fonts only, 2 fonts and style
};

// The base of both article kinds.
class TBaseArticle : public TFolioObj, public TTextHolder {
  Q_OBJECT
 public:
  TBaseArticle(const ObjectDesc& desc, QWidget* parent);
  ~TBaseArticle() override;

  const std::string& TextFile() const { return text_file_; }
  virtual void SetTextFile(const std::string& name);
  bool AllowCopy() const { return allow_copy_; }
  bool OverrideFont() const { return override_font_; }
  void SetOverrideFont(bool on) { override_font_ = on; }

  // Reloads the text (from the top: the remembered scroll position is
  // forgotten); jumps to a bookmark. Both do nothing in the base.
  virtual void Reload(bool from_top) { (void)from_top; }
  virtual void JumpToBookmark(const std::string& name) { (void)name; }

  std::string Info(ObjectInfo which) const override;
  bool FindText(const std::string& upper, int after, int* pos, int* len) override {
    return FindInText(upper, after, pos, len);
  }
  void ShowFindHit(int pos, int len) override { SelectInText(pos, len); }
  std::string FileName() const override { return text_file_; }
  QWidget* AutomationClickTarget(QPointF* at) override;
  void PaintObject(QPainter& painter, double scale) override;

 protected:
  // Makes the viewer with the settings both kinds share.
  TTextViewer* MakeViewer(bool word_wrap, bool scroll_bars);
  void DropViewer();
  // The object's font over every character, its style added.
  void ApplyOverrideFont(QTextDocument& doc) const;
  // Fields made and filled.
  static void FillFields(QTextDocument& doc, const std::string& from = {});
  void RunLinkAction(const TextLink& link);
  RtfReadOptions ReadOptions() const;
  void LineChanged() override;
  void FillChanged() override { update(); }

  std::string text_file_;
  bool allow_copy_ = false;
  bool override_font_ = false;
};

class TFolioArticle : public TBaseArticle {
  Q_OBJECT
 public:
  TFolioArticle(const ObjectDesc& desc, QWidget* parent);

  bool ScrollBars() const { return scroll_bars_; }
  bool WordWrap() const { return word_wrap_; }
  int RememberedScroll() const { return scroll_pos_; }

  void SetTextFile(const std::string& name) override;
  void Reload(bool from_top) override;
  void JumpToBookmark(const std::string& name) override;

  bool SetFileName(const std::string& name) override;
  bool ApplyFontChange(const FontChange& change) override;
  void KindCommand(int id, const std::string& p2, const std::string& p3, Runtime& rt) override;
  QWidget* FocusWidget() override;

  void OnInitialize() override;
  void OnVarChanged(const std::string& bracketed_name, const std::string& value) override;
  void OnPageEnter() override;
  void OnPageExit() override;
  void OnMoved() override { UpdateTabStop(); }

 private:
  void UpdateTabStop();
  void Link(const TextLink& link);

  bool scroll_bars_ = true;
  bool word_wrap_ = true;
  bool file_has_variables_ = false;
  int scroll_pos_ = 0;
  std::string pending_jump_;
};

class TFolioLinkedArticle : public TBaseArticle {
  Q_OBJECT
 public:
  TFolioLinkedArticle(const ObjectDesc& desc, QWidget* parent);
  ~TFolioLinkedArticle() override;

  TFolioLinkedArticle* LinkPrev() const { return prev_; }
  TFolioLinkedArticle* LinkNext() const { return next_; }
  void SetLinkNext(TFolioLinkedArticle* next);
  TFolioLinkedArticle* Head();
  // Asks the head for a reflow: requests are counted and posted, so that a
  // burst of them gives one reflow.
  void RequestReflow();
  // Lays the chain's text out again, box after box (the head only).
  void Reflow();
  int ReflowCount() const { return reflows_; }
  // The text this box shows (its viewer's, else its share kept in Txt).
  QString BoxText();

  void JumpToBookmark(const std::string& name) override;
  bool SetFileName(const std::string& name) override;
  bool ApplyFontChange(const FontChange& change) override;
  void KindCommand(int id, const std::string& p2, const std::string& p3, Runtime& rt) override;

  void OnVarChanged(const std::string& bracketed_name, const std::string& value) override;
  void OnPageEnter() override;
  void OnPageExit() override;
  void OnMoved() override;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void LineChanged() override;

 private:
  // SizeObject and resizes: a new size asks for a reflow.
  void SizeMaybeChanged();

  // A document laid out as this box lays it out.
  std::unique_ptr<QTextDocument> BoxDocument() const;
  double BoxHeight() const;
  void Link(const TextLink& link);
  // Refreshes the field of `name` in place in this box; false when its
  // text's length would change.
  bool RefreshInPlace(const std::string& name, const std::string& value);

  QPointer<TFolioLinkedArticle> prev_;
  QPointer<TFolioLinkedArticle> next_;
  std::unique_ptr<QTextDocument> holder_;  // the head's whole document
  int pending_ = 0;
  bool reflowing_ = false;
  bool reflow_again_ = false;  // a request came in while reflowing
  int field_state_ = 2;  // 2 not known, 1 no fields, 0 fields
  int reflows_ = 0;
  QSize laid_out_size_;
};

// Links the linked articles under `roots` (pages in order, master page
// first) into chains: boxes that name the same text file, in page and
// stacking order. Each chain's head is asked for a reflow.
void LinkArticleChains(std::span<QWidget* const> roots);

// The rows of the text, the article and the linked article.
std::span<const ObjectKindRow> TextKindRows();

}  // namespace folio
