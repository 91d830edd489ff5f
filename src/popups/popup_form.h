// TPopUpPalette: the base of every pop-up. A borderless window above its
// owner that never takes the focus; showing it places it on the work area
// and waits in a local event loop until a click, a key, the display time,
// the owner application losing the foreground, or a second showing ends it.
// While it waits, an application-wide filter sees all input: the pop-up's own
// inner controls get theirs, Pause passes, Esc and clicks cancel, Enter
// confirms, other keys go to the pop-up, and shortcuts are held back.
#pragma once

#include <functional>

#include <QEventLoop>
#include <QHideEvent>
#include <QKeyEvent>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace folio {

class PopupStage;

enum PopupResult : int { kPopupNone = 0, kPopupOk = 1, kPopupCancel = 2 };

// What lies under `screen_rect` before a pop-up covers it: the screen's own
// pixels where the platform lets them be read (X11), else the page as drawn
// off the screen over the owner's background colour.
QImage PictureUnder(PopupStage* stage, QWidget* owner, const QRect& screen_rect);

class TPopUpPalette : public QWidget {
  Q_OBJECT

 public:
  TPopUpPalette(PopupStage* stage, QWidget* owner);
  ~TPopUpPalette() override;

  // 0: until input; positive: milliseconds; -1: painted once, returns at
  // once and leaves its picture until what it covers is repainted.
  void SetDisplayTime(int ms) { display_time_ = ms; }
  int DisplayTime() const { return display_time_; }
  // Any key, click or move beyond the first position also closes it and
  // reaches the window under it (a screen saver ending on input).
  void SetCloseOnAnyInput(bool on) { close_on_any_input_ = on; }

  // Shows at `at` (screen) on the work area of the nearest monitor and waits;
  // kPopupOk or kPopupCancel. Showing one already up cancels that showing.
  int ShowAt(QPoint at);
  // Ends the running showing with `result`.
  void Finish(int result);
  bool Waiting() const { return waiting_; }
  int Result() const { return result_; }

  // Called for every pointer move outside the pop-up's own inner controls.
  std::function<void(QPoint global)> on_outside_move;

 protected:
  // Input for this widget passes the filter (the menu's list).
  virtual bool PassesInput(QWidget* receiver) const;
  // A key that reached the pop-up (not Esc, Enter or Pause): OK.
  virtual void PopupKey(QKeyEvent* e);
  // Called once the window is placed, before it shows (what lies under it
  // can still be read).
  virtual void Placed() {}
  // Called once the window is on the screen, before the wait (a pop-up
  // picture plays its transition here).
  virtual void Shown() {}

  bool eventFilter(QObject* watched, QEvent* e) override;
  void hideEvent(QHideEvent* e) override;

  PopupStage* stage_;

 private:
  void LeavePicture();

  int display_time_ = 0;
  bool close_on_any_input_ = false;
  bool waiting_ = false;
  int result_ = kPopupNone;
  QEventLoop* loop_ = nullptr;
  QTimer display_timer_;
  bool reference_set_ = false;
  QRect reference_;
};

}  // namespace folio
