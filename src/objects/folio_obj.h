// The page object base: every object a page holds is a TFolioObj widget,
// child of its page's surface (or of the group or container it belongs to).
// It keeps its type number, the kind row it was made from and the whole
// description it was built from, and draws through one painting entry that
// takes a painter and a scale, shared by the screen and off-screen
// renderings. It reaches the player only through the Stage of its surface.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <QCursor>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QWidget>

#include "objects/object_font.h"
#include "objects/object_info.h"
#include "publication/object_kind.h"
#include "publication/publication_model.h"

class QPainter;
class QEnterEvent;
class QHelpEvent;
class QMouseEvent;

namespace folio {

class Runtime;
class Stage;
class TFolioObj;
class TObjectSurface;
struct ObjectKindRow;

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

// A notification for page objects: a call of one of their On... handlers,
// such as [](TFolioObj& o) { o.OnPageEnter(); }.
using ObjectNotice = std::function<void(TFolioObj&)>;

// Event codes of the actions objects run (the run's source kind).
enum ObjectEvent : int {
  kEvClick = 1,
  kEvRightClick = 2,
  kEvPointerEnter = 3,
  kEvPointerLeave = 4,
  kEvContainerResized = 5,
  kEvEditChanged = 6,
  kEvTrackChanged = 17,
  kEvListChanged = 18,
  kEvDrop = 21,
  kEvTrackChanging = 22,
  kEvListDoubleClick = 25,
};

// What SetObjectFont asks of an object: the colour (when it parsed) and,
// when `others` is set, the face name (applied when not empty), the size
// (applied when at least 1), the style (applied when it differs) and the
// character set.
struct FontChange {
  std::optional<int32_t> color;
  bool others = false;
  std::string name;
  int size = -1;
  int style = 0;
  bool style_given = false;
  int charset = 1;
};

// Options of RunObjectAction (the run flags): 1 no page change, 4 at once.
inline constexpr int kObjRunNoPageChange = 1;
inline constexpr int kObjRunAtOnce = 4;

// Caption expansion: variables substituted when the text holds "[", then
// "&" doubled and "^" turned into the "&" that marks the underlined letter.
std::string ExpandCaption(const std::string& text);
// The caption as drawn: one "&" for "&&", the letter after a single "&"
// underlined (its index in the result; -1 when none).
std::string CaptionDisplayText(const std::string& expanded, int* underline_index = nullptr);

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
  ObjectKind Kind() const { return static_cast<ObjectKind>(desc_.type); }
  // The row the factory made the object from (nullptr for an object made
  // without it: no click actions, pointer actions, shown).
  const ObjectKindRow* KindRow() const { return kind_row_; }
  void SetKindRow(const ObjectKindRow* row) { kind_row_ = row; }
  // Never on screen (a timer): its row says so.
  bool NeverShown() const;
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

  // ---- font ----
  const FontSpec& ObjFont() const { return font_; }
  void SetObjFont(const FontSpec& font);
  // The Qt font at `scale` (pixel sizes at 96 dots per inch).
  QFont DrawFont(double scale = 1.0) const { return MakeQFont(font_, scale); }
  QColor FontColor() const;

  // ---- object commands ----
  // GetObjectInfo: the base answers from the window (the position relative
  // to the parent, the size, the position on the page) and leaves empty the
  // names that belong to other kinds ("MediaLength" "0").
  virtual std::string Info(ObjectInfo which) const;
  // SetObjectCaption; false for a kind without a caption.
  virtual bool SetCaptionText(const std::string& text) {
    (void)text;
    return false;
  }
  // The file a kind shows (picture, media, article...); SetFileName is
  // false for a kind without one.
  virtual std::string FileName() const { return {}; }
  virtual bool SetFileName(const std::string& name) {
    (void)name;
    return false;
  }
  // SetObjectFont; false when the object took the font in a way of its own
  // that needs no re-show.
  virtual bool ApplyFontChange(const FontChange& change);
  // The widget GetObjectHandle stands for: the object itself, an inner
  // control, or nullptr ("0": a timer, an inner control not made yet).
  virtual QWidget* HandleWidget() { return this; }
  // The widget FocusObject focuses (nullptr: none): the object when it is a
  // tab stop.
  virtual QWidget* FocusWidget() { return (focusPolicy() & Qt::TabFocus) ? this : nullptr; }
  // The kind-specific commands of the per-object dispatcher (RefreshObject,
  // the list box, track bar, picture, timer... commands): `id` is the
  // command, `p2` and `p3` its second and third parameters. The base
  // repaints on RefreshObject and ignores the rest.
  virtual void KindCommand(int id, const std::string& p2, const std::string& p3, Runtime& rt);
  // Where an automated click on the object lands: the widget and the point
  // in it (the inner control at the object's centre, or the object; texts
  // and articles: their first link).
  virtual QWidget* AutomationClickTarget(QPointF* at) {
    const QPoint centre(width() / 2, height() / 2);
    QWidget* target = childAt(centre);
    if (!target) target = this;
    *at = QPointF(target->mapFrom(this, centre));
    return target;
  }

  // ---- Find ----
  // The object's own text searched for `upper` (upper case) after the hit
  // at `after` (-1: from the start). True with the hit's place: a character
  // position (an item number for lists) and a length, or -1 for a hit that
  // has no place in a text (a caption).
  virtual bool FindText(const std::string& upper, int after, int* pos, int* len) {
    (void)upper, (void)after, (void)pos, (void)len;
    return false;
  }
  // Shows a hit of FindText; the base flashes the object's rectangle.
  virtual void ShowFindHit(int pos, int len);
  // The actions Find reads for text windows, in its order: the kind's
  // click, enter and exit actions, then its right-click action.
  virtual std::vector<std::string> FindActions() const;
  // Inverts `rect` (own coordinates) eight times, 50 ms apart, each drawn at
  // once: it ends as it was.
  void Flash(const QRect& rect);

  // ---- painting ----
  // Draws the object itself (not its children) with the painter's origin at
  // the object's top-left corner; `scale` is target pixels per page pixel.
  virtual void PaintObject(QPainter& painter, double scale);
  // Draws the object and its visible children with the painter's origin at
  // the object's top-left corner (scale 1). Stops before `stop_at` when it
  // is met among the descendants and returns true then.
  bool PaintTo(QPainter& painter, const QWidget* stop_at = nullptr);

  // Delivers a notification: to the object, and by groups and containers
  // to each of their members in turn.
  virtual void Deliver(const ObjectNotice& notice) { notice(*this); }

  // ---- notifications (each does nothing in the base) ----
  // Once, after the publication is built and the first page chosen.
  virtual void OnInitialize() {}
  // Around a debugger stop: suspend (false) then resume (true).
  virtual void OnTimerPause(bool resume) { (void)resume; }
  // A variable changed: its name upper-cased in brackets, its new value.
  virtual void OnVarChanged(const std::string& bracketed_name, const std::string& value) {
    (void)bracketed_name, (void)value;
  }
  virtual void OnPageExit() {}
  virtual void OnPageEnter() {}
  // `repainted` false: the page is on screen after its transition; true:
  // `rect` (page coordinates) was repainted off screen by a move, size, show
  // or hide.
  virtual void OnPageShown(bool repainted, const QRect& rect) { (void)repainted, (void)rect; }
  // The object was moved, resized, shown or hidden.
  virtual void OnMoved() {}
  // The enclosing container was resized.
  virtual void OnRealign() {}
  // The publication is closing.
  virtual void OnClosing() {}

  // ---- actions ----
  // Runs `text` for event `event_code`: at once (before returning) with
  // option kObjRunAtOnce, else posted through the stage to run after the
  // current handler. Nothing happens for an empty text.
  void RunObjectAction(const std::string& text, int event_code, int options);
  // The object's actions for clicks, right clicks, pointer enter and leave
  // (empty when the kind has none).
  virtual std::string ClickAction() const;
  virtual std::string RClickAction() const;
  virtual std::string EnterAction() const;
  virtual std::string ExitAction() const;
  // The pointer is inside (an enter action ran for this stay).
  bool Inside() const { return inside_; }

  // ---- caption and hint ----
  const std::string& Txt() const { return txt_; }
  virtual void SetTxt(const std::string& text);
  // Txt with its variables and markers expanded.
  std::string Caption() const { return ExpandCaption(txt_); }
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint) { hint_ = hint; }
  // The hint as shown (variables substituted when it holds "[").
  std::string HintText() const;
  // Shows the hint for a tool-tip event of the object or of one of its
  // inner controls (hides it when there is none).
  void ShowHint(QHelpEvent* event, QWidget* over);

  // ---- the player, through the stage ----
  // The stage of the surface the object stands on, or nullptr.
  Stage* GetStage() const;
  // Cursor slot shown over the object: 1 link, 2 normal, 3 drag.
  virtual int CursorSlot() const { return 2; }
  // The stage's cursor of a slot (the standard shapes without a stage).
  QCursor SlotCursor(int slot) const;
  void UpdateCursor();
  // True while everything is being aborted or the stage is quiet (the
  // player starts or closes): no enter, exit or size actions run then.
  bool Quiet() const;

  // True while the factory is still setting the object up.
  bool Loading() const { return loading_; }
  void SetLoading(bool loading) { loading_ = loading; }

  // Page objects among the children, in stacking order (bottom first).
  std::vector<TFolioObj*> ChildObjects() const;
  // The surface the object sits on (through groups), or nullptr.
  TObjectSurface* PageSurface() const;
  // Position of the top-left corner in the coordinates of that surface.
  QPoint PagePosition() const;
  // Whether the object may take the focus by Tab: its rectangle meets the
  // visible area of its page (always, for an object not on a page).
  bool InVisiblePageArea() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

  // Pointer enter and leave with the inside flag (enabled objects only, not
  // while the player starts or closes).
  virtual void PointerEntered();
  virtual void PointerLeft();
  // A button went up without a drag, on the object.
  void ClickReleased(Qt::MouseButton button, const QPoint& pos);
  void ForgetPress(Qt::MouseButton button) { pressed_ &= ~Qt::MouseButtons(button); }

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

  // Writes the visibility state alone (the window is left as it is).
  void SetVisibleStateFlag(bool visible) { visible_state_ = visible; }

  // Kinds whose transparency never changes set it here.
  void SetFixedTransparency(bool transparent);
  void RecomputeTransparency();

  // Called after a line, fill or font property changed.
  virtual void LineChanged() {}
  virtual void FillChanged() {}
  virtual void FontChanged() {}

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
  bool inside_ = false;
  bool loading_ = false;
  const ObjectKindRow* kind_row_ = nullptr;
  Qt::MouseButtons pressed_ = Qt::NoButton;
  std::string txt_;
  std::string hint_;
  FontSpec font_;
};

// Runs an object's action now: traced, skipped while everything is aborted.
void RunObjectActionNow(const std::string& text, int options, int event_code, int object_type,
                        const std::string& name);

// Presses the left button on `target` now and releases it `ms` later, both
// at its top-left corner: hot keys (150 ms), Enter and Space on a focused
// button (100 ms).
void SimulateLeftClick(QWidget* target, int ms);

// ---- show and move routines ----

// Shows or hides an object, with an optional effect: a timer is left alone;
// an object not on screen only changes its state; otherwise the change is
// composed off screen, played by the surface with the effect, the surface's
// objects hear OnPageShown(true, the rectangle), then the object OnMoved.
void ShowFolioObject(TFolioObj* obj, bool visible, const std::string& effect = {},
                     const std::string& speed = {});
// Moves and sizes an object (-1 keeps the width or height): the surface's
// objects hear OnPageShown(true, ...) for the union of the old and new
// rectangles, then the object OnMoved. A timer is left alone.
void MoveFolioObject(TFolioObj* obj, int x, int y, int w = -1, int h = -1);

// Depth-first search of the page objects under `root` (children in stacking
// order, a group or container searched inside before the search moves on);
// names compare without regard to case. nullptr when none.
TFolioObj* FindObjectByName(const QWidget* root, std::string_view name);

// Delivers a notification to every page object directly under `root`
// (groups and containers pass it on to theirs).
void NotifyObjects(const QWidget* root, const ObjectNotice& notice);

// The kinds drawn as the base object (outline and fill) until they get a
// look of their own: the rectangle and the kinds of later subsystems.
std::span<const ObjectKindRow> BaseKindRows();

}  // namespace folio
