// PopupStage: what the pop-ups need from the window that shows the
// publication, and no more. The main window implements it; tests give a
// fake. PopupScript: how an automated run answers them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QCursor>
#include <QImage>
#include <QRect>

class QWidget;

namespace folio {

struct TransitionEnv;

// A pop-up as it closed: kind "balloon", "note", "image" or "menu"; the
// text (the picture's file name for an image); a menu's items and the chosen
// item (0: none).
struct PopupReport {
  std::string kind;
  std::string text;
  std::vector<std::string> items;
  int answer = 0;
};

class PopupStage {
 public:
  virtual ~PopupStage() = default;

  // The window the pop-ups belong to (they stay above it).
  virtual QWidget* PopupOwner() = 0;
  // The page area on the screen: positions given to the commands are
  // relative to its top-left corner; -1 centres in it.
  virtual QRect PopupPageArea() const = 0;
  // The publication's normal pointer (APPCURSOR=), shown while a pop-up is up.
  virtual QCursor PopupCursor() const { return QCursor(Qt::ArrowCursor); }
  // Before a pop-up: the object under the pointer ends its hover (it hears
  // the pointer leave).
  virtual void EndHover() {}
  // The idle action waits while a pop-up is up.
  virtual void SuspendIdleAction(bool suspend) { (void)suspend; }
  // The publication's keyboard shortcuts are off while a menu is up.
  virtual void DetachShortcuts(bool detach) { (void)detach; }
  // The page as drawn off the screen, for `screen_rect` (screen
  // coordinates); parts outside the page window are left transparent. The
  // balloon's background where the screen itself cannot be read.
  virtual QImage PageRendering(const QRect& screen_rect) {
    (void)screen_rect;
    return {};
  }
  // A screen saver that ends on any input: any key, click or movement also
  // closes a pop-up and reaches the window.
  virtual bool CloseOnAnyInput() const { return false; }
  // The transitions of the page list (plug-in effects, pauses); null: the
  // built-in effects with the thread's own sleep.
  virtual const TransitionEnv* PopupTransitions() const { return nullptr; }
  // A pop-up closed.
  virtual void PopupClosed(const PopupReport& report) { (void)report; }
};

// Installed by an automated run: menus take the queued answers, and a pop-up
// that waits for input closes as cancelled once the script has ended.
class PopupScript {
 public:
  virtual ~PopupScript() = default;
  // The queued answer for a menu about to wait (item, 0 for Esc), if any.
  virtual std::optional<int> TakeMenuAnswer() = 0;
  // No more input will come.
  virtual bool InputEnded() const = 0;
  // A pop-up starts to wait for input (the script's next step is due even
  // when the step that opened it has not returned).
  virtual void WaitingForInput() {}
};

}  // namespace folio
