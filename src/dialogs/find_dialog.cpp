/*
 * Implements the Find dialog and its three commands. One TFindForm per run is reached through a
 * FindHolder that the runtime provides. The form is created on the first Find or FindFirst, hidden
 * rather than destroyed on Close, and deleted by CloseFindDialog. Each search step asks the
 * FindSearch state for the next hit, moves to the hit's page and highlights it in its object or
 * text window. A missing page sets [LastError] silently, and no further match shows a message box.
 */
#include "dialogs/find_dialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "actions/command_registry.h"
#include "actions/command_rows.h"
#include "actions/command_table.h"
#include "actions/host.h"
#include "actions/runtime.h"
#include "actions/variables.h"
#include "common/codepage.h"
#include "common/messages.h"
#include "dialogs/dialog_font.h"
#include "dialogs/dialogs.h"
#include "dialogs/find_text_windows.h"
#include "objects/folio_obj.h"
#include "objects/text_objects.h"
#include "pages/background.h"
#include "pages/page_list.h"

namespace folio {
namespace {

constexpr int kMsgPageNotFound = 246;

QString Q(const std::string& s) { return QString::fromStdString(ToUtf8(s)); }

// The run's one dialog, kept by the runtime.
struct FindHolder {
  // A QPointer becomes null once the form is deleted, so the next command builds a new form
  // instead of using a dangling one.
  QPointer<TFindForm> form;
};

// An article of the current page (or its master page) that shows `file`:
// a hit in a text file is selected there when no text window shows it.
TFolioObj* ArticleShowing(const TFOPageList& pages, const std::string& file) {
  // Visits the objects of the current page's background and keeps the first article whose file
  // name matches without regard to case.
  TFolioBackground* bg = pages.Background(pages.PageIndex());
  if (!bg) return nullptr;
  TFolioObj* found = nullptr;
  auto look = [&](TFolioObj& o) {
    if (!found && qobject_cast<TBaseArticle*>(&o) && SameText(o.FileName(), file)) found = &o;
  };
  bg->Notify(look, true);
  return found;
}

}  // namespace

// The parent is the owner's top-level window, or none. The flags give a titled, closable window
// that stays above the publication.
TFindForm::TFindForm(QWidget* owner, ActionHost& host)
    : QDialog(owner ? owner->window() : nullptr,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      host_(host) {
  setModal(false);
  setFont(DialogFont());
  setWindowTitle(Q(host.LanguageString("L_FINDTITLE")));
  const QFontMetrics fm(font());
  prompt_ = new QLabel(Q(host.LanguageString("L_FINDPROMPT")), this);
  edit_ = new QLineEdit(this);
  edit_->setMaxLength(45);
  find_ = new QPushButton(Q(host.LanguageString("L_FINDFIRST")), this);
  next_ = new QPushButton(Q(host.LanguageString("L_FINDNEXT")), this);
  close_ = new QPushButton(Q(host.LanguageString("L_CLOSE")), this);
  // Each button is as wide as the widest caption plus 16 pixels and at least 25 pixels high. The
  // client width fits three buttons with margins or the prompt-and-edit row: captions 70 wide give
  // b = 86 and a minimum of 3*86+32 = 290.
  const int b = std::max({fm.horizontalAdvance(find_->text()), fm.horizontalAdvance(next_->text()),
                          fm.horizontalAdvance(close_->text())}) + 16;
  const int h = std::max(25, fm.height() + 4);
  const QSize prompt_size = fm.boundingRect(prompt_->text()).size();
  const int edit_width = 220, edit_height = edit_->sizeHint().height(), edit_top = 12;
  const int p = prompt_size.width() + edit_width + 4;
  const int cw = std::max(3 * b + 32, p + 16);
  // The prompt and the 220-pixel edit are centred together as one row, and the prompt is
  // vertically centred on the edit.
  prompt_->setGeometry(cw / 2 - p / 2, edit_top + (edit_height - prompt_size.height()) / 2,
                       prompt_size.width(), prompt_size.height());
  edit_->setGeometry(prompt_->geometry().right() + 1 + 4, edit_top, edit_width, edit_height);
  const int top = edit_top + edit_height + 21;
  // The row of three buttons with two 8-pixel gaps (3b+16) is centred in the client width.
  int x = cw / 2 - (3 * b + 16) / 2;
  for (QPushButton* button : {find_, next_, close_}) {
    button->setGeometry(x, top, b, h);
    x += b + 8;
  }
  setFixedSize(cw, edit_top + edit_height + h + 33);
  find_->setDefault(true);
  connect(edit_, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  connect(find_, &QPushButton::clicked, this, [this] {
    // Find First resets the search with an empty scope argument before stepping; Find Next
    // continues the current search.
    search_.Reset(std::string());
    Step();
  });
  connect(next_, &QPushButton::clicked, this, [this] { Step(); });
  connect(close_, &QPushButton::clicked, this, &QWidget::hide);
}

void TFindForm::UpdateButtons() {
  // Next is enabled only when there is text and the search already has a hit to continue from.
  find_->setEnabled(!edit_->text().isEmpty());
  next_->setEnabled(!edit_->text().isEmpty() && search_.HasHit());
}

void TFindForm::Open(TFOPageList* pages, const std::string& scope) {
  pages_ = pages;
  search_.SetScope(scope);
  UpdateButtons();
  // Centring happens only when the form is hidden, so reopening a visible dialog leaves it where
  // the user put it.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    if (!isVisible()) move(screen->availableGeometry().center() - rect().center());
  show();
  raise();
  edit_->setFocus();
}

void TFindForm::FindFirst(TFOPageList* pages, const std::string& text, const std::string& scope) {
  pages_ = pages;
  edit_->setText(Q(text));
  search_.Reset(scope);
  Step();
}

void TFindForm::FindNext() { Step(); }

void TFindForm::KeepClearOf(const QRect& hit) {
  const QRect frame = frameGeometry();
  if (!frame.intersects(hit)) return;
  QScreen* screen = QGuiApplication::screenAt(hit.center());
  const QRect desk = screen ? screen->availableGeometry() : QRect();
  // Just below the hit, or just above it when below leaves the desktop.
  int top = hit.bottom() + 1;
  // Example: with a hit from y 600 to 700, a frame 120 high and a desktop ending at 767, 701+120
  // overflows, so the top becomes 600-120 = 480.
  if (desk.isValid() && top + frame.height() > desk.bottom() + 1)
    top = std::max(desk.top(), hit.top() - frame.height());
  move(frame.left(), top);
}

void TFindForm::Step() {
  if (!pages_ || edit_->text().isEmpty()) return;
  QApplication::setOverrideCursor(Qt::BusyCursor);
  const std::string text = FromUtf8(edit_->text().toStdString());
  const FindSearch::Outcome outcome = search_.Step(*pages_, text);
  QApplication::restoreOverrideCursor();
  if (outcome == FindSearch::Outcome::kHit) {
    const int target = search_.HitPage();
    // The page changes first, so the hit object belongs to the current page before it is
    // highlighted.
    if (target != pages_->PageIndex()) pages_->CommandChange(target, [] { return false; });
    TFolioObj* hit = search_.HitObject();
    if (!hit && !search_.HitFile().empty()) {
      // A hit in a text file shows in its text window.
      if (auto* windows = Runtime::Current().Find<FindTextWindows>())
        hit = windows->ShowTextFile(search_.HitLine(), search_.HitFile());
      if (!hit) hit = ArticleShowing(*pages_, search_.HitFile());
    }
    // The highlight is skipped when the page change did not reach the target page.
    if (hit && target == pages_->PageIndex()) {
      hit->ShowFindHit(search_.HitPosition(), search_.HitLength());
      if (isVisible()) KeepClearOf(QRect(hit->mapToGlobal(QPoint(0, 0)), hit->size()));
    }
    if (isVisible()) raise();
    next_->setFocus();
  } else if (outcome == FindSearch::Outcome::kMissingPage) {
    // Reported in [LastError] only.
    Variables& vars = Vars();
    const bool shown = vars.ShowErrors();
    // Error display is switched off only while [LastError] is set, so no error box appears, and
    // the previous setting is restored afterwards.
    vars.SetShowErrors(false);
    vars.SetLastError("\"" + search_.MissingPage() + "\"||" + Message(kMsgPageNotFound));
    vars.SetShowErrors(shown);
  } else {
    // No further match shows the language's Find error box. The text is then selected so it can be
    // retyped.
    RunMessageDialog(this, host_.LanguageString("L_FINDTITLE"), host_.LanguageString("L_FINDERROR"),
                     host_.LanguageString("L_OK"), host_.DialogPicture("ALERTBOXIMAGE"));
    edit_->setFocus();
    edit_->selectAll();
  }
  UpdateButtons();
}

void InstallFindCommands(Runtime& rt, QWidget* owner) {
  // If the owner window is destroyed, the dialog is made without a parent.
  QPointer<QWidget> window = owner;
  auto handler = [window](CommandContext& c) {
    auto* holder = c.rt.Find<FindHolder>();
    if (!holder) return;
    TFOPageList* pages = c.rt.Find<TFOPageList>();
    if (c.Id() == cmd::kFindNext) {
      if (holder->form) holder->form->FindNext();
      return;
    }
    if (!holder->form) holder->form = new TFindForm(window, c.host);
    // Find takes its scope from parameter 1; FindFirst takes the text from parameter 1 and the
    // scope from parameter 2.
    if (c.Id() == cmd::kFind) holder->form->Open(pages, c.Param(1));
    else holder->form->FindFirst(pages, c.Param(1), c.Param(2));
  };
  // The holder lives as long as the runtime's handlers.
  auto holder = std::make_shared<FindHolder>();
  // The runtime gets a raw pointer, while each registered handler holds a shared_ptr copy. The
  // holder therefore lives as long as any of those handlers.
  rt.Provide<FindHolder>(holder.get());
  for (int id : {cmd::kFind, cmd::kFindFirst, cmd::kFindNext})
    rt.Handlers().Register(id, [holder, handler](CommandContext& c) { handler(c); });
}

void CloseFindDialog(Runtime& rt) {
  if (auto* holder = rt.Find<FindHolder>(); holder && holder->form) {
    // After deletion the holder's QPointer reads null, so a later Find or FindFirst creates a
    // fresh form and FindNext does nothing.
    holder->form->close();
    delete holder->form.data();
  }
}

}  // namespace folio
