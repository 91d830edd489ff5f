// The floating windows of a main window: the list of open windows, opening
// (image, text and custom windows), closing by name and by group, the
// exclusive windows' local loops, the notifications the main window passes
// on, and shutdown. It serves the object lookup (FloatingPages: the custom
// windows' surfaces, searched first) and Find (its hits in text files open
// in a text window).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <QObject>
#include <QPointer>

#include "dialogs/find_text_windows.h"
#include "pages/floating_pages.h"
#include "windows/floating_window.h"
#include "windows/window_rules.h"

namespace folio {

class Runtime;
class Stage;

// What the windows need from the main window that owns them.
struct WindowHost {
  QWidget* owner = nullptr;  // the main window
  Stage* stage = nullptr;    // the stage of the windows' surfaces
  // The page area in the client area of the main window (scroll position
  // taken off), the client area itself (the parent of fixed-position
  // windows) and whether the main window is in a full-screen style.
  std::function<QRect()> page_area;
  std::function<QWidget*()> client_area;
  std::function<bool()> full_screen_style;
  // Whether `owner` (a page background or an object in one) is on the page
  // shown.
  std::function<bool(QWidget* owner)> page_shown;
  // A key pressed in a custom window whose surface is `root`: true when
  // the main window's rules used it (edit fields' Esc, help, hot keys).
  std::function<bool(QWidget* root, int qt_key, Qt::KeyboardModifiers mods)> key;
  // A window opened or closed (`op` "open" or "close").
  std::function<void(std::string_view op, const std::string& name)> report;
};

class WindowManager : public QObject, public FloatingPages, public FindTextWindows {
  Q_OBJECT

 public:
  explicit WindowManager(WindowHost host);
  ~WindowManager() override;

  // ---- opening ----
  // The window opened or brought to the front, or null (nothing opened).
  TFloatingWindowForm* OpenImageWindow(const std::string& title, int left, int top,
                                       const std::string& file);
  TFloatingWindowForm* OpenTextWindow(const std::string& title, int left, int top, int width,
                                      int height, const std::string& file, bool word_wrap);
  // Sets [LastError] (message 251) when no page has the object. With
  // "Exclusive" returns once the window has closed.
  TFloatingWindowForm* OpenCustomWindow(Runtime& rt, const std::string& title, int left, int top,
                                        const std::string& object, const std::string& options);

  // ---- finding ----
  // The open window of `key`, without regard to case; null when none.
  TFloatingWindowForm* Find(std::string_view key) const;
  const std::vector<QPointer<TFloatingWindowForm>>& Windows() const { return windows_; }
  int ExclusiveCount() const { return exclusive_count_; }

  // ---- closing ----
  // CloseWindow and CloseCustomWindow (the Find dialog through `rt`).
  void CloseWindowCommand(Runtime& rt, std::string_view name);
  void CloseCustomWindowCommand(std::string_view name);
  // Closes the window of `key` now unless it is protected.
  void CloseByKey(std::string_view key);
  // Posts a close to every window of `group` not closing yet (protected
  // ones only with `shutdown`).
  void CloseGroupPosted(CloseGroup group, bool shutdown = false);
  // Publication shutdown: lent objects are destroyed, every window closes
  // now, protected ones included. `group` kCustomOnly leaves image and text
  // windows open (a switch without CLOSEWINDOWS).
  void Shutdown(CloseGroup group = CloseGroup::kAll);

  // ---- passed on from the main window ----
  void NotifyVariable(const std::string& bracketed_name, const std::string& value);
  // The main window's stacking order: 1 always on top.
  void MainWindowOrder(int order);
  // The main window, always on top, was minimised or restored: the windows
  // on top hide or show with it.
  void MainWindowMinimized(bool minimized);

  // FloatingPages: the custom windows' surfaces, in the order opened.
  std::vector<FloatingPage> OpenPages() const override;
  // FindTextWindows.
  TFolioObj* ShowTextFile(const std::string& line, const std::string& file) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  TFloatingWindowForm* BringToFront(TFloatingWindowForm* w);
  TFloatingWindowForm* MakeWindow(WindowKind kind, const std::string& key, int flags,
                                  const std::string& title);
  void Place(TFloatingWindowForm* w, int left, int top);
  void Register(TFloatingWindowForm* w);
  void Show(TFloatingWindowForm* w);
  void Closing(TFloatingWindowForm* w);
  void RunExclusive(TFloatingWindowForm* w);

  WindowHost host_;
  std::vector<QPointer<TFloatingWindowForm>> windows_;
  int exclusive_count_ = 0;
};

// The handlers of ImageWindow, TextWindow, CustomWindow, CloseWindow and
// CloseCustomWindow in `rt`, on `windows`, which is provided to `rt` as
// the floating pages and Find's text windows.
void InstallWindowCommands(Runtime& rt, WindowManager& windows);

}  // namespace folio
