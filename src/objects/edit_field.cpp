/*
 * Implements the edit field as a frame object that holds one child control: a single-line
 * TSpecialLineEdit or a multi-line TSpecialTextEdit, chosen once in the constructor from the
 * description. Both controls catch keys, drops, pointer hover, focus and tooltips and pass them to
 * the frame's public callbacks, so the case, numbers-only, length and mask rules live in one
 * place. Every textChanged signal from either control reaches EditChanged, which writes the bound
 * variable and runs the object action. SetTextFromVariable raises a flag so that a value coming
 * from the variable is not written back to it. Text crosses to the runtime as code-page bytes with
 * CR LF breaks, and a masked line reports its mask's value instead of the shown text.
 */
#include "objects/edit_field.h"

#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMimeData>
#include <QRegularExpressionValidator>
#include <QTextBlock>
#include <QUrl>

#include "actions/command_table.h"
#include "actions/variables.h"
#include "common/codepage.h"
#include "common/messages.h"
#include "common/number_read.h"
#include "objects/colors.h"
#include "objects/stage.h"
#include "publication/keywords.h"

namespace folio {
namespace {

// Message number that CheckMaskOnExit puts in [LastError].
constexpr int kMsgInvalidMaskedEntry = 320;

// Q sends code-page bytes through ToUtf8 before building the QString, and Cp takes the opposite
// path, so every text the runtime sees is a code-page string.
QString Q(const std::string& s) { return QString::fromStdString(ToUtf8(s)); }
std::string Cp(const QString& s) { return FromUtf8(s.toStdString()); }

bool IsPaste(QKeyEvent* e) { return e->matches(QKeySequence::Paste); }

// A key that types a character other than a digit.
bool TypesNonDigit(QKeyEvent* e) {
  // Ctrl and Alt combinations are left out so that shortcuts such as copy or select-all still
  // reach the control in a numbers-only field.
  const QString t = e->text();
  return !t.isEmpty() && t[0].isPrint() && !t[0].isDigit() &&
         !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// The key event with its text in the field's character case, or null when
// it needs no change.
std::unique_ptr<QKeyEvent> CasedKey(const TFolioEditField& frame, QKeyEvent* e) {
  const QString t = e->text();
  // Empty text (a bare modifier or a navigation key) and control characters never need a case
  // change.
  if (t.isEmpty() || !t[0].isPrint()) return nullptr;
  const QString cased = frame.Cased(t);
  if (cased == t) return nullptr;
  // The copy keeps the key code, modifiers, auto-repeat and count, so only the typed text differs
  // from the original event.
  return std::make_unique<QKeyEvent>(e->type(), e->key(), e->modifiers(), cased, e->isAutoRepeat(),
                                     ushort(e->count()));
}

// The keys the frame takes before its control: Escape, and the rules of a
// numbers-only field (pasting a number, no other characters). True when
// the key was used.
bool FrameTakesKey(TFolioEditField& frame, QKeyEvent* e) {
  // Escape counts as used even when EscapePressed restores nothing, so the control never sees it.
  if (e->key() == Qt::Key_Escape) {
    frame.EscapePressed();
    e->accept();
    return true;
  }
  if (!frame.NumbersOnly()) return false;
  // A paste in a numbers-only field goes to PasteNumber instead of the control's own paste, which
  // could bring in non-digits.
  if (IsPaste(e)) {
    frame.PasteNumber();
    return true;
  }
  // Any other printable non-digit only beeps; digits and editing keys fall through to the control.
  if (TypesNonDigit(e)) {
    QApplication::beep();
    return true;
  }
  return false;
}

}  // namespace

// ---- the single-line control ------------------------------------------------

TSpecialLineEdit::TSpecialLineEdit(TFolioEditField* frame, QWidget* parent)
    : QLineEdit(parent), frame_(frame) {
  // The frame draws the outline, so the control draws none of its own.
  setFrame(false);
}

void TSpecialLineEdit::keyPressEvent(QKeyEvent* e) {
  // The frame's rules go first, then the case change; only a key that neither touches reaches
  // QLineEdit unchanged.
  if (FrameTakesKey(*frame_, e)) return;
  if (auto cased = CasedKey(*frame_, e)) {
    QLineEdit::keyPressEvent(cased.get());
    return;
  }
  QLineEdit::keyPressEvent(e);
}

void TSpecialLineEdit::dragEnterEvent(QDragEnterEvent* e) {
  // Drops are offered only while the frame allows them (between OnPageEnter and OnPageExit), and
  // only for text or URLs.
  if (frame_->AcceptsDrops() && (e->mimeData()->hasText() || e->mimeData()->hasUrls())) {
    // CopyAction leaves the dragged data with its source.
    e->setDropAction(Qt::CopyAction);
    e->accept();
  } else {
    e->ignore();
  }
}

void TSpecialLineEdit::dragMoveEvent(QDragMoveEvent* e) {
  if (!frame_->AcceptsDrops()) return e->ignore();
  // The caret follows the pointer.
  setFocus(Qt::OtherFocusReason);
  // The caret follows the pointer so the reader can see where the text will land; dropEvent
  // recomputes the same index from the drop point.
  setCursorPosition(cursorPositionAt(e->position().toPoint()));
  e->setDropAction(Qt::CopyAction);
  e->accept();
}

void TSpecialLineEdit::dropEvent(QDropEvent* e) {
  if (!frame_->AcceptsDrops()) return e->ignore();
  const QMimeData* data = e->mimeData();
  const int at = cursorPositionAt(e->position().toPoint());
  // Text wins over URLs when the data carries both.
  if (data->hasText()) {
    frame_->DropText(data->text(), at);
  } else if (data->hasUrls()) {
    QStringList paths;
    // Local files become plain paths; any other URL goes in as its full string.
    for (const QUrl& url : data->urls()) paths << (url.isLocalFile() ? url.toLocalFile() : url.toString());
    frame_->DropFiles(paths);
  }
  e->setDropAction(Qt::CopyAction);
  e->accept();
}

void TSpecialLineEdit::enterEvent(QEnterEvent* e) {
  QLineEdit::enterEvent(e);
  frame_->EditEntered();
}

void TSpecialLineEdit::leaveEvent(QEvent* e) {
  QLineEdit::leaveEvent(e);
  frame_->EditLeft();
}

void TSpecialLineEdit::mouseReleaseEvent(QMouseEvent* e) {
  QLineEdit::mouseReleaseEvent(e);
  // A click past the filled part of a masked line pulls the caret back to the first blank.
  // Example: with 3 of 5 input positions filled, a click at index 5 leaves the caret at 3. A
  // selection made by dragging is left alone.
  if (frame_->Mask() && !hasSelectedText() && cursorPosition() > frame_->FirstBlank())
    setCursorPosition(frame_->FirstBlank());
}

void TSpecialLineEdit::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  frame_->EditFocused();
}

void TSpecialLineEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  // The base handler runs first, then a changed masked text that fails its mask is reported.
  frame_->CheckMaskOnExit();
}

bool TSpecialLineEdit::event(QEvent* e) {
  // Tooltips go to the frame's ShowHint; returning true keeps Qt from showing its own tooltip.
  if (e->type() == QEvent::ToolTip) {
    frame_->ShowHint(static_cast<QHelpEvent*>(e), this);
    return true;
  }
  return QLineEdit::event(e);
}

// ---- the multi-line control -------------------------------------------------

TSpecialTextEdit::TSpecialTextEdit(TFolioEditField* frame, QWidget* parent)
    : QPlainTextEdit(parent), frame_(frame) {
  setFrameShape(QFrame::NoFrame);
}

void TSpecialTextEdit::keyPressEvent(QKeyEvent* e) {
  if (FrameTakesKey(*frame_, e)) return;
  // The length limit is applied here by hand; the line control uses setMaxLength in the frame's
  // constructor instead.
  const int max = frame_->MaxLength();
  // characterCount() counts one extra paragraph end, hence the -1; the selected characters are
  // subtracted because typing replaces them. Example: max 10 with 10 characters and 2 selected
  // gives 8 and the key goes through; with nothing selected it gives 10 and the key is dropped.
  if (max > 0 && !e->text().isEmpty() && e->text()[0].isPrint() &&
      document()->characterCount() - 1 - textCursor().selectedText().size() >= max)
    return;
  if (auto cased = CasedKey(*frame_, e)) {
    QPlainTextEdit::keyPressEvent(cased.get());
    return;
  }
  QPlainTextEdit::keyPressEvent(e);
}

// Taking URLs as well as text lets file drops and pastes reach insertFromMimeData.
bool TSpecialTextEdit::canInsertFromMimeData(const QMimeData* source) const {
  return source->hasText() || source->hasUrls();
}

void TSpecialTextEdit::insertFromMimeData(const QMimeData* source) {
  // In a numbers-only field every paste or drop is handled by PasteNumber, which reads the
  // clipboard.
  if (frame_->NumbersOnly()) {
    frame_->PasteNumber();
    return;
  }
  // Only when there is no text do the URLs count: the file names replace the whole text.
  if (!source->hasText() && source->hasUrls()) {
    QStringList paths;
    for (const QUrl& url : source->urls())
      paths << (url.isLocalFile() ? url.toLocalFile() : url.toString());
    frame_->DropFiles(paths);
    return;
  }
  // Inserted text gets the field's case, just as typed keys do.
  insertPlainText(frame_->Cased(source->text()));
}

void TSpecialTextEdit::enterEvent(QEnterEvent* e) {
  QPlainTextEdit::enterEvent(e);
  frame_->EditEntered();
}

void TSpecialTextEdit::leaveEvent(QEvent* e) {
  QPlainTextEdit::leaveEvent(e);
  frame_->EditLeft();
}

bool TSpecialTextEdit::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    frame_->ShowHint(static_cast<QHelpEvent*>(e), this);
    return true;
  }
  return QPlainTextEdit::event(e);
}

// ---- the frame ----------------------------------------------------------------

TFolioEditField::TFolioEditField(const ObjectDesc& desc, QWidget* parent)
    : TFolioObj(desc, parent) {
  // Settings come from the object description: the bound variable, the mask, digits-only, case,
  // length, lines, wrapping and scroll bars.
  var_name_ = std::string(desc.Text(KW_VARNAME));
  mask_ = ParseEditMask(desc.edit_mask);
  numbers_only_ = desc.digits_only;
  const int32_t edit_case = desc.Integer(KW_EDITCASE, 0);
  // An EDITCASE value outside 0 to 2 leaves the case normal.
  if (edit_case >= 0 && edit_case <= 2) case_ = static_cast<EditCase>(edit_case);
  // A negative EDITLEN counts as 0, meaning no limit of the field's own.
  max_length_ = std::max(0, desc.Integer(KW_EDITLEN, 0));
  setCursor(Qt::IBeamCursor);
  if (desc.Boolean(KW_EDITMULTILINE, false)) {
    multi_ = new TSpecialTextEdit(this, this);
    const bool wrap = desc.Boolean(KW_WORDWRAP, true);
    const bool bars = desc.Boolean(KW_SCROLLBAR, true);
    // WidgetWidth wraps at the control's width; NoWrap keeps each line on one row.
    multi_->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    multi_->setVerticalScrollBarPolicy(bars ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // A horizontal bar is offered only when lines do not wrap, since wrapped text never gets wider
    // than the control.
    multi_->setHorizontalScrollBarPolicy(bars && !wrap ? Qt::ScrollBarAsNeeded
                                                       : Qt::ScrollBarAlwaysOff);
    connect(multi_, &QPlainTextEdit::textChanged, this, &TFolioEditField::EditChanged);
    // edit_ points to whichever control was created; exactly one of line_ and multi_ is non-null
    // from here on, and later code picks its path by testing them.
    edit_ = multi_;
  } else {
    line_ = new TSpecialLineEdit(this, this);
    // Without EDITLEN the line still stops at kEditDefaultMaxLength characters.
    line_->setMaxLength(max_length_ > 0 ? max_length_ : kEditDefaultMaxLength);
    // The translated Qt mask drives typing and blanks; checking the value is left to EditMask.
    if (mask_) line_->setInputMask(QString::fromLatin1(mask_->qt_mask.c_str()));
    if (desc.password_char) {
      line_->setEchoMode(QLineEdit::Password);
      // The password character is "*", not the style's bullet.
      line_->setStyleSheet("QLineEdit { lineedit-password-character: 42; }");
    }
    // The validator is parented to line_, so it is freed together with the control.
    if (numbers_only_)
      line_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), line_));
    connect(line_, &QLineEdit::textChanged, this, &TFolioEditField::EditChanged);
    edit_ = line_;
  }
  edit_->setFocusPolicy(Qt::NoFocus);  // a tab stop from the first initialisation
  // The control starts in the frame's enabled state, and SetEnabledState keeps the two in step
  // from then on.
  edit_->setEnabled(EnabledState());
  // Drops stay off until OnPageEnter turns them on.
  edit_->setAcceptDrops(false);
  // Mouse tracking keeps the pointer events coming from the control while no button is held.
  edit_->setMouseTracking(true);
  // Colours, font and geometry are applied last because they act on edit_.
  ApplyColors();
  LayOutEdit();
}

QString TFolioEditField::EditText() const {
  return multi_ ? multi_->toPlainText() : line_->text();
}

// Both paths end in a textChanged signal when the text changes, so EditChanged follows.
void TFolioEditField::SetEditText(const QString& text) {
  if (multi_) {
    multi_->setPlainText(text);
    return;
  }
  // After setText the caret sits at the end of the displayed mask, blanks included.
  line_->setText(text);
  // A masked text leaves the caret after it, not after the whole mask.
  if (mask_) line_->setCursorPosition(FirstBlank());
}

// Expects a mask and a line control; every caller checks that first.
int TFolioEditField::FirstBlank() const {
  const QString shown = line_->displayText();
  const QChar blank = QChar::fromLatin1(mask_->blank);
  // Only input positions are checked for the blank character, so a literal that happens to match
  // it is skipped. The scan stops at the shorter of the display and the mask. Example: mask
  // "00-00" showing "12-__" gives 3.
  for (int i = 0; i < shown.size() && i < int(mask_->positions.size()); ++i)
    if (mask_->positions[size_t(i)].cls != EditMask::Class::kLiteral && shown[i] == blank) return i;
  return int(shown.size());
}

std::string TFolioEditField::Text() const {
  // A masked line reports the value built by EditMask::ValueOf, not the characters on display.
  if (line_ && mask_) return mask_->ValueOf(Cp(line_->displayText()));
  std::string text = Cp(EditText());
  // A single line has no breaks, so its text goes out as it is.
  if (!multi_) return text;
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Each LF of the multi-line control goes out as CR LF. Example: "a\nb" becomes "a\r\nb".
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The reverse of Text(): CR LF and a lone CR both become LF. Example: "a\r\nb\rc" becomes
// "a\nb\nc".
void TFolioEditField::SetText(const std::string& text) {
  std::string plain;
  plain.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      plain += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      plain += text[i];
    }
  }
  QString q = Q(plain);
  // The length counts QString units after the conversion, and a longer text is cut to the limit,
  // or to kEditDefaultMaxLength without one.
  const int max = max_length_ > 0 ? max_length_ : kEditDefaultMaxLength;
  if (q.size() > max) q.truncate(max);
  SetEditText(q);
}

std::string TFolioEditField::SelectedText() const {
  if (multi_) {
    QString s = multi_->textCursor().selectedText();
    // QTextCursor::selectedText marks line breaks with U+2029, which is turned into CR LF to match
    // Text().
    s.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return Cp(s);
  }
  return Cp(line_->selectedText());
}

int TFolioEditField::CursorPosition() const {
  if (multi_) {
    const QTextCursor c = multi_->textCursor();
    // selectionStart plus the selection length is the selection end, plus one. Example: a
    // selection from 3 to 7 gives 8, and a bare caret at 5 gives 6.
    return c.selectionStart() + (c.selectionEnd() - c.selectionStart()) + 1;
  }
  // Without a selection the caret position stands in for the start and the selected text is empty,
  // so the result is caret + 1.
  const int start = line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
  return start + int(line_->selectedText().size()) + 1;
}

bool TFolioEditField::PassesMask() const {
  // A multi-line field never has a mask, so it always passes.
  if (!mask_ || !line_) return true;
  return mask_->Accepts(Cp(line_->displayText()));
}

QString TFolioEditField::Cased(const QString& text) const {
  switch (case_) {
    case EditCase::kUpper: return text.toUpper();
    case EditCase::kLower: return text.toLower();
    default: return text;
  }
}

// Only the selection, the caret position and the caption are answered here; every other kind goes
// to the base class.
std::string TFolioEditField::Info(ObjectInfo which) const {
  switch (which) {
    case ObjectInfo::kSelectedText: return SelectedText();
    case ObjectInfo::kCursorPosition: return std::to_string(CursorPosition());
    case ObjectInfo::kCaption: return Text();
    default: return TFolioObj::Info(which);
  }
}

// `upper` must already be upper case; the field's text is upper-cased to match, so the search
// ignores case. The search starts at after + 1, so after = -1 starts at the beginning and passing
// the last hit finds the next one. On a miss *pos and *len are left untouched.
bool TFolioEditField::FindText(const std::string& upper, int after, int* pos, int* len) {
  const QString text = EditText().toUpper();
  const int at = int(text.indexOf(Q(upper), after + 1));
  if (at < 0) return false;
  *pos = at;
  *len = int(Q(upper).size());
  return true;
}

void TFolioEditField::ShowFindHit(int pos, int len) {
  // The multi-line control selects the hit by anchoring a cursor and scrolls it into view; the
  // line control selects it directly.
  if (multi_) {
    QTextCursor c = multi_->textCursor();
    c.setPosition(pos);
    c.setPosition(pos + len, QTextCursor::KeepAnchor);
    multi_->setTextCursor(c);
    multi_->ensureCursorVisible();
  } else {
    line_->setSelection(pos, len);
  }
}

std::vector<std::string> TFolioEditField::FindActions() const {
  return {std::string(Desc().Text(KW_OBJACTION)), EnterAction(), ExitAction()};
}

// Always reports success: the text replaces the current one through SetText.
bool TFolioEditField::SetCaptionText(const std::string& text) {
  SetText(text);
  return true;
}

void TFolioEditField::KindCommand(int id, const std::string& p2, const std::string& p3,
                                  Runtime& rt) {
  // A refresh only repaints the frame; every other command goes to the base class.
  if (id == cmd::kRefreshObject) update();
  else TFolioObj::KindCommand(id, p2, p3, rt);
}

void TFolioEditField::SetEnabledState(bool enabled) {
  TFolioObj::SetEnabledState(enabled);
  edit_->setEnabled(enabled);
}

// Base carries the fill colour and Text the font colour, so the control's background and text
// follow the frame's settings.
void TFolioEditField::ApplyColors() {
  QPalette pal = edit_->palette();
  pal.setColor(QPalette::Base, ColorFromWin(FillColor()));
  pal.setColor(QPalette::Text, FontColor());
  edit_->setPalette(pal);
  edit_->setFont(DrawFont());
  // The viewport has to fill itself for the Base colour to show behind the multi-line text.
  if (multi_) multi_->viewport()->setAutoFillBackground(true);
}

void TFolioEditField::FillChanged() { ApplyColors(); }

void TFolioEditField::FontChanged() {
  ApplyColors();
  LayOutEdit();
}

// Both layouts keep the control inside the frame's line. Example: with a frame 30 high, a line
// width of 1 and a text height of 16, r is 28 high and the line control is placed at top 14 - 8 =
// 6.
void TFolioEditField::LayOutEdit() {
  const int lw = LineWidth();
  const QRect r = rect().adjusted(lw, lw, -lw, -lw);
  if (multi_) {
    multi_->setGeometry(r);
    return;
  }
  const QFontMetrics fm(DrawFont());
  // "Mg" covers the tallest and the deepest glyph, so its box gives the height of one line in the
  // draw font.
  const int text_height = fm.boundingRect(QStringLiteral("Mg")).height();
  const int top = r.height() / 2 - text_height / 2;
  // The line control sits a further lw + 4 in from the inner left edge, and its width is clamped
  // at 0 for very narrow frames.
  line_->setGeometry(r.left() + lw + 4, top, std::max(0, r.width() - 2 * lw - 5),
                     text_height + 1);
}

void TFolioEditField::resizeEvent(QResizeEvent* e) {
  TFolioObj::resizeEvent(e);
  LayOutEdit();
}

void TFolioEditField::mousePressEvent(QMouseEvent* e) {
  TFolioObj::mousePressEvent(e);
  // A click on the frame outside the control still gives the control the focus, unless the control
  // takes no focus at all.
  if (edit_->focusPolicy() != Qt::NoFocus) edit_->setFocus(Qt::MouseFocusReason);
}

void TFolioEditField::EditChanged() {
  // While the text is coming from the variable, writing it back and running the action are both
  // skipped.
  if (setting_from_variable_) return;
  // The variable gets Text(), which is the mask's value or the text with CR LF breaks.
  if (!var_name_.empty()) SetVariable(var_name_, Text());
  if (!Quiet()) RunObjectAction(std::string(Desc().Text(KW_OBJACTION)), kEvEditChanged, 0);
}

void TFolioEditField::SetTextFromVariable(const std::string& value) {
  // The flag covers the textChanged signal that SetText causes, and it is reset only after the
  // caret has moved.
  setting_from_variable_ = true;
  SetText(value);
  if (multi_) {
    multi_->moveCursor(QTextCursor::End);
    multi_->ensureCursorVisible();
  } else if (!mask_) {
    // A masked line keeps the caret at the first blank, where SetEditText put it; other fields
    // move the caret to the end.
    line_->end(false);
  }
  setting_from_variable_ = false;
}

void TFolioEditField::OnVarChanged(const std::string& bracketed_name, const std::string& value) {
  // bracketed_name arrives in upper case, so the bound name is upper-cased before the comparison.
  if (var_name_.empty() || UpperCase(var_name_) != bracketed_name) return;
  if (Text() == value) return;  // the caret stays where it is
  SetTextFromVariable(value);
}

void TFolioEditField::OnInitialize() {
  // Setting the text is a change even when it stays the same: the
  // variable is written.
  const QString before = EditText();
  SetText(Txt());
  // No textChanged arrives for an unchanged text, so EditChanged is called directly.
  if (EditText() == before) EditChanged();
  const Stage* stage = GetStage();
  // When the stage is switching, an empty field still clears its variable.
  if (stage && stage->Switching() && EditText().isEmpty() && !var_name_.empty())
    SetVariable(var_name_, "");
  // OnMoved sets the focus policy for the field's first position.
  OnMoved();
}

void TFolioEditField::OnMoved() {
  // Inside the visible page area the control is a tab stop; outside it the control can only be
  // focused by a click.
  edit_->setFocusPolicy(InVisiblePageArea() ? Qt::StrongFocus : Qt::ClickFocus);
}

// drops_ is what AcceptsDrops reports to the line control; the control's own flag lets Qt deliver
// drag events at all.
void TFolioEditField::OnPageEnter() {
  drops_ = true;
  edit_->setAcceptDrops(true);
}

void TFolioEditField::OnPageExit() {
  drops_ = false;
  edit_->setAcceptDrops(false);
}

void TFolioEditField::EditFocused() {
  // Only the single-line control keeps a text for Escape, since only a line can have a mask.
  if (!line_) return;
  text_at_focus_ = line_->text();
  // Clearing the modified flag here makes Escape and CheckMaskOnExit react only to changes made
  // since this focus.
  line_->setModified(false);
  if (mask_ && line_->cursorPosition() > FirstBlank()) line_->setCursorPosition(FirstBlank());
}

void TFolioEditField::EditEntered() { PointerEntered(); }
void TFolioEditField::EditLeft() { PointerLeft(); }

bool TFolioEditField::EscapePressed() {
  const bool modified = line_ ? line_->isModified() : multi_->document()->isModified();
  // Gives up unless a masked line was changed since it took the focus and now fails the mask.
  if (!mask_ || !line_ || !modified || PassesMask()) return false;
  SetEditText(text_at_focus_);
  line_->setModified(false);
  return true;
}

void TFolioEditField::CheckMaskOnExit() {
  // Same conditions as Escape, but the text stays as it is.
  if (!mask_ || !line_ || !line_->isModified() || PassesMask()) return;
  // Reported in [LastError] only: no box interrupts the reader.
  Variables& vars = Vars();
  const bool shown = vars.ShowErrors();
  // ShowErrors is turned off only while [LastError] is set, then put back to its earlier value.
  vars.SetShowErrors(false);
  vars.SetLastError(Message(kMsgInvalidMaskedEntry));
  vars.SetShowErrors(shown);
}

void TFolioEditField::PasteNumber() {
  const std::string clip = Cp(QApplication::clipboard()->text());
  int64_t n = 0;
  // A clipboard text that TryStrToInt64 rejects only beeps.
  if (!TryStrToInt64(clip, &n)) {
    QApplication::beep();
    return;
  }
  // QString::number writes the parsed value back out, so what goes in is the number's own digits,
  // not the clipboard text.
  const QString digits = QString::number(n);
  // QLineEdit::insert and insertPlainText replace any selection.
  if (line_) line_->insert(digits);
  else multi_->insertPlainText(digits);
}

void TFolioEditField::DropText(const QString& text, int position) {
  if (line_) {
    // The line control moves its caret to the drop point first, so the text goes in there.
    line_->setCursorPosition(position);
    line_->insert(Cased(text));
  } else {
    // The multi-line control inserts through a copy of its cursor placed at the drop index.
    QTextCursor c = multi_->textCursor();
    c.setPosition(position);
    c.insertText(Cased(text));
  }
}

void TFolioEditField::DropFiles(const QStringList& paths) {
  // An empty list leaves the text alone.
  if (paths.isEmpty()) return;
  // One path per line, with breaks in each control's own form: LF for the multi-line control, CR
  // LF for the line.
  SetEditText(paths.join(multi_ ? QStringLiteral("\n") : QStringLiteral("\r\n")));
}

}  // namespace folio
