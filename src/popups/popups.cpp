/*
 * Shows the balloon, sticky note, picture and menu pop-ups of one main window and registers the
 * script commands that call them. Each public method builds its form, records it in a QPointer
 * field so that a second call can see it is up, and hands it to Run. Run does the steps every
 * pop-up shares and returns the form's result. When the method returns, the form is deleted, the
 * close is reported to the stage, and the QPointer field goes null, so the next call of that kind
 * can show again. PopupCommand reads a command's parameters and calls one of these methods.
 */
#include "popups/popups.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "actions/command_registry.h"
#include "actions/command_rows.h"
#include "actions/menu_lines.h"
#include "actions/runtime.h"
#include "actions/variables.h"
#include "common/number_read.h"
#include "objects/image_cache.h"
#include "popups/menu_form.h"
#include "popups/popup_forms.h"
#include "popups/popup_layout.h"

namespace folio {

namespace {

// Falls back to the primary screen when the point lies on no screen.
QScreen* ScreenAt(QPoint p) {
  QScreen* s = QGuiApplication::screenAt(p);
  return s ? s : QGuiApplication::primaryScreen();
}

// The fixed 1024x768 rectangle is used only when the application has no screen at all.
QRect ScreenRect(QPoint p) {
  QScreen* s = ScreenAt(p);
  return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

QRect WorkRect(QPoint p) {
  QScreen* s = ScreenAt(p);
  return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

// A pop-up form of this call: deleted when the call ends unless its owner
// went first.
template <class Form>
class Owned {
 public:
  // The QPointer goes null if the owner widget deletes the form first, and deleting null then does
  // nothing.
  explicit Owned(Form* form) : form_(form) {}
  ~Owned() { delete form_.data(); }
  Form* operator->() const { return form_.data(); }
  Form* get() const { return form_.data(); }

 private:
  QPointer<Form> form_;
};

}  // namespace

PopUps::~PopUps() { CancelAll(); }

// Lists only the visible forms, in the fixed order balloon, note, picture, menu.
std::vector<TPopUpPalette*> PopUps::Shown() const {
  std::vector<TPopUpPalette*> out;
  for (TPopUpPalette* p : {balloon_.data(), note_.data(), image_.data(),
                           static_cast<TPopUpPalette*>(menu_.data())})
    if (p && p->isVisible()) out.push_back(p);
  return out;
}

// Returns true whenever a menu waits, even when the answer cancels it. An item from 1 to the item
// count selects index item-1 and finishes with kPopupOk. Any other value, such as 0, a negative
// number or count+1, finishes with kPopupCancel.
bool PopUps::AnswerMenu(int item) {
  if (!menu_ || !menu_->Waiting()) return false;
  const int count = static_cast<int>(menu_->Items().size());
  if (item >= 1 && item <= count) {
    menu_->Select(item - 1);
    menu_->Finish(kPopupOk);
  } else {
    menu_->Finish(kPopupCancel);
  }
  return true;
}

void PopUps::CancelAll() {
  for (TPopUpPalette* p : {balloon_.data(), note_.data(), image_.data(),
                           static_cast<TPopUpPalette*>(menu_.data())})
    if (p) p->Finish(kPopupCancel);
}

// The Restore guard undoes the override cursor and the shortcut detach when Run returns, whichever
// way ShowAt ends. The script steps are queued on zero timers with the form as context. They run
// only once the event loop turns after ShowAt has shown the form, and Qt drops them if the form is
// destroyed first.
int PopUps::Run(TPopUpPalette* form, QPoint at, bool menu) {
  stage_.EndHover();
  QGuiApplication::setOverrideCursor(stage_.PopupCursor());
  if (menu) stage_.DetachShortcuts(true);
  struct Restore {
    PopupStage& stage;
    bool menu;
    ~Restore() {
      QGuiApplication::restoreOverrideCursor();
      if (menu) stage.DetachShortcuts(false);
    }
  } restore{stage_, menu};
  form->SetCloseOnAnyInput(stage_.CloseOnAnyInput());
  // Forms whose display time is -1 take no scripted handling.
  if (script_ && form->DisplayTime() != -1) {
    // An automated run: a menu takes the queued answer; once the script has
    // ended nothing waits for input.
    QPointer<TPopUpPalette> f = form;
    if (script_->InputEnded()) {
      QTimer::singleShot(0, form, [f] { if (f) f->Finish(kPopupCancel); });
    } else if (std::optional<int> answer = menu ? script_->TakeMenuAnswer() : std::nullopt) {
      QTimer::singleShot(0, form, [this, a = *answer] { AnswerMenu(a); });
    } else {
      script_->WaitingForInput();
    }
  }
  return form->ShowAt(at);
}

// A second balloon while one is up is ignored. PlaceBalloon works in screen-local coordinates, so
// the tip is shifted by the screen's corner and the window shifted back. For example, a screen at
// (1920,0) with tip (2000,300) gives local (80,300). The text may be as wide as the screen less
// both x offsets: 1920-16 = 1904 with the default metrics.
void PopUps::Balloon(const std::string& text, int x, int y, int display_time) {
  if (balloon_) return;
  const QRect page = stage_.PopupPageArea();
  QPoint tip = page.topLeft() + QPoint(x, y);
  if (x == -1) tip.setX(QCursor::pos().x());
  if (y == -1) tip.setY(QCursor::pos().y());
  const QRect screen = ScreenRect(tip);
  BalloonMetrics metrics;
  Owned<TPopUpBalloonForm> form(new TPopUpBalloonForm(&stage_, stage_.PopupOwner(), text,
                                                      screen.width() - 2 * metrics.x_offset));
  balloon_ = form.get();
  form->SetDisplayTime(display_time);
  BalloonPlacement placement =
      PlaceBalloon(form->TextSize(), tip - screen.topLeft(), screen.size(), metrics);
  placement.window.translate(screen.topLeft());
  form->Apply(placement);
  Run(form.get(), placement.window.topLeft(), false);
  stage_.PopupClosed({"balloon", text, {}, 0});
}

// The page area is made screen-local for PlaceNote, and the result is moved back to global
// coordinates.
void PopUps::StickyNote(int left, int top, const std::string& text, int display_time) {
  if (note_) return;
  const QRect page = stage_.PopupPageArea();
  const QRect screen = ScreenRect(page.topLeft());
  Owned<TPopUpStickyNoteForm> form(
      new TPopUpStickyNoteForm(&stage_, stage_.PopupOwner(), text, screen.width()));
  note_ = form.get();
  form->SetDisplayTime(display_time);
  const QPoint at = PlaceNote(left, top, form->size(), page.translated(-screen.topLeft()),
                              screen.size()) +
                    screen.topLeft();
  Run(form.get(), at, false);
  stage_.PopupClosed({"note", text, {}, 0});
}

// A picture already up counts as success, so no error is raised. False only when the cache has no
// information for the file or reports a width or height of zero or less.
bool PopUps::PopUpImage(int left, int top, const std::string& file, int display_time,
                        const std::string& effect, const std::string& speed) {
  if (image_) return true;
  const std::optional<ImageInfo> info = PictureCache().Info(file);
  if (!info || info->width <= 0 || info->height <= 0) return false;
  const QRect page = stage_.PopupPageArea();
  Owned<TPopUpImageForm> form(new TPopUpImageForm(&stage_, stage_.PopupOwner(), file,
                                                  QSize(info->width, info->height), effect, speed));
  image_ = form.get();
  form->SetDisplayTime(display_time);
  Run(form.get(), PageRelativePosition(left, top, form->size(), page), false);
  stage_.PopupClosed({"image", file, {}, 0});
  return true;
}

// A second Menu call while one is up cancels the first and returns 0 itself. A list with no items
// shows nothing and returns 0.
int PopUps::Menu(int left, int top, const std::string& list) {
  if (menu_) {
    menu_->Finish(kPopupCancel);
    return 0;
  }
  std::vector<std::string> items = MenuItems(list);
  if (items.empty()) return 0;
  const QRect page = stage_.PopupPageArea();
  Owned<TPopUpMenuForm> form(
      new TPopUpMenuForm(&stage_, stage_.PopupOwner(), items, WorkRect(page.topLeft())));
  menu_ = form.get();
  Run(form.get(), PageRelativePosition(left, top, form->size(), page), true);
  // If the owner deleted the form while it was up, the choice is 0.
  const int chosen = form.get() ? form->Chosen() : 0;
  stage_.PopupClosed({"menu", list, std::move(items), chosen});
  return chosen;
}

// ---- commands ---------------------------------------------------------------------

namespace {

// A missing parameter (index past Count) or text that is not a number yields the fallback.
int Number(CommandContext& c, int i, int fallback) {
  return i <= c.Count() ? StrToIntDef(c.Text(i), fallback) : fallback;
}

void PopupCommand(CommandContext& c) {
  PopUps* found = c.rt.Find<PopUps>();
  if (!found) return;
  PopUps& popups = *found;
  switch (c.Id()) {
    case cmd::kBalloon:
      // The defaults of -1 make the balloon's tip follow the pointer on that axis.
      popups.Balloon(c.Param(1), Number(c, 2, -1), Number(c, 3, -1), Number(c, 4, 0));
      return;
    case cmd::kStickyNote:
      popups.StickyNote(Number(c, 1, 0), Number(c, 2, 0), c.Param(3), Number(c, 4, 0));
      return;
    case cmd::kPopUpImage: {
      const std::string file = c.Param(3);
      if (!popups.PopUpImage(Number(c, 1, 0), Number(c, 2, 0), file, Number(c, 4, 0), c.Param(5),
                             c.Param(6)))
        c.Error(kErrMissingFile, file);
      return;
    }
    case cmd::kMenu: {
      const std::string list = c.Param(3);
      const int chosen = popups.Menu(Number(c, 1, 0), Number(c, 2, 0), list);
      // The item count and the 1-based choice (0 for none) go to RunChosenMenuLine.
      RunChosenMenuLine(c, MenuItemCount(list), chosen);
      return;
    }
    case cmd::kMenuEx: {
      const std::string variable = c.Param(4);
      const int chosen = popups.Menu(Number(c, 1, 0), Number(c, 2, 0), c.Param(3));
      // The variable named by parameter 4 receives the choice as text, "0" when none was chosen.
      c.Vars().SetVariable(variable, std::to_string(chosen));
      return;
    }
    default: return;
  }
}

}  // namespace

// Without Provide, the handler finds no PopUps and every pop-up command does nothing.
void InstallPopupCommands(Runtime& rt, PopUps& popups) {
  rt.Provide<PopUps>(&popups);
  RegisterCommandRows(rt, PopupCommandRows(), PopupCommand);
}

}  // namespace folio
