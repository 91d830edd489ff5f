/*
 * Implements three text page objects: TFolioText shows its own stored rich text, TFolioArticle
 * loads a text file into a scrolling viewer, and TFolioLinkedArticle boxes share one file whose
 * text flows from box to box along a chain. Each object builds its TTextViewer on page enter and
 * deletes it on page exit, so most methods check viewer_ first and otherwise work on the stored
 * text (Txt) or defer the work. Documents are set up with no margin and the draw font, filled
 * through the rich text or caret markup readers, and then handed to the viewer, which owns them.
 * Variable fields in the text are built after loading and refreshed when a variable changes. A
 * link click stores HyperlinkClickedText and then runs the target as an action or jumps to a
 * bookmark. The file also registers the three kinds and offers wildcard find and select in a
 * viewer's document.
 */
#include "objects/text_objects.h"

#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <utility>

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>

#include "actions/command_table.h"
#include "actions/runtime.h"
#include "actions/variables.h"
#include "common/codepage.h"
#include "objects/kind_registry.h"
#include "objects/picture_loader.h"
#include "objects/stage.h"
#include "publication/keywords.h"
#include "richtext/box_layout.h"
#include "richtext/caret_markup.h"
#include "richtext/rtf_reader.h"
#include "richtext/rtf_writer.h"

namespace folio {
namespace {

// Q turns object-model bytes into a QString through ToUtf8, and Bytes goes back through FromUtf8.
QString Q(const std::string& bytes) { return QString::fromStdString(ToUtf8(bytes)); }
std::string Bytes(const QString& s) { return FromUtf8(s.toStdString()); }

// Field refresher handed to RefreshFields: substitutes variables in a field's source text, passing
// through bytes.
QString SubstituteField(const QString& source) {
  return Q(SubstituteVariables(Bytes(source)));
}

// The family drawn for a face name of a text.
QString MapFamily(const QString& face) {
  return Q(SubstituteFontFamily(Bytes(face)));
}

// An object on no stage gets pure blue, the same as Stage::LinkColor's default.
QColor LinkColorOf(const TFolioObj* obj) {
  Stage* stage = obj->GetStage();
  return stage ? stage->LinkColor() : QColor(0, 0, 255);
}

// The action text of a link target: each pilcrow is a line break.
std::string ActionOfTarget(const QString& target) {
  // Byte 0xB6 becomes CR LF, so "a¶b" gives "a\r\nb"; the test goes through unsigned char because
  // char may be signed.
  std::string out;
  for (char c : Bytes(target)) {
    if (static_cast<unsigned char>(c) == 0xB6) out += "\r\n";
    else out += c;
  }
  return out;
}

// Undo and redo are switched off, so changes the code makes to the document keep no history.
void SetUpDocument(QTextDocument* doc, const QFont& font) {
  doc->setDocumentMargin(0);
  doc->setDefaultFont(font);
  doc->setUndoRedoEnabled(false);
}

// Replaces a viewer's document by `doc` (the viewer then owns it).
void GiveDocument(TTextViewer* viewer, std::unique_ptr<QTextDocument> doc) {
  // The viewer's first document belongs to it and goes with the change;
  // a document given earlier is the viewer's child and is deleted here.
  QTextDocument* old = viewer->document();
  const bool ours = old && old->parent() == viewer;
  doc->setParent(viewer);
  viewer->setDocument(doc.release());
  // The old document is deleted only after setDocument, so the viewer never points at a freed
  // document.
  if (ours) delete old;
}

}  // namespace

// Clears doc first, so a failed read leaves it empty. The bytes come from the runtime's
// PictureSource when one is registered, and from disk otherwise. Empty content returns false, so
// an empty file counts as a failure. Caret markup files are converted to RTF, with word wrap,
// before they are read.
bool LoadTextFile(const std::string& name, bool word_wrap, const RtfReadOptions& options,
                  QTextDocument* doc) {
  doc->clear();
  Runtime* rt = Runtime::CurrentOrNull();
  PictureSource* source = rt ? rt->Find<PictureSource>() : nullptr;
  const std::string bytes = source ? source->Read(name) : ReadPictureFileFromDisk(name);
  if (bytes.empty()) return false;
  if (IsCaretMarkupFile(name)) ReadRtf(CaretMarkupToRtf(bytes, word_wrap), doc, options);
  else ReadRichOrPlainText(bytes, doc, options);
  return true;
}

// ---- TFolioText -------------------------------------------------------------

TFolioText::TFolioText(const ObjectDesc& desc, QWidget* parent) : TFolioDragObj(desc, parent) {
  // Both margins default to 0; Align adds them to the line width on each side.
  v_margin_ = desc.Integer(KW_VMARGIN, 0);
  h_margin_ = desc.Integer(KW_HMARGIN, 0);
}

TFolioText::~TFolioText() = default;

void TFolioText::SetMargins(int32_t horz, int32_t vert) {
  h_margin_ = horz;
  v_margin_ = vert;
  Align();
}

void TFolioText::Align() {
  if (!viewer_) return;
  const int lw = LineWidth();
  // For example, line width 2, h_margin_ 3 and v_margin_ 0 on a 100x50 object put the viewer at
  // (5,2) with size 90x46.
  viewer_->setGeometry(rect().adjusted(lw + h_margin_, lw + v_margin_, -(lw + h_margin_),
                                       -(lw + v_margin_)));
}

// Keeps the viewer inset after every resize.
void TFolioText::resizeEvent(QResizeEvent* e) {
  TFolioDragObj::resizeEvent(e);
  Align();
}

void TFolioText::OnPageEnter() {
  // The viewer exists only while the page is shown, so a second enter does nothing.
  if (viewer_) return;
  viewer_ = new TTextViewer(this);
  viewer_->setLineWrapMode(QTextEdit::WidgetWidth);
  viewer_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewer_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A draggable text passes mouse presses on to the object and shows the drag cursor (slot 3)
  // instead of the normal one (slot 2); slot 1 is the link cursor.
  viewer_->pass_presses_to_parent = Draggable();
  viewer_->on_link = [this](const TextLink& link) { Link(link); };
  viewer_->SetCursors(SlotCursor(Draggable() ? 3 : 2), SlotCursor(1));
  Align();
  // Render does nothing without a viewer, so it runs after the viewer is created and placed.
  Render();
  viewer_->show();
}

// The viewer is hidden and then deleted; the next page enter builds a new one and renders Txt()
// again.
void TFolioText::OnPageExit() {
  if (!viewer_) return;
  viewer_->hide();
  delete viewer_;
}

// Read options shared by texts and articles: face names go through the font family substitution,
// and links take the stage's link colour.
static RtfReadOptions TextReadOptions(const TFolioObj* obj) {
  RtfReadOptions o;
  o.map_family = MapFamily;
  o.link_color = LinkColorOf(obj);
  return o;
}

// Rebuilds the whole document from Txt() on each call, so field values are computed again and the
// cursor returns to the start.
void TFolioText::Render() {
  if (!viewer_) return;
  auto doc = std::make_unique<QTextDocument>();
  SetUpDocument(doc.get(), DrawFont());
  ReadRichOrPlainText(Txt(), doc.get(), TextReadOptions(this));
  // Applies a font change made while no viewer existed: pending_font_ 1 rewrites the fonts and
  // keeps run styles, 2 also replaces the style.
  if (pending_font_) {
    const QFont f = DrawFont();
    RewriteFonts(*doc, Q(ObjFont().name), f.family(), f.pixelSize(), ObjFont().style,
                 pending_font_ == 2);
    pending_font_ = 0;
  }
  // Field markers are built first and then filled with the current variable values.
  BuildVariableFields(*doc);
  RefreshFields(*doc, SubstituteField);
  GiveDocument(viewer_, std::move(doc));
  viewer_->SetTextColor(FontColor());
  viewer_->moveCursor(QTextCursor::Start);
}

// Rewrites the fonts inside the stored text itself, using a throwaway document, so the change
// survives later renders.
void TFolioText::ApplyFontToTxt(bool replace_style) {
  QTextDocument doc;
  SetUpDocument(&doc, DrawFont());
  ReadRichOrPlainText(Txt(), &doc, TextReadOptions(this));
  const QFont f = DrawFont();
  RewriteFonts(doc, Q(ObjFont().name), f.family(), f.pixelSize(), ObjFont().style, replace_style);
  SetTxt(WriteRtf(doc));
}

bool TFolioText::ApplyFontChange(const FontChange& change) {
  // The old style is read before the base applies the change, to tell whether the style really
  // changed.
  const int old_style = ObjFont().style;
  TFolioDragObj::ApplyFontChange(change);
  // When change.others is false, only the text colour is refreshed and the text is left as it is.
  if (!change.others) {
    if (viewer_) viewer_->SetTextColor(FontColor());
    return true;
  }
  // The style is replaced only when one was given and it differs, for example bold changed to
  // italic; giving the same style again keeps per-run styles.
  const bool replace_style = change.style_given && change.style != old_style;
  if (viewer_) {
    ApplyFontToTxt(replace_style);
    Render();
  } else {
    // Without a viewer, the rewrite waits for Render. The max keeps a pending style replacement
    // (2) from being lowered by a later plain change (1).
    pending_font_ = std::max(pending_font_, replace_style ? 2 : 1);
  }
  return true;
}

void TFolioText::FontChanged() {
  if (viewer_) viewer_->SetTextColor(FontColor());
}

std::string TFolioText::Info(ObjectInfo which) const {
  // The caption is the raw stored text, not the plain text shown; the selection is empty while no
  // viewer exists.
  if (which == ObjectInfo::kCaption) return Txt();
  if (which == ObjectInfo::kSelectedText) return viewer_ ? Bytes(viewer_->SelectedPlainText()) : "";
  return TFolioDragObj::Info(which);
}

bool TFolioText::SetCaptionText(const std::string& text) {
  SetTxt(text);
  Render();
  return true;
}

void TFolioText::KindCommand(int id, const std::string& p2, const std::string& p3, Runtime& rt) {
  // A refresh renders again from Txt(), which also computes every field again; other commands go
  // to the drag object.
  if (id == cmd::kRefreshObject) {
    Render();
    update();
    return;
  }
  TFolioDragObj::KindCommand(id, p2, p3, rt);
}

// Automation clicks the first link in the viewer, in viewport coordinates, when there is one, and
// the base target otherwise.
QWidget* TFolioText::AutomationClickTarget(QPointF* at) {
  if (viewer_)
    if (auto p = viewer_->FirstLinkPoint()) {
      *at = *p;
      return viewer_->viewport();
    }
  return TFolioDragObj::AutomationClickTarget(at);
}

// Fills the fields of the current document again without reloading the text.
void TFolioText::OnInitialize() {
  if (!viewer_) return;
  BuildVariableFields(*viewer_->document());
  RefreshFields(*viewer_->document(), SubstituteField);
  viewer_->moveCursor(QTextCursor::Start);
}

// Refreshes only when the document holds a field of that name; a transparent object is also
// updated as a whole.
void TFolioText::OnVarChanged(const std::string& bracketed_name, const std::string&) {
  if (!viewer_) return;
  const QString name = Q(bracketed_name);
  if (!FieldText(*viewer_->document(), name)) return;
  RefreshFields(*viewer_->document(), SubstituteField, name);
  if (IsTransparent()) update();
}

// Pointer leaving is ignored while a drag is under way.
void TFolioText::PointerLeft() {
  if (Dragging()) return;
  TFolioDragObj::PointerLeft();
}

// The clicked text is stored even when the link has no target; a target runs as the object's
// link-click action.
void TFolioText::Link(const TextLink& link) {
  SetVariable("HyperlinkClickedText", Bytes(link.text));
  if (!link.target.isEmpty()) RunObjectAction(ActionOfTarget(link.target), kEvLinkClick, 0);
}

// ---- TBaseArticle -------------------------------------------------------------

TBaseArticle::TBaseArticle(const ObjectDesc& desc, QWidget* parent) : TFolioObj(desc, parent) {
  // The file name is kept verbatim; the article kinds may substitute bracketed variables in it
  // when they load.
  text_file_ = std::string(desc.Text(KW_FILENAME));
  allow_copy_ = desc.Boolean(KW_ALLOWCOPY, false);
  override_font_ = desc.Boolean(KW_OVERRIDEFONT, false);
}

TBaseArticle::~TBaseArticle() = default;

void TBaseArticle::SetTextFile(const std::string& name) { text_file_ = name; }

RtfReadOptions TBaseArticle::ReadOptions() const { return TextReadOptions(this); }

// Builds the viewer used by both article kinds. Wrapped text never scrolls sideways, and scroll
// bars appear as needed only when enabled. The viewer sits inside the border, with the line width
// on each side, and has a left text offset of 4, which BoxDocument's width repeats.
TTextViewer* TBaseArticle::MakeViewer(bool word_wrap, bool scroll_bars) {
  auto* v = new TTextViewer(this);
  viewer_ = v;
  SetUpDocument(v->document(), DrawFont());
  v->setLineWrapMode(word_wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
  const Qt::ScrollBarPolicy policy = scroll_bars ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  v->setHorizontalScrollBarPolicy(word_wrap ? Qt::ScrollBarAlwaysOff : policy);
  v->setVerticalScrollBarPolicy(policy);
  v->SetAllowCopy(allow_copy_);
  v->SetCursors(SlotCursor(2), SlotCursor(1));
  v->SetLeftOffset(4);
  const int lw = LineWidth();
  v->setGeometry(rect().adjusted(lw, lw, -lw, -lw));
  v->SetTextColor(FontColor());
  return v;
}

// The viewer is hidden and then deleted; callers save what they need from it beforehand.
void TBaseArticle::DropViewer() {
  if (!viewer_) return;
  viewer_->hide();
  delete viewer_;
}

// Insets the viewer by the line width again; SizeMaybeChanged also calls this when the size
// changes.
void TBaseArticle::LineChanged() {
  if (!viewer_) return;
  const int lw = LineWidth();
  viewer_->setGeometry(rect().adjusted(lw, lw, -lw, -lw));
}

// Rewrites fonts named like the object's font to the draw font's family and pixel size, without
// replacing styles.
void TBaseArticle::ApplyOverrideFont(QTextDocument& doc) const {
  const QFont f = DrawFont();
  RewriteFonts(doc, Q(ObjFont().name), f.family(), f.pixelSize(), ObjFont().style, false);
}

// Builds the field markers, then fills them, passing `from` on to RefreshFields as the field name.
void TBaseArticle::FillFields(QTextDocument& doc, const std::string& from) {
  BuildVariableFields(doc);
  RefreshFields(doc, SubstituteField, Q(from));
}

void TBaseArticle::RunLinkAction(const TextLink& link) {
  SetVariable("HyperlinkClickedText", Bytes(link.text));
  if (link.target.isEmpty()) return;
  // A target starting with ':' jumps to the bookmark named by the rest (":intro" gives "intro");
  // any other non-empty target runs as an action.
  if (link.target.startsWith(u':')) {
    JumpToBookmark(Bytes(link.target.mid(1)));
    return;
  }
  RunObjectAction(ActionOfTarget(link.target), kEvLinkClick, 0);
}

std::string TBaseArticle::Info(ObjectInfo which) const {
  if (which == ObjectInfo::kFileName) return text_file_;
  if (which == ObjectInfo::kSelectedText) return viewer_ ? Bytes(viewer_->SelectedPlainText()) : "";
  return TFolioObj::Info(which);
}

QWidget* TBaseArticle::AutomationClickTarget(QPointF* at) {
  if (viewer_)
    if (auto p = viewer_->FirstLinkPoint()) {
      *at = *p;
      return viewer_->viewport();
    }
  return TFolioObj::AutomationClickTarget(at);
}

void TBaseArticle::PaintObject(QPainter& painter, double scale) {
  TFolioObj::PaintObject(painter, scale);
  // The focus rectangle, inverting, over the client area.
  Stage* stage = GetStage();
  // The marquee is drawn only with a focused viewer, a stage that asks for marquees, and a border
  // that is drawn.
  if (!viewer_ || !viewer_->hasFocus() || !stage || !stage->ShowMarquee() || LineWidth() <= 0)
    return;
  // A border wider than 2 moves the marquee to its middle, for example width 5 gives inset 2; the
  // -1 keeps the right and bottom edges inside rect().
  const int inset = LineWidth() > 2 ? LineWidth() / 2 : 0;
  painter.save();
  // XOR drawing in white inverts whatever lies under the dotted rectangle.
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
  painter.drawRect(QRectF(rect().adjusted(inset, inset, -inset - 1, -inset - 1)));
  painter.restore();
}

// ---- TFolioArticle --------------------------------------------------------------

TFolioArticle::TFolioArticle(const ObjectDesc& desc, QWidget* parent) : TBaseArticle(desc, parent) {
  // Scroll bars and word wrap both default to on.
  scroll_bars_ = desc.Boolean(KW_SCROLLBAR, true);
  word_wrap_ = desc.Boolean(KW_WORDWRAP, true);
  // A '[' in the file name marks it as possibly holding a variable, which is substituted at each
  // load.
  file_has_variables_ = text_file_.find('[') != std::string::npos;
}

void TFolioArticle::SetTextFile(const std::string& name) {
  TBaseArticle::SetTextFile(name);
  file_has_variables_ = name.find('[') != std::string::npos;
  // Reload(false) keeps the saved scroll position.
  Reload(false);
}

void TFolioArticle::OnPageEnter() {
  if (viewer_) return;
  TTextViewer* v = MakeViewer(word_wrap_, scroll_bars_);
  // Arrow keys scroll this viewer.
  v->arrows_scroll = true;
  v->on_link = [this](const TextLink& link) { Link(link); };
  Reload(false);
  UpdateTabStop();
  v->show();
  // A bookmark jump asked for while the page was not shown runs now, after the text is loaded; the
  // name is cleared first so the jump runs only once.
  if (!pending_jump_.empty()) {
    const std::string name = std::move(pending_jump_);
    pending_jump_.clear();
    JumpToBookmark(name);
  }
}

void TFolioArticle::OnPageExit() {
  if (!viewer_) return;
  // Saves the scroll position so the next page enter can restore it.
  scroll_pos_ = viewer_->verticalScrollBar()->value();
  DropViewer();
}

void TFolioArticle::Reload(bool from_top) {
  // from_top drops the saved position even when there is no viewer, so the next load starts at the
  // top.
  if (from_top) scroll_pos_ = 0;
  if (!viewer_) return;
  auto doc = std::make_unique<QTextDocument>();
  SetUpDocument(doc.get(), DrawFont());
  if (!text_file_.empty()) {
    const std::string name = file_has_variables_ ? SubstituteVariables(text_file_) : text_file_;
    // A file that fails to load leaves an empty document; the font override and fields apply only
    // to loaded text.
    if (LoadTextFile(name, word_wrap_, ReadOptions(), doc.get())) {
      if (override_font_) ApplyOverrideFont(*doc);
      FillFields(*doc);
    }
  }
  GiveDocument(viewer_, std::move(doc));
  viewer_->SetTextColor(FontColor());
  viewer_->moveCursor(QTextCursor::Start);
  // Only a positive saved position is restored.
  if (scroll_pos_ > 0) {
    viewer_->document()->documentLayout()->documentSize();  // lays out: the scroll range is known
    viewer_->verticalScrollBar()->setValue(scroll_pos_);
  }
}

void TFolioArticle::JumpToBookmark(const std::string& name) {
  // Without a viewer, the jump is stored and the page is brought into view; OnPageEnter then
  // performs it.
  if (!viewer_) {
    pending_jump_ = name;
    if (Stage* stage = GetStage()) stage->BringIntoView(this);
    return;
  }
  const int at = FindBookmark(*viewer_->document(), Q(name));
  // A bookmark that is not found leaves the view unchanged.
  if (at >= 0) viewer_->ScrollToPosition(at);
}

void TFolioArticle::Link(const TextLink& link) { RunLinkAction(link); }

bool TFolioArticle::SetFileName(const std::string& name) {
  SetTextFile(name);
  return true;
}

bool TFolioArticle::ApplyFontChange(const FontChange& change) {
  TBaseArticle::ApplyFontChange(change);
  // After any font change, override stays on and the file is reloaded, so its text takes the new
  // font.
  override_font_ = true;
  Reload(false);
  return true;
}

void TFolioArticle::KindCommand(int id, const std::string& p2, const std::string& p3, Runtime& rt) {
  switch (id) {
    // A refresh reloads from the top; a jump takes the bookmark name from the second parameter.
    case cmd::kRefreshObject: Reload(true); return;
    case cmd::kArticleJumpTo: JumpToBookmark(p2); return;
    default: TBaseArticle::KindCommand(id, p2, p3, rt);
  }
}

QWidget* TFolioArticle::FocusWidget() {
  // The viewer is the focus target only when UpdateTabStop gave it Tab focus.
  return viewer_ && (viewer_->focusPolicy() & Qt::TabFocus) ? viewer_.data() : nullptr;
}

void TFolioArticle::UpdateTabStop() {
  if (!viewer_) return;
  const QWidget* page = parentWidget();
  // Tab focus goes only to a scrollable article that overlaps its parent's rectangle; one placed
  // wholly off the page gets NoFocus.
  const bool in_view = page && page->rect().intersects(geometry());
  viewer_->setFocusPolicy(in_view && scroll_bars_ ? Qt::StrongFocus : Qt::NoFocus);
}

void TFolioArticle::OnInitialize() { UpdateTabStop(); }

void TFolioArticle::OnVarChanged(const std::string& bracketed_name, const std::string&) {
  // When the changed variable appears in the upper-cased file name, another file may be meant, so
  // the article reloads from the top; otherwise only matching fields are refreshed.
  if (file_has_variables_ && UpperCase(text_file_).find(bracketed_name) != std::string::npos) {
    Reload(true);
    return;
  }
  if (!viewer_) return;
  const QString name = Q(bracketed_name);
  if (!FieldText(*viewer_->document(), name)) return;
  RefreshFields(*viewer_->document(), SubstituteField, name);
  if (IsTransparent()) update();
}

// ---- TFolioLinkedArticle ------------------------------------------------------------

TFolioLinkedArticle::TFolioLinkedArticle(const ObjectDesc& desc, QWidget* parent)
    : TBaseArticle(desc, parent) {}

TFolioLinkedArticle::~TFolioLinkedArticle() = default;

void TFolioLinkedArticle::SetLinkNext(TFolioLinkedArticle* next) {
  // Sets the forward link and next's back link, so Head can walk backwards; nullptr clears only
  // the forward link.
  next_ = next;
  if (next) next->prev_ = this;
}

TFolioLinkedArticle* TFolioLinkedArticle::Head() {
  TFolioLinkedArticle* box = this;
  // Walks the prev_ links to the first box; the guard of 10000 steps stops a cyclic chain from
  // looping forever.
  for (int guard = 0; box->prev_ && guard < 10000; ++guard) box = box->prev_;
  return box;
}

void TFolioLinkedArticle::RequestReflow() {
  // Combines requests. Each call raises the head's pending count and posts one serve, and only the
  // serve that brings the count back to 0 reflows, so three requests in one handler give one
  // reflow. The QPointer makes a serve for a deleted head do nothing. Work is posted on the stage,
  // or on the event loop through a zero timer.
  TFolioLinkedArticle* head = Head();
  ++head->pending_;
  QPointer<TFolioLinkedArticle> target = head;
  auto serve = [target] {
    if (!target || --target->pending_ > 0) return;
    target->pending_ = 0;
    target->Reflow();
  };
  if (Stage* stage = head->GetStage()) stage->Post(serve);
  else QTimer::singleShot(0, head, serve);
}

// Usable height inside the border, never negative: height 10 with line width 6 gives 0.
double TFolioLinkedArticle::BoxHeight() const { return std::max(0, height() - 2 * LineWidth()); }

std::unique_ptr<QTextDocument> TFolioLinkedArticle::BoxDocument() const {
  auto doc = std::make_unique<QTextDocument>();
  SetUpDocument(doc.get(), DrawFont());
  // The width matches the viewer's text area: the border on each side plus the left offset of 4,
  // and at least 1. Width 200 with line width 2 gives 192.
  doc->setTextWidth(std::max(1, width() - 2 * LineWidth() - 4));
  return doc;
}

void TFolioLinkedArticle::Reflow() {
  // Only the head reflows the chain; a call on any other box does nothing.
  if (Head() != this) return;
  if (reflowing_) {  // asked while the wait window let events run
    reflow_again_ = true;
    return;
  }
  reflowing_ = true;
  ++reflows_;
  // 2 marks text that is not loaded. After a load, 0 means the text has fields that can be
  // refreshed in place and 1 means it has none.
  field_state_ = 2;
  std::vector<TFolioLinkedArticle*> boxes;
  // Collects the boxes first, capped at 10000 like Head, then empties the stored and shown text of
  // each.
  for (TFolioLinkedArticle* b = this; b && boxes.size() < 10000; b = b->next_) boxes.push_back(b);
  for (TFolioLinkedArticle* b : boxes) {
    b->SetTxt({});
    if (b->viewer_) b->viewer_->document()->clear();
  }
  // A chain of boxes shows its progress, one step per box that overflows.
  Stage* stage = boxes.size() > 1 ? GetStage() : nullptr;
  const bool progress_opened = stage && stage->BeginProgress(int(boxes.size()));
  // holder_ keeps the whole filled text on the head, where later variable changes update it.
  holder_ = std::make_unique<QTextDocument>();
  SetUpDocument(holder_.get(), DrawFont());
  if (!text_file_.empty() && LoadTextFile(text_file_, true, ReadOptions(), holder_.get())) {
    FillFields(*holder_);
    if (override_font_) ApplyOverrideFont(*holder_);
    field_state_ = HasFields(*holder_) ? 0 : 1;
  }
  auto rest = std::make_unique<QTextDocument>();
  SetUpDocument(rest.get(), DrawFont());
  // Moves everything from a clone of holder_, from position 0, into rest, so holder_ stays whole.
  MoveOverflow(*std::unique_ptr<QTextDocument>(holder_->clone()), 0, *rest);
  // Each box takes all remaining text into its own document, and whatever lies past its height
  // goes back into rest; boxes reached after the text runs out get empty documents.
  for (TFolioLinkedArticle* b : boxes) {
    std::unique_ptr<QTextDocument> doc = b->BoxDocument();
    if (!rest->isEmpty()) {
      MoveOverflow(*rest, 0, *doc);
      rest = std::make_unique<QTextDocument>();
      SetUpDocument(rest.get(), DrawFont());
      MoveOverflow(*doc, OverflowPosition(*doc, b->BoxHeight()), *rest);
      if (stage) stage->StepProgress();
    }
    // A shown box takes the document directly; a box without a viewer stores it as RTF for its
    // next page enter, and an empty one keeps the empty Txt set above.
    if (b->viewer_) {
      GiveDocument(b->viewer_, std::move(doc));
      b->viewer_->SetTextColor(b->FontColor());
      b->viewer_->moveCursor(QTextCursor::Start);
    } else if (!doc->isEmpty()) {
      b->SetTxt(WriteRtf(*doc));
    }
  }
  // EndProgress may run events that delete this object, so self is checked before any member is
  // touched.
  QPointer<TFolioLinkedArticle> self(this);
  if (stage) stage->EndProgress(progress_opened);
  if (!self) return;
  reflowing_ = false;
  // A reflow requested while this one ran is queued once more.
  if (std::exchange(reflow_again_, false)) RequestReflow();
}

QString TFolioLinkedArticle::BoxText() {
  // The box's plain text comes from the viewer when there is one, and from the stored RTF
  // otherwise.
  if (viewer_) return viewer_->document()->toPlainText();
  QTextDocument doc;
  ReadRtf(Txt(), &doc);
  return doc.toPlainText();
}

// A linked box never loads the file on entry: it shows the share that Reflow or OnPageExit stored
// for it.
void TFolioLinkedArticle::OnPageEnter() {
  if (viewer_) return;
  TTextViewer* v = MakeViewer(true, false);
  v->on_link = [this](const TextLink& link) { Link(link); };
  auto doc = BoxDocument();
  if (!Txt().empty()) ReadRtf(Txt(), doc.get(), ReadOptions());
  GiveDocument(v, std::move(doc));
  v->SetTextColor(FontColor());
  v->show();
}

void TFolioLinkedArticle::OnPageExit() {
  if (!viewer_) return;
  // Stores the shown text as RTF so the box keeps its share after the viewer is gone; an empty
  // document stores empty text.
  SetTxt(viewer_->document()->isEmpty() ? std::string() : WriteRtf(*viewer_->document()));
  DropViewer();
}

void TFolioLinkedArticle::Link(const TextLink& link) { RunLinkAction(link); }

// Searches the boxes from the head, in each viewer or in the stored RTF, and shows the first box
// that holds the bookmark. The scroll is posted on the stage so it runs after the current handler,
// and the page is first brought into view when the box has no viewer.
void TFolioLinkedArticle::JumpToBookmark(const std::string& name) {
  const QString bookmark = Q(name);
  for (TFolioLinkedArticle* b = Head(); b; b = b->next_) {
    int at = -1;
    if (b->viewer_) {
      at = FindBookmark(*b->viewer_->document(), bookmark);
    } else if (!b->Txt().empty()) {
      QTextDocument doc;
      ReadRtf(b->Txt(), &doc);
      at = FindBookmark(doc, bookmark);
    }
    if (at < 0) continue;
    QPointer<TFolioLinkedArticle> box = b;
    auto show = [box, at] {
      if (!box) return;
      if (!box->viewer_)
        if (Stage* stage = box->GetStage()) stage->BringIntoView(box);
      // The viewer may exist only now, when BringIntoView entered the box's page.
      if (box->viewer_) box->viewer_->ScrollToPosition(at);
    };
    if (Stage* stage = GetStage()) stage->Post(show);
    else show();
    return;
  }
}

bool TFolioLinkedArticle::SetFileName(const std::string& name) {
  // An unchanged name, compared exactly, does nothing; otherwise every box in the chain takes the
  // new name and the text flows again.
  if (name == text_file_) return true;
  for (TFolioLinkedArticle* b = Head(); b; b = b->next_) {
    b->text_file_ = name;
    if (b->viewer_) b->viewer_->document()->clear();
  }
  RequestReflow();
  return true;
}

// Copies the head's font to every box in the chain, turns override on for each, and reflows the
// chain.
bool TFolioLinkedArticle::ApplyFontChange(const FontChange& change) {
  TBaseArticle::ApplyFontChange(change);
  TFolioLinkedArticle* head = Head();
  for (TFolioLinkedArticle* b = head; b; b = b->next_) {
    b->SetObjFont(head->ObjFont());
    b->override_font_ = true;
  }
  RequestReflow();
  return true;
}

void TFolioLinkedArticle::KindCommand(int id, const std::string& p2, const std::string& p3,
                                      Runtime& rt) {
  switch (id) {
    case cmd::kRefreshObject: RequestReflow(); return;
    case cmd::kArticleJumpTo: JumpToBookmark(p2); return;
    default: TBaseArticle::KindCommand(id, p2, p3, rt);
  }
}

// Resizes and moves both go through SizeMaybeChanged, which acts only when the size differs from
// the last one seen.
void TFolioLinkedArticle::resizeEvent(QResizeEvent* e) {
  TBaseArticle::resizeEvent(e);
  SizeMaybeChanged();
}

void TFolioLinkedArticle::OnMoved() { SizeMaybeChanged(); }

void TFolioLinkedArticle::SizeMaybeChanged() {
  if (size() == laid_out_size_) return;
  laid_out_size_ = size();
  LineChanged();
}

void TFolioLinkedArticle::LineChanged() {
  TBaseArticle::LineChanged();
  // A change of line width or size reflows the chain, but not while loading and not for a box with
  // no links.
  if (!Loading() && (prev_ || next_)) RequestReflow();
}

// Tries to refresh a field without a reflow. It returns false when the field's shown text differs
// in length from the new value, for example "12" against "7", and the caller then reflows. It
// returns true when there is nothing to change.
bool TFolioLinkedArticle::RefreshInPlace(const std::string& name, const std::string& value) {
  const QString field = Q(name);
  QTextDocument temp;
  QTextDocument* doc = viewer_ ? viewer_->document() : &temp;
  if (!viewer_) {
    if (Txt().empty()) return true;
    // A box without a viewer reads its stored RTF and writes it back after refreshing.
    ReadRtf(Txt(), &temp, ReadOptions());
  }
  const auto shown = FieldText(*doc, field);
  if (!shown) return true;
  if (shown->size() != Q(value).size()) return false;
  RefreshFields(*doc, SubstituteField, field);
  if (!viewer_) SetTxt(WriteRtf(temp));
  return true;
}

// A variable in the file name reflows the chain, from the head only. Otherwise fields are
// refreshed in place, and only when the head's text is known to have fields (field_state_ 0).
void TFolioLinkedArticle::OnVarChanged(const std::string& bracketed_name, const std::string& value) {
  if (UpperCase(text_file_).find(bracketed_name) != std::string::npos) {
    if (Head() == this) RequestReflow();
    return;
  }
  TFolioLinkedArticle* head = Head();
  if (head->field_state_ != 0) return;
  if (!RefreshInPlace(bracketed_name, value)) {
    RequestReflow();
    return;
  }
  // The head also refreshes the field in holder_, its copy of the whole text.
  if (head == this && holder_ && FieldText(*holder_, Q(bracketed_name)))
    RefreshFields(*holder_, SubstituteField, Q(bracketed_name));
  if (IsTransparent()) update();
}

// ---- chains and kinds --------------------------------------------------------------

void LinkArticleChains(std::span<QWidget* const> roots) {
  // Gathers the linked boxes under every non-null root, in findChildren order.
  std::vector<TFolioLinkedArticle*> boxes;
  for (QWidget* root : roots)
    if (root)
      for (TFolioLinkedArticle* b : root->findChildren<TFolioLinkedArticle*>()) boxes.push_back(b);
  // tails holds one entry per file, the last box found so far for it. Each further box with the
  // same file, compared by SameText, is linked after that box and becomes the new tail, so boxes
  // A, B and C on one file give A→B→C. Boxes without a file stay unlinked.
  std::vector<TFolioLinkedArticle*> tails;
  for (TFolioLinkedArticle* b : boxes) {
    if (b->TextFile().empty()) continue;
    auto tail = std::find_if(tails.begin(), tails.end(), [&](TFolioLinkedArticle* t) {
      return SameText(t->TextFile(), b->TextFile());
    });
    if (tail == tails.end()) {
      tails.push_back(b);
    } else {
      (*tail)->SetLinkNext(b);
      *tail = b;
    }
  }
  // Each chain flows once, starting from its head.
  for (TFolioLinkedArticle* t : tails) t->Head()->RequestReflow();
}

namespace {

// The kind table: each kind is created by CreatePlaced with its class.
constexpr ObjectKindRow kTextKinds[] = {
    {.kind = ObjectKind::kText, .create = CreatePlaced<TFolioText>},
    {.kind = ObjectKind::kArticle, .create = CreatePlaced<TFolioArticle>},
    {.kind = ObjectKind::kLinkedArticle, .create = CreatePlaced<TFolioLinkedArticle>},
};

}  // namespace

std::span<const ObjectKindRow> TextKindRows() { return kTextKinds; }

// ---- Find ----------------------------------------------------------------------

bool FindInDocument(const QTextDocument& doc, const std::string& upper, int after, int* pos,
                    int* len) {
  // "*" stands for any run of characters; everything else is itself.
  const QString text = Q(upper);
  // A pattern that is empty or made only of stars matches nothing. Otherwise the pieces between
  // stars are escaped and joined by a lazy .*?, so "AB*CD" gives "AB.*?CD", matched
  // case-insensitively.
  if (QString(text).remove('*').isEmpty()) return false;
  QStringList pieces;
  for (const QString& piece : text.split('*')) pieces << QRegularExpression::escape(piece);
  const QRegularExpression re(pieces.join(QStringLiteral(".*?")),
                              QRegularExpression::CaseInsensitiveOption);
  // The search starts just after `after`, so -1 searches from the beginning, and passing the last
  // hit's position finds the next one.
  const QTextCursor hit = doc.find(re, after + 1);
  if (hit.isNull()) return false;
  *pos = hit.selectionStart();
  *len = hit.selectionEnd() - hit.selectionStart();
  return true;
}

bool TTextHolder::FindInText(const std::string& upper, int after, int* pos, int* len) const {
  // Returns false when there is no viewer.
  return viewer_ && FindInDocument(*viewer_->document(), upper, after, pos, len);
}

void TTextHolder::SelectInText(int pos, int len) const {
  if (!viewer_) return;
  // Selects len characters from pos, with the anchor at pos, then scrolls the end of the selection
  // into view.
  QTextCursor c(viewer_->document());
  c.setPosition(pos);
  c.setPosition(pos + len, QTextCursor::KeepAnchor);
  viewer_->setTextCursor(c);
  viewer_->ensureCursorVisible();
}

}  // namespace folio
