// The rules of the floating windows that need no widget: the option words of
// CustomWindow and TextWindow, the close-by-name groups, the size limits and
// where a window goes on the desktop or inside the main window.
#pragma once

#include <string>
#include <string_view>

#include <QPoint>
#include <QRect>
#include <QSize>

namespace folio {

enum class WindowKind { kImage = 0, kText = 1, kBrowser = 2, kCustom = 3 };
enum class WindowBorder { kDialog, kNone, kTool, kSizeable };

// Flag bits of a floating window.
inline constexpr int kWinWordWrap = 1;
inline constexpr int kWinExclusive = 2;
inline constexpr int kWinNoCloseButton = 4;
inline constexpr int kWinFixedPos = 8;
inline constexpr int kWinProtected = 16;  // "@": closing by name leaves it alone

struct CustomWindowOptions {
  WindowBorder border = WindowBorder::kDialog;
  int flags = 0;
  bool operator==(const CustomWindowOptions&) const = default;
};

// The options text of CustomWindow, words found anywhere, case ignored:
// FIXEDPOS alone wins over every other word; the borders are tried in the
// order NoBorder, ToolWindow, Sizeable.
CustomWindowOptions ParseCustomWindowOptions(std::string_view options);
// TextWindow's options: word wrap when they hold "WORDWRAP".
bool TextWindowWraps(std::string_view options);

// ---- closing by name ----
enum class CloseGroup { kNone, kAll, kAllButCustom, kCustomOnly };

struct CloseRequest {
  bool find_dialog = false;  // the Find dialog closes
  std::string key;           // the one window closed (empty: none)
  CloseGroup group = CloseGroup::kNone;
  bool operator==(const CloseRequest&) const = default;
};

// CloseWindow: "FIND" closes the Find dialog alone; another name the window
// with that key; an empty name every window but the custom ones, and Find.
CloseRequest CloseWindowRequest(std::string_view name);
// CloseCustomWindow: a name closes that window; an empty name every custom
// window.
CloseRequest CloseCustomWindowRequest(std::string_view name);
// Whether a window of `kind` belongs to `group`.
bool InCloseGroup(WindowKind kind, CloseGroup group);

// ---- size limits ----
// A minimum or maximum client size applies only when both its values are
// positive: that size, else an empty one (no limit).
QSize SizeLimit(int width, int height);

// ---- placement ----
// A free window of outer size `size` asked at (`left`, `top`) relative to
// the page origin `origin` (screen coordinates; -1 centres that axis):
// a window larger than the desktop is made desktop-sized, a centred axis is
// centred in the work area of the main window's monitor (on the desktop when
// the window is larger than that work area), and a window passing the right
// or bottom edge of the desktop moves back to end at it. The window's
// rectangle.
QRect PlaceFloatingWindow(QSize size, int left, int top, QPoint origin, const QRect& desktop,
                          const QRect& work);

// A fixed-position window inside the main window's client area (of size
// `client`), whose page area lies at `page_area` (client coordinates, the
// scroll position taken off): given coordinates are relative to the page
// area; a centred axis is centred in the client area in the full-screen
// styles, else in the page area. The window's top-left corner.
QPoint PlaceFixedWindow(QSize size, int left, int top, const QRect& page_area, QSize client,
                        bool full_screen_style);

// "[" and "]" in a file name written as "[#91]" and "[#93]", so that the
// name is taken literally where variables would be substituted.
std::string LiteralFileName(std::string_view name);

}  // namespace folio
