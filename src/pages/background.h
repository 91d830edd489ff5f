// The page background: the widget that fills a page, paints its solid,
// gradient or wallpaper background, holds the page's objects as children and
// carries the page's settings. It can paint the whole page, or what lies
// under one object, into any painter (transition images, printing,
// see-through objects). It is the surface its objects stand on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

#include "objects/colors.h"
#include "objects/folio_obj.h"
#include "objects/surface.h"

class QPainter;

namespace folio {

struct PageDesc;
struct TransitionEnv;

// Background styles and wallpaper styles.
enum : int32_t { kPageSolid = 0, kPageGradient = 1, kPageWallpaper = 2 };
enum : int32_t { kWallpaperTile = 0, kWallpaperCenter = 1, kWallpaperStretch = 2 };

// What the background paints; the master page takes these from the page it
// is shown under.
struct BackgroundLook {
  int32_t color = 0xFFFFFF;          // white
  int32_t style = kPageSolid;
  int32_t gradient1 = 0xFF0000;      // blue
  int32_t gradient2 = 0x0000FF;      // red
  int32_t gradient_dir = 1;          // 1 top to bottom, else left to right
  std::string wallpaper;
  int32_t wallpaper_style = kWallpaperTile;
  bool operator==(const BackgroundLook&) const = default;
};

class TFolioBackground : public TObjectSurface {
  Q_OBJECT

 public:
  explicit TFolioBackground(QWidget* parent = nullptr);
  ~TFolioBackground() override;

  // Settings of the page (look, master flag, palette, effect, actions).
  void ApplyPage(const PageDesc& page);

  const BackgroundLook& Look() const { return look_; }
  void SetLook(const BackgroundLook& look);

  bool ShowsMasterPage() const { return show_master_page_; }
  void SetShowsMasterPage(bool show) { show_master_page_ = show; }
  // The master page's background (none for the master page itself).
  TFolioBackground* MasterPage() const { return master_page_; }
  void SetMasterPage(TFolioBackground* master) { master_page_ = master; }
  // True when the master page's background currently sits inside this one.
  bool HostsMasterPage() const;

  bool HasPalette() const { return has_palette_; }
  const PaletteData& Palette() const { return palette_; }

  std::string effect_name;
  std::string effect_options;
  std::string enter_action;
  std::string exit_action;

  // The rectangle of the page inside the background. Setting a different
  // one repaints when visible.
  QRect PageArea() const { return page_area_; }
  void SetPageArea(const QRect& area);
  // The page area (the whole background while none is set).
  QRect VisibleArea() const override { return page_area_.isEmpty() ? rect() : page_area_; }
  // Docks the page's top-level objects that have an ANCHOR= inside the page
  // area (the whole background while no page area is set).
  void RealignObjects();

  // ---- painting ----
  // Paints the background of `r` (normally the page area, in the painter's
  // coordinates); `sx`, `sy` scale wallpaper tiles (printing).
  void PaintBackground(QPainter& painter, const QRect& r, double sx = 1.0,
                       double sy = 1.0) const;
  // The two-colour gradient over `r`, row by row (direction 1) or column by
  // column (any other direction): every channel moves by the largest channel
  // difference divided by the span, towards its target.
  static void PaintGradient(QPainter& painter, const QRect& r, QColor from, QColor to,
                            int direction);

  // The whole page: background, then the master page's objects when it is
  // shown under this page, then the page's own objects, with the origin
  // moved by (dx, dy) and clipped to the widget's size.
  void PaintPage(QPainter& painter, int dx = 0, int dy = 0) const;
  // The same, stopping at `object`: what lies behind it.
  void PaintBelow(QPainter& painter, int dx, int dy, const QWidget* object) const;
  // Off-screen: the page, a part of it (in background coordinates), or what
  // lies under an object's rectangle. A null image when the size is empty.
  QImage RenderPage() const;
  QImage RenderRegion(const QRect& rect) const override;
  QImage RenderBelow(const QWidget* object) const;

  // ---- objects ----
  // Object by name (case ignored), depth-first through groups and containers;
  // with `with_master`, the master page's objects are searched after the
  // page's own when it shows the master page.
  TFolioObj* FindObject(std::string_view name, bool with_master = false) const;
  // Delivers a notification to the page's objects and, with `with_master`
  // when the master page is shown here, to the master page's objects.
  void Notify(const ObjectNotice& notice, bool with_master);
  // The page is left: its objects and the master page's hear OnPageExit.
  // When the master page is not shown here, its rectangles hear it all the
  // same (they detach hosted windows on every page exit).
  void NotifyPageExit();

  // ---- towards the objects ----
  // OnPageShown(true, rect) to the page's objects and the master page's.
  void ObjectsRepainted(const QRect& rect) override;
  // Plays the effect as a transition over `rect` (no direction).
  void PlayShowEffect(const QRect& rect, const std::string& effect, const std::string& speed,
                      const QImage& before, const QImage& after) override;
  // How transitions pause and reach plug-in effects: the page list's (null:
  // the thread sleeps, no plug-in effects).
  void SetTransitions(const TransitionEnv* env) { transitions_ = env; }

  // Mouse presses, releases and moves on the background go here (the main
  // window drags frameless windows with them).
  using MouseHook = std::function<void(TFolioBackground*, QMouseEvent*)>;
  void SetMouseHook(MouseHook hook) { mouse_hook_ = std::move(hook); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  bool PaintInto(QPainter& painter, int dx, int dy, const QWidget* stop_at) const;

  BackgroundLook look_;
  bool show_master_page_ = true;
  TFolioBackground* master_page_ = nullptr;
  bool has_palette_ = false;
  PaletteData palette_ = DefaultPalette();
  QRect page_area_;
  MouseHook mouse_hook_;
  const TransitionEnv* transitions_ = nullptr;
};

}  // namespace folio
