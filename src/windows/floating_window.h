// TFloatingWindowForm: one floating window. It hosts a page background of
// its own (the surface its content stands on): an image window's picture, a
// text window's article, or, for a custom window, a page object lent by its
// page for as long as the window is open and put back in its place in its
// page's stacking order when the window closes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QPointer>
#include <QRect>
#include <QWidget>

#include "windows/window_rules.h"

namespace folio {

class Stage;
class TFolioBackground;
class TFolioObj;

class TFloatingWindowForm : public QWidget {
  Q_OBJECT

 public:
  // A top-level window over `owner` (a child of `owner` for a fixed-position
  // window), its surface on `stage`.
  TFloatingWindowForm(WindowKind kind, std::string key, int flags, QWidget* owner, Stage* stage);
  ~TFloatingWindowForm() override;

  WindowKind Kind() const { return kind_; }
  // The name the window is found by: the file (image and text windows) or
  // the object name (custom windows).
  const std::string& Key() const { return key_; }
  int Flags() const { return flags_; }
  bool Protected() const { return (flags_ & kWinProtected) != 0; }
  bool Exclusive() const { return (flags_ & kWinExclusive) != 0; }
  bool FixedPos() const { return (flags_ & kWinFixedPos) != 0; }
  TFolioBackground* Surface() const { return surface_; }
  // The picture, article or lent object shown (null once gone).
  TFolioObj* Content() const;
  // The window's own picture or article, following the window's size.
  void SetContent(TFolioObj* content);

  // Lends `obj` to the window (custom windows): it leaves its page (page
  // exit), stands at (0, 0) of the window's surface, visible, and hears the
  // page enter, shown and moved notifications. `fill`: it follows the
  // window's size.
  void Lend(TFolioObj* obj, bool fill);
  // Gives the lent object back to its owner, in its old bounds, visibility
  // and place among its siblings; `shown(owner)` tells whether the owner's
  // page is on screen (it then hears page enter and shown). With free
  // content set, or when the owner is gone, it is destroyed instead.
  void GiveBack(const std::function<bool(QWidget* owner)>& shown);
  // A borderless window moves with its lent group or container: a press on
  // it followed by a move starts the system's window move.
  void DragWithContent();

  // Client size limits; an empty size is no limit.
  void SetSizeLimits(QSize min, QSize max);
  // Always on top, or not (the window is shown again if it was visible).
  void SetOnTop(bool on);
  bool OnTop() const;

  bool closed_by_command = false;  // closed by a command
  bool closing = false;            // a close has been posted
  bool free_content = false;       // shutdown: the lent object is destroyed
  bool lost_top = false;           // an exclusive window took always-on-top
  // Called once as the window closes (before it is freed).
  std::function<void(TFloatingWindowForm*)> on_close;

 signals:
  // The window has closed (it is freed later).
  void closed();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  WindowKind kind_;
  std::string key_;
  int flags_;
  TFolioBackground* surface_;
  QPointer<TFolioObj> content_;
  bool fill_ = false;
  bool closed_ = false;
  bool drag_armed_ = false;
  // Where the lent object came from.
  QPointer<QWidget> home_owner_;
  QRect home_bounds_;
  bool home_visible_ = true;
  std::vector<QPointer<QWidget>> home_followers_;  // siblings above it
};

// The floating window that `widget` is in, or nullptr.
TFloatingWindowForm* FloatingWindowOf(const QWidget* widget);

}  // namespace folio
