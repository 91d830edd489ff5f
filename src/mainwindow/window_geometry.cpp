/*
 * Computes where and how large the main window and its page area should be from the settings and
 * the screen's geometry, without touching any widget. PlanWindow handles the full-screen styles 1
 * and 3 and the windowed styles 0 and 2, the latter shaped. It uses PlaceOnWorkArea for the nine
 * preset positions. Other helpers parse, format and apply a saved
 * "left,top,width,height,maximised" text and split a backslash path into root, key and value.
 */
#include "mainwindow/window_geometry.h"

#include <algorithm>
#include <cctype>

#include "publication/publication_model.h"

namespace folio {

namespace {

QRect Centered(QSize inner, QSize outer) {
  // An axis where inner is as large or larger starts at 0; e.g. 800 inside 1024 gives dx 112.
  int dx = inner.width() < outer.width() ? (outer.width() - inner.width()) / 2 : 0;
  int dy = inner.height() < outer.height() ? (outer.height() - inner.height()) / 2 : 0;
  return QRect(QPoint(dx, dy), inner);
}

}  // namespace

WindowPlan PlanWindow(const PublicationSettings& s, const ScreenGeometry& g,
                      const FrameSize& frame, QSize shape) {
  WindowPlan p;
  // Negative page sizes count as 0.
  const QSize page(std::max(0, s.page_width), std::max(0, s.page_height));
  p.page_area = QRect(QPoint(0, 0), page);
  const int props = s.window_props;
  if (s.window_style == 1 || s.window_style == 3) {
    p.full_screen = true;
    // Style 1 covers the whole screen. Style 3 takes the work area, pulled in 2 pixels on the
    // auto-hide edge (0 left, 1 top, 2 right, 3 bottom).
    if (s.window_style == 1) {
      p.client = g.screen;
    } else {
      QRect w = g.work;
      switch (g.autohide_edge) {
        case 0: w.setLeft(w.left() + 2); break;
        case 1: w.setTop(w.top() + 2); break;
        case 2: w.setRight(w.right() - 2); break;
        case 3: w.setBottom(w.bottom() - 2); break;
        default: break;
      }
      p.client = w;
    }
    p.frame = p.client;
    // With autosize the page area fills the client. Otherwise the page keeps its size, centred,
    // and scrolls when the client is smaller on either axis.
    if (s.screen_autosize) {
      p.page_list = QRect(QPoint(0, 0), p.client.size());
      p.page_area = p.page_list;
    } else {
      p.page_list = Centered(page, p.client.size());
      p.scroll = p.client.width() < page.width() || p.client.height() < page.height();
    }
    p.movable = false;
    return p;
  }

  // Styles 0 and 2.
  const bool shaped = s.window_style == 2;
  // Only the plain style takes frame parts from the property bits. The minimise, maximise and
  // close-disabled parts also need the system menu bit.
  if (!shaped) {
    p.decorated = (props & kPropTitle) != 0;
    p.sizeable = (props & kPropSizeable) != 0;
    p.system_menu = (props & kPropSystemMenu) != 0;
    p.min_button = p.system_menu && (props & kPropMinimize);
    p.max_button = p.system_menu && (props & kPropMaximize);
    p.close_disabled = p.system_menu && (props & kPropCloseDisabled);
  }
  p.movable = (props & kPropMovable) != 0;
  // A shaped window's client is the shape's size when it has one, else the page size.
  QSize client = shaped && !shape.isEmpty() ? shape : page;
  p.page_list = QRect(QPoint(0, 0), page);
  // Frame widths count only for a window with a title.
  const FrameSize f = p.decorated ? frame : FrameSize{};
  QSize outer(client.width() + f.left + f.right, client.height() + f.top + f.bottom);
  // Shrunk to the work area when larger.
  if (outer.width() > g.work.width()) {
    outer.setWidth(g.work.width());
    client.setWidth(std::max(0, outer.width() - f.left - f.right));
  }
  if (outer.height() > g.work.height()) {
    outer.setHeight(g.work.height());
    client.setHeight(std::max(0, outer.height() - f.top - f.bottom));
  }
  // Only plain, non-autosized windows scroll; autosize makes the page area the shrunk client.
  p.scroll = !shaped && !s.screen_autosize;
  if (!shaped && s.screen_autosize) {
    p.page_list = QRect(QPoint(0, 0), client);
    p.page_area = p.page_list;
  }
  QPoint origin = g.work.topLeft();
  // A position outside 0–8 leaves the window at the work area's top-left with placed false.
  if (std::optional<QPoint> at = PlaceOnWorkArea(s.window_pos, outer, g.work)) {
    origin = *at;
    p.placed = true;
  }
  p.frame = QRect(origin, outer);
  p.client = QRect(origin + QPoint(f.left, f.top), client);
  return p;
}

std::optional<QPoint> PlaceOnWorkArea(int pos, QSize outer, const QRect& work) {
  if (pos < 0 || pos > 8) return std::nullopt;
  const int left = work.left();
  const int top = work.top();
  // Centre and far-edge offsets fall below the work area's corner when the window is larger than
  // it.
  const int cx = left + (work.width() - outer.width()) / 2;
  const int cy = top + (work.height() - outer.height()) / 2;
  const int right = left + work.width() - outer.width();
  const int bottom = top + work.height() - outer.height();
  switch (pos) {
    case 0: return QPoint(cx, cy);
    case 1: return QPoint(cx, top);
    case 2: return QPoint(cx, bottom);
    case 3: return QPoint(left, top);
    case 4: return QPoint(left, cy);
    case 5: return QPoint(left, bottom);
    case 6: return QPoint(right, top);
    case 7: return QPoint(right, cy);
    // Position 8: bottom-right.
    default: return QPoint(right, bottom);
  }
}

SavedPosition ParseSavedPosition(std::string_view text) {
  std::vector<std::string> fields;
  std::string cur;
  bool in_quotes = false, have = false;
  // Quotes only group text and are dropped, but they set `have`, so a quoted empty field still
  // counts.
  for (char c : text) {
    if (c == '"') {
      in_quotes = !in_quotes;
      have = true;
    } else if (!in_quotes && (c == ',' || c == ' ' || c == ';' || c == '\t')) {
      // Blanks between fields are separators, but repeated blanks do not
      // make empty fields.
      if (have || c != ' ') fields.push_back(cur);
      cur.clear();
      have = false;
    } else {
      cur += c;
      have = true;
    }
  }
  // E.g. "10, 20,,30" yields 10, 20, an empty field, then 30; the empty field reads as missing.
  if (have) fields.push_back(cur);
  auto number = [&](size_t i) -> std::optional<int> {
    if (i >= fields.size()) return std::nullopt;
    const std::string& f = fields[i];
    // More than 9 characters is rejected, keeping stoi within int range; a lone '-' or any
    // non-digit also gives no value.
    if (f.empty() || f.size() > 9) return std::nullopt;
    size_t k = f[0] == '-' ? 1 : 0;
    if (k == f.size()) return std::nullopt;
    for (size_t j = k; j < f.size(); ++j)
      if (!std::isdigit(static_cast<unsigned char>(f[j]))) return std::nullopt;
    return std::stoi(f);
  };
  SavedPosition s;
  s.left = number(0);
  s.top = number(1);
  s.width = number(2);
  s.height = number(3);
  // Only a fifth field of exactly 1 means maximised.
  s.maximised = number(4).value_or(0) == 1;
  return s;
}

std::string FormatSavedPosition(const QRect& r, bool maximised) {
  return std::to_string(r.left()) + "," + std::to_string(r.top()) + "," +
         std::to_string(r.width()) + "," + std::to_string(r.height()) + "," +
         (maximised ? "1" : "0");
}

QRect ApplySavedPosition(const QRect& frame, const SavedPosition& saved, bool sizeable,
                         QSize desktop) {
  QRect r = frame;
  if (sizeable) {
    // A saved size applies only to sizeable windows, and only when positive.
    if (saved.width && *saved.width > 0) r.setWidth(*saved.width);
    if (saved.height && *saved.height > 0) r.setHeight(*saved.height);
  }
  int left = saved.left.value_or(r.left());
  int top = saved.top.value_or(r.top());
  // A corner beyond the desktop is pulled back so the window ends at that edge, or at 0 when
  // wider. E.g. left 3000, desktop 1920, width 800 gives 1120.
  if (left > desktop.width()) left = std::max(0, desktop.width() - r.width());
  if (top > desktop.height()) top = std::max(0, desktop.height() - r.height());
  r.moveTo(left, top);
  return r;
}

RegistryPlace SplitRegistryPlace(std::string_view text) {
  RegistryPlace p;
  // The root lies before the first backslash, the value after the last, and the key between; e.g.
  // "A\B\C\D" gives root A, key B\C, value D. With no backslash the whole text is the value.
  size_t first = text.find('\\');
  if (first == std::string_view::npos) {
    p.value = std::string(text);
    return p;
  }
  p.root = std::string(text.substr(0, first));
  std::string_view rest = text.substr(first + 1);
  size_t last = rest.rfind('\\');
  if (last == std::string_view::npos) {
    p.value = std::string(rest);
  } else {
    p.key = std::string(rest.substr(0, last));
    p.value = std::string(rest.substr(last + 1));
  }
  return p;
}

}  // namespace folio
