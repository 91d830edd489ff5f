// Geometry of the main window, computed without touching any window: the
// client rectangle for the window style, the page list and page area inside
// it, the nine placements on the work area, and the saved position text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QPoint>
#include <QRect>
#include <QSize>

namespace folio {

struct PublicationSettings;

struct ScreenGeometry {
  QRect screen;            // the monitor's whole rectangle
  QRect work;              // its work area (without panels)
  int autohide_edge = -1;  // an auto-hiding panel: 0 left, 1 top, 2 right, 3 bottom
};

// Decorations around the client area of a window with a title bar.
struct FrameSize {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// Window property bits (WINDOWPROPS=).
enum WindowProp : int {
  kPropTitle = 1,
  kPropSizeable = 2,
  kPropMovable = 4,
  kPropSystemMenu = 8,
  kPropMinimize = 16,
  kPropMaximize = 32,
  kPropCloseDisabled = 128,
};

struct WindowPlan {
  QRect client;        // client area in screen coordinates
  QRect frame;         // outer rectangle (client plus decorations)
  QRect page_list;     // page list in client coordinates
  QRect page_area;     // the pages' area inside the page list
  bool scroll = false;      // scroll bars when the client is smaller than the page list
  bool decorated = false;   // title bar and frame
  bool sizeable = false;
  bool movable = true;
  bool system_menu = false;
  bool min_button = false;
  bool max_button = false;
  bool close_disabled = false;  // bits 8 and 128: Close greyed, Alt+F4 ignored
  bool full_screen = false;     // styles 1 and 3: the window takes BKNDCOLOR=
  bool placed = false;          // WINDOWPOS= gave the position
};

// `shape`: the size of the shape picture for window style 2 (empty when none
// loaded). `frame`: the decorations a titled window gets on this desktop.
WindowPlan PlanWindow(const PublicationSettings& s, const ScreenGeometry& g,
                      const FrameSize& frame = {}, QSize shape = {});

// Top-left corner of a window of outer size `outer` placed by WINDOWPOS=
// `pos` (0..8) on the work area, measured from the work area's origin.
// Nothing for any other value (the window stays where it is).
std::optional<QPoint> PlaceOnWorkArea(int pos, QSize outer, const QRect& work);

// The saved position text "left,top,width,height,maximised".
struct SavedPosition {
  std::optional<int> left, top, width, height;
  bool maximised = false;
};
// Fields separated by commas, blanks or semicolons, possibly quoted; a
// missing or non-numeric field stays unset.
SavedPosition ParseSavedPosition(std::string_view text);
std::string FormatSavedPosition(const QRect& normal_frame, bool maximised);
// Applies a saved position to the outer rectangle `frame`: left and top, and
// width and height when sizeable; a left (top) beyond the desktop's width
// (height) moves the window to max(0, desktop size - window size).
QRect ApplySavedPosition(const QRect& frame, const SavedPosition& saved, bool sizeable,
                         QSize desktop);

// The registry place of WINDOWREGKEY=: root name before the first "\", then
// the key path, then the value name after the last "\".
struct RegistryPlace {
  std::string root;  // as written; an unknown root means the current user
  std::string key;
  std::string value;
};
RegistryPlace SplitRegistryPlace(std::string_view text);

}  // namespace folio
