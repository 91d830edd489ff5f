/*
 * Widget-free rules for the floating windows. They turn option text into a border style and flag
 * bits, and a close-by-name argument into a CloseRequest. They also turn a size and asked
 * coordinates into a place on the desktop or in the client area, and escape brackets in file
 * names. Every rectangle and size comes in as an argument, so each function's result depends only
 * on what it is passed.
 */
#include "windows/window_rules.h"

#include <algorithm>

#include "common/codepage.h"

namespace folio {

CustomWindowOptions ParseCustomWindowOptions(std::string_view options) {
  CustomWindowOptions o;
  // FIXEDPOS returns before any other word is read. For example, "FixedPos Exclusive @" yields
  // border kNone and flags exactly kWinFixedPos: the exclusive, no-close-button and protected bits
  // are not set.
  if (ContainsText(options, "FIXEDPOS")) {
    o.border = WindowBorder::kNone;
    o.flags = kWinFixedPos;
    return o;
  }
  // Only the first border word found counts, so "NOBORDER SIZEABLE" gives kNone. With no border
  // word the default kDialog stays.
  if (ContainsText(options, "NOBORDER")) o.border = WindowBorder::kNone;
  else if (ContainsText(options, "TOOLWINDOW")) o.border = WindowBorder::kTool;
  else if (ContainsText(options, "SIZEABLE")) o.border = WindowBorder::kSizeable;
  if (ContainsText(options, "EXCLUSIVE")) o.flags |= kWinExclusive;
  if (ContainsText(options, "NOCLOSEBTN")) o.flags |= kWinNoCloseButton;
  // This is a character test, not a word test: an '@' anywhere in the text, even inside another
  // word, sets kWinProtected.
  if (options.find('@') != std::string_view::npos) o.flags |= kWinProtected;
  return o;
}

bool TextWindowWraps(std::string_view options) { return ContainsText(options, "WORDWRAP"); }

CloseRequest CloseWindowRequest(std::string_view name) {
  CloseRequest r;
  // "FIND" is tested before the empty case, so it closes only the Find dialog and sets no group.
  // An empty name sets both the dialog and the kAllButCustom group.
  if (SameText(name, "FIND")) {
    r.find_dialog = true;
  } else if (name.empty()) {
    r.find_dialog = true;
    r.group = CloseGroup::kAllButCustom;
  } else {
    r.key = std::string(name);
  }
  return r;
}

CloseRequest CloseCustomWindowRequest(std::string_view name) {
  CloseRequest r;
  if (name.empty()) r.group = CloseGroup::kCustomOnly;
  else r.key = std::string(name);
  return r;
}

bool InCloseGroup(WindowKind kind, CloseGroup group) {
  switch (group) {
    case CloseGroup::kNone: return false;
    case CloseGroup::kAll: return true;
    case CloseGroup::kAllButCustom: return kind != WindowKind::kCustom;
    case CloseGroup::kCustomOnly: return kind == WindowKind::kCustom;
  }
  // Reached only for a value outside the four enumerators, such as an integer cast to CloseGroup.
  return false;
}

QSize SizeLimit(int width, int height) {
  // For example, (0, 300) gives QSize(), which is invalid, and so imposes no limit.
  return width > 0 && height > 0 ? QSize(width, height) : QSize();
}

QRect PlaceFloatingWindow(QSize size, int left, int top, QPoint origin, const QRect& desktop,
                          const QRect& work) {
  // Worked example: a 2000x900 window on a 1920x1080 desktop shrinks to 1920x900. With left -1 and
  // a work area at x 0, 1920 wide, x = 960 - 960 = 0.
  const int w = std::min(size.width(), desktop.width());
  const int h = std::min(size.height(), desktop.height());
  int x = origin.x() + left, y = origin.y() + top;
  if (left == -1)
    x = w > work.width() ? desktop.left() + desktop.width() / 2 - w / 2
                         : work.left() + work.width() / 2 - w / 2;
  if (top == -1)
    y = h > work.height() ? desktop.top() + desktop.height() / 2 - h / 2
                          : work.top() + work.height() / 2 - h / 2;
  // QRect::right() is left + width - 1, hence the +1. For example, origin.x 1500 + left 300 = 1800
  // with w 400 on a desktop ending at 1919 gives x = 1920 - 400 = 1520. The left and top edges are
  // not pulled back.
  if (x + w > desktop.right() + 1) x = desktop.right() + 1 - w;
  if (y + h > desktop.bottom() + 1) y = desktop.bottom() + 1 - h;
  return QRect(x, y, w, h);
}

QPoint PlaceFixedWindow(QSize size, int left, int top, const QRect& page_area, QSize client,
                        bool full_screen_style) {
  // Only centring switches to the client area. Given coordinates stay offset from page_area even
  // in the full-screen styles. Example: page_area (20, 40, 600x400), size 200x100, left -1, not
  // full-screen: x = 20 + 300 - 100 = 220; top 10 gives y = 50.
  const QRect centre_in = full_screen_style ? QRect(QPoint(0, 0), client) : page_area;
  const int x = left == -1 ? centre_in.left() + centre_in.width() / 2 - size.width() / 2
                           : page_area.left() + left;
  const int y = top == -1 ? centre_in.top() + centre_in.height() / 2 - size.height() / 2
                          : page_area.top() + top;
  return {x, y};
}

std::string LiteralFileName(std::string_view name) {
  std::string out;
  // Each bracket grows to five characters, so the reserve is a lower bound.
  out.reserve(name.size());
  for (char c : name) {
    if (c == '[') out += "[#91]";
    else if (c == ']') out += "[#93]";
    else out += c;
  }
  return out;
}

}  // namespace folio
