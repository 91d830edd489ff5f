// The page object base: every object a page holds is a TFolioObj widget,
// child of its page background (or of the group or container it belongs to).
// It keeps its type number and the whole description it was built from, and
// draws through one painting entry that takes a painter and a scale, shared by
// the screen and off-screen renderings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QPoint>
#include <QWidget>

#include "publication/publication_model.h"

class QPainter;

namespace folio {

class TFolioBackground;

// Outline styles.
enum TFolioPenStyle : int32_t {
  fopsSolid = 0,
  fopsDash = 1,
  fopsDot = 2,
  fopsDashDot = 3,
  fopsDashDotDot = 4,
  fopsRaised = 5,
  fopsSunken = 6,
  fopsClear = 7,
};

// Notifications sent to page objects.
inline constexpr int OM_INITIALIZE = 1224;
inline constexpr int OM_TIMERPAUSE = 1225;
inline constexpr int OM_VARCHANGED = 1226;
inline constexpr int OM_PAGEEXIT = 1227;
inline constexpr int OM_PAGEENTER = 1228;
inline constexpr int OM_PAGESHOWN = 1229;
inline constexpr int OM_MOVED = 1230;
inline constexpr int OM_REALIGN = 1236;
inline constexpr int OM_CLOSING = 1274;

// Fill patterns 2..48: 8 rows top to bottom, most significant bit leftmost,
// bit 1 white, bit 0 ink (the fill colour).
const uint8_t* FillPatternRows(int pattern);  // nullptr outside 2..48

class TFolioObj : public QWidget {
  Q_OBJECT

 public:
  // Geometry, visibility, enabled state, line and fill come from `desc`;
  // `desc.x`/`desc.y` are taken in the parent's coordinates (the factory adds
  // the page-area origin at the top level).
  TFolioObj(const ObjectDesc& desc, QWidget* parent);
  ~TFolioObj() override;

  int ObjType() const { return desc_.type; }
  const ObjectDesc& Desc() const { return desc_; }
  // NAME= as written (code-page bytes).
  const std::string& Name() const { return desc_.name; }
  // A keyword given to the object and kept as read.
  const ObjectProperty* Property(int keyword_id) const { return desc_.Find(keyword_id); }

  // ---- properties (a setter that does not change the value does nothing) ----
  bool VisibleState() const { return visible_state_; }
  void SetVisibleState(bool visible);
  bool EnabledState() const { return enabled_state_; }
  virtual void SetEnabledState(bool enabled);
  int32_t LineWidth() const { return line_width_; }
  virtual void SetLineWidth(int32_t width);  // negative widths count as 0
  int32_t LineColor() const { return line_color_; }
  void SetLineColor(int32_t color);
  int32_t LineStyle() const { return line_style_; }
  void SetLineStyle(int32_t style);  // values outside 0..7 are ignored
  int32_t FillColor() const { return fill_color_; }
  void SetFillColor(int32_t color);
  int32_t FillPattern() const { return fill_pattern_; }
  virtual void SetFillPattern(int32_t pattern);  // 0 solid, 1 hollow, 2..48
  bool Transparent() const { return transparent_; }
  virtual void SetTransparent(bool transparent);
  // Whether what lies under the object shows through it.
  virtual bool IsTransparent() const { return is_transparent_; }

  // ---- painting ----
  // Draws the object itself (not its children) with the painter's origin at
  // the object's top-left corner; `scale` is target pixels per page pixel.
  virtual void PaintObject(QPainter& painter, double scale);
  // Draws the object and its visible children with the painter's origin at
  // the object's top-left corner (scale 1). Stops before `stop_at` when it
  // is met among the descendants and returns true then.
  bool PaintTo(QPainter& painter, const QWidget* stop_at = nullptr);

  // Handles a page notification; groups and containers pass it on.
  virtual void HandleNotification(int message, const std::string& text,
                                  const std::string& data);

  // Page objects among the children, in stacking order (bottom first).
  std::vector<TFolioObj*> ChildObjects() const;
  // The page background the object sits on (through groups), or nullptr.
  TFolioBackground* PageBackground() const;
  // Position of the top-left corner in the page background's coordinates.
  QPoint PagePosition() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

  // The kind's geometry: the base draws a rectangle over `r` (the client
  // rectangle at the given scale) with fill and outline.
  virtual void DrawShape(QPainter& painter, const QRect& r, double scale);
  // Fills `r` (or the given path) with the fill colour and pattern; nothing
  // for pattern 1.
  void FillRect(QPainter& painter, const QRect& r, double scale);
  QBrush FillBrush(double scale) const;
  // The outline pen for ellipses and lines (dashed styles below raised).
  QPen OutlinePen(double scale) const;
  int ScaledLineWidth(double scale) const;
  bool HasOutline() const { return line_width_ > 0 && line_style_ != fopsClear; }

  // Kinds whose transparency never changes set it here.
  void SetFixedTransparency(bool transparent);
  void RecomputeTransparency();

  // Called after a line or fill property changed.
  virtual void LineChanged() {}
  virtual void FillChanged() {}

 private:
  ObjectDesc desc_;  // children are moved out into widgets
  bool visible_state_ = true;
  bool enabled_state_ = true;
  int32_t line_width_ = 1;
  int32_t line_color_ = 0;
  int32_t line_style_ = fopsSolid;
  int32_t fill_color_ = kColorButtonFace;
  int32_t fill_pattern_ = 0;
  bool transparent_ = false;
  bool is_transparent_ = false;
  bool fixed_transparency_ = false;
};

// Creates the object of `desc.type` (2..24) as a child of `parent`, with its
// members or children when it is a group or container (positioned in it).
// `origin` is added to the object's own position (the page-area origin for
// top-level objects). Returns nullptr for a type outside 2..24.
TFolioObj* CreateFolioObject(const ObjectDesc& desc, QWidget* parent, QPoint origin = {});

// Depth-first search of the page objects under `root` (children in stacking
// order, a group or container searched inside before the search moves on);
// names compare without regard to case. nullptr when none.
TFolioObj* FindObjectByName(const QWidget* root, std::string_view name);

// Sends a notification to every page object directly under `root` (groups and
// containers pass it on to theirs).
void NotifyObjects(const QWidget* root, int message, const std::string& text,
                   const std::string& data);

}  // namespace folio
