/*
 * Implements the button widgets: a base class that holds alignment, auto size, a bound variable
 * and the press handling, and push button, check box and radio button subclasses. Mouse events go
 * through PressLeft, mouseMoveEvent and ReleaseLeft, which ask the button_logic rules for each
 * next state and call Click when a release clicks. Click runs a stand-alone handler if one is set,
 * else the click action. A bound variable works both ways: OnVarChanged sets the state from a new
 * value, and the check box and radio Click write it back. The table at the end registers the three
 * kinds.
 */
#include "objects/buttons.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include "actions/variables.h"
#include "common/codepage.h"
#include "objects/colors.h"
#include "objects/kind_registry.h"
#include "objects/picture_loader.h"
#include "objects/stage.h"
#include "objects/surface.h"
#include "publication/keywords.h"

namespace folio {
namespace {

// The part of a check box's value that counts: the text before the first
// "+".
std::string BeforePlus(const std::string& value) {
  // "Checked+x" gives "Checked"; a value with no "+" is returned whole.
  const size_t plus = value.find('+');
  return plus == std::string::npos ? value : value.substr(0, plus);
}

}  // namespace

// ---- TFolioButton -------------------------------------------------------------

TFolioButton::TFolioButton(const ObjectDesc& desc, QWidget* parent) : TFolioObj(desc, parent) {
  if (const ObjectProperty* p = desc.Find(KW_ALIGN)) {
    // Values other than 1, 2 or 4 keep the default alignment.
    if (p->integer == 1 || p->integer == 2 || p->integer == 4) alignment_ = p->integer;
  }
  auto_size_ = desc.Boolean(KW_AUTOSIZE, false);
  initial_state_ = desc.Integer(KW_INITSTATE, fobsUp);
  // Only the low 16 bits of the key are kept.
  hot_key_ = desc.Integer(KW_KEY, 0) & 0xFFFF;
  var_name_ = std::string(desc.Text(KW_VARNAME));
  // Defaults to themed here; the push button constructor sets it again with a default of false.
  use_xp_theme_ = desc.Boolean(KW_XPTHEME, true);
}

void TFolioButton::SetStandAlone(bool stand_alone, std::function<void(TFolioButton*)> handler) {
  stand_alone_ = stand_alone;
  click_handler_ = std::move(handler);
}

void TFolioButton::SetAlignment(int alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  ApplyAutoSize();
  update();
}

void TFolioButton::SetAutoSize(bool auto_size) {
  auto_size_ = auto_size;
  ApplyAutoSize();
}

void TFolioButton::SetUseXPTheme(bool themed) {
  if (themed == use_xp_theme_) return;
  use_xp_theme_ = themed;
  FillChanged();
  update();
}

void TFolioButton::SetState(int state) {
  if (state == state_) return;
  state_ = state;
  // repaint paints synchronously, so in ReleaseLeft the new look is on screen before Click runs
  // the action.
  repaint();
}

std::string TFolioButton::ClickAction() const { return std::string(Desc().Text(KW_OBJACTION)); }
std::string TFolioButton::EnterAction() const { return std::string(Desc().Text(KW_OBJENTERACTION)); }
std::string TFolioButton::ExitAction() const { return std::string(Desc().Text(KW_OBJEXITACTION)); }

void TFolioButton::Click() {
  if (stand_alone_ && click_handler_) {
    click_handler_(this);
    return;
  }
  RunObjectAction(ClickAction(), kEvClick, 0);
}

std::string TFolioButton::DisplayCaption(int* underline) const {
  return CaptionDisplayText(Caption(), underline);
}

void TFolioButton::ApplyAutoSize() {
  // No sizing while loading or with auto size off; resize runs only when the computed size
  // differs.
  if (!auto_size_ || Loading()) return;
  const QFontMetrics fm(DrawFont());
  const std::string caption = DisplayCaption();
  const QString text = QString::fromStdString(ToUtf8(caption));
  const QSize size = ButtonAutoSize(QSize(fm.horizontalAdvance(text), fm.height()), !caption.empty(),
                                    QSize(fm.horizontalAdvance('X'), fm.height()), alignment_);
  if (size != this->size()) resize(size);
}

std::string TFolioButton::Info(ObjectInfo which) const {
  if (which == ObjectInfo::kCaption) return Txt();
  return TFolioObj::Info(which);
}

bool TFolioButton::FindText(const std::string& upper, int, int* pos, int* len) {
  // A match reports position -1 and length 0 instead of an offset into the caption.
  if (UpperCase(DisplayCaption()).find(upper) == std::string::npos) return false;
  *pos = -1;
  *len = 0;
  return true;
}

bool TFolioButton::SetCaptionText(const std::string& text) {
  SetTxt(text);
  ApplyAutoSize();
  update();
  return true;
}

bool TFolioButton::ShowMarquee() const {
  const Stage* stage = GetStage();
  return stage && stage->ShowMarquee();
}

void TFolioButton::UpdateTabStop() {
  // The button takes tab focus only while marquees are shown and it lies in the visible page area.
  setFocusPolicy(ShowMarquee() && InVisiblePageArea() ? Qt::StrongFocus : Qt::NoFocus);
}

void TFolioButton::OnInitialize() {
  ApplyAutoSize();
  UpdateTabStop();
  if (var_name_.empty()) return;
  // The initial state applies only to bound buttons. The variable is written when starting down,
  // or whenever the stage is switching; then an up button writes the empty string.
  state_ = initial_state_;
  const Stage* stage = GetStage();
  if (state_ == kBtnDown || (stage && stage->Switching()))
    SetVariable(var_name_, state_ == kBtnDown ? BoundValue() : std::string());
  update();
}

void TFolioButton::OnMoved() { UpdateTabStop(); }

void TFolioButton::OnVarChanged(const std::string& bracketed_name, const std::string& value) {
  // A new value becomes a state through the subclass's StateForValue.
  if (!var_name_.empty() && UpperCase(var_name_) == bracketed_name) {
    const int state = StateForValue(value);
    if (state != state_) {
      state_ = state;
      update();
    }
  }
  const std::string& txt = Txt();
  // The caption is refreshed only when the text holds a "[" and names this variable.
  if (txt.find('[') == std::string::npos ||
      UpperCase(txt).find(bracketed_name) == std::string::npos)
    return;
  if (isVisible()) {
    // Opaque or auto-sized buttons wait for update; a transparent fixed-size one repaints at once.
    if (!IsTransparent() || AutoSize()) update();
    else repaint();
  }
  ApplyAutoSize();
  // A checked radio button keeps its variable equal to its caption.
  if (state_ == kBtnDown && !var_name_.empty() && !writing_variable_ &&
      qobject_cast<TFolioRadioBtn*>(this)) {
    const std::string caption = Caption();
    if (GetVariable(var_name_) != caption) {
      writing_variable_ = true;
      SetVariable(var_name_, caption);
      writing_variable_ = false;
    }
  }
}

void TFolioButton::PressLeft(const QPoint&) {
  // Ignored while disabled or already pressed. saved_state_ is the state that dragging out or a
  // release returns to.
  if (!EnabledState() || pressed_) return;
  pressed_ = true;
  saved_state_ = state_;
  SetState(StateOnPress(button_style_));
}

void TFolioButton::ReleaseLeft(const QPoint& pos) {
  if (!pressed_) return;
  pressed_ = false;
  // A toggle that is up and released inside goes down and clicks; released outside, it stays up
  // and nothing runs.
  const bool inside = rect().contains(pos);
  const ReleaseOutcome out = StateOnRelease(button_style_, saved_state_, inside);
  SetState(out.state);
  if (out.click) Click();
}

void TFolioButton::mousePressEvent(QMouseEvent* e) {
  // Accepting every mouse event keeps Qt from passing it to the parent widget.
  e->accept();
  if (e->button() == Qt::LeftButton) PressLeft(e->position().toPoint());
  else TFolioObj::mousePressEvent(e);
}

void TFolioButton::mouseMoveEvent(QMouseEvent* e) {
  e->accept();
  if (!pressed_) return;
  const bool inside = rect().contains(e->position().toPoint());
  const int wanted = StateWhileHeld(button_style_, saved_state_, inside);
  // The state is set only when it changes, so moving inside a held button does not repaint each
  // time.
  if (wanted != state_) SetState(wanted);
}

void TFolioButton::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  if (e->button() == Qt::LeftButton) ReleaseLeft(e->position().toPoint());
  else TFolioObj::mouseReleaseEvent(e);
}

void TFolioButton::keyPressEvent(QKeyEvent* e) {
  const bool click_key = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter ||
                         e->key() == Qt::Key_Space;
  // Return, Enter or Space act as a click only when marquees are shown and the button has focus;
  // any other key goes to the base class.
  if (click_key && ShowMarquee() && hasFocus()) {
    e->accept();
    SimulateLeftClick(this, 100);
    return;
  }
  TFolioObj::keyPressEvent(e);
}

void TFolioButton::focusInEvent(QFocusEvent* e) {
  TFolioObj::focusInEvent(e);
  update();
}

void TFolioButton::focusOutEvent(QFocusEvent* e) {
  TFolioObj::focusOutEvent(e);
  update();
}

// A push button shows its hot look while the pointer is over it (when it
// has one); a themed check box or radio button repaints its hot glyph.
void TFolioButton::PointerEntered() {
  const bool push = qobject_cast<TFolioPushBtn*>(this) != nullptr;
  // A push button turns hot only if it has a hot look and is not held, since a press already set
  // its state.
  if (push && !pressed_ && state_ != kBtnHot && HasHotLook()) SetState(kBtnHot);
  const bool was_inside = Inside();
  TFolioObj::PointerEntered();
  // Inside() is read before and after the base call, so repaint happens only when the pointer has
  // really crossed the edge.
  if (!push && !was_inside && Inside() && HasHotLook()) repaint();
}

void TFolioButton::PointerLeft() {
  const bool push = qobject_cast<TFolioPushBtn*>(this) != nullptr;
  if (push && !pressed_ && state_ == kBtnHot) SetState(kBtnUp);
  const bool was_inside = Inside();
  TFolioObj::PointerLeft();
  if (!push && was_inside && !Inside() && HasHotLook()) repaint();
}

// ---- TFolioPushBtn --------------------------------------------------------------

TFolioPushBtn::TFolioPushBtn(const ObjectDesc& desc, QWidget* parent)
    : TFolioButton(desc, parent) {
  SetUseXPTheme(desc.Boolean(KW_XPTHEME, false));
  if (const ObjectProperty* p = desc.Find(KW_IMAGESTYLE)) {
    // Out-of-range image styles keep the default.
    if (p->integer >= fobsNone && p->integer <= fobsIndividual) image_style_ = p->integer;
  }
  lib_image_ = std::string(desc.Text(KW_LIBIMAGE));
  images_ = {std::string(desc.Text(KW_UPIMAGE)), std::string(desc.Text(KW_DOWNIMAGE)),
             std::string(desc.Text(KW_OVERIMAGE))};
  trans_colors_ = {desc.Integer(KW_UPTRANSCOLOR, int32_t(kWinColorDefault)),
                   desc.Integer(KW_DOWNTRANSCOLOR, int32_t(kWinColorDefault)),
                   desc.Integer(KW_OVERTRANSCOLOR, int32_t(kWinColorDefault))};
  overlay_text_ = desc.Boolean(KW_OVERLAYTEXT, false);
  depress_effect_ = desc.Boolean(KW_DEPRESSEFFECT, true);
  // The bevel width is kept to its low 8 bits, here and in SetBevelWidth.
  bevel_width_ = desc.Integer(KW_BEVELWIDTH, 2) & 0xFF;
  // UpdateStyle makes a transparent or themed push button use bsStandardBknd.
  UpdateStyle();
}

std::string TFolioPushBtn::RClickAction() const { return std::string(Desc().Text(KW_OBJRACTION)); }

void TFolioPushBtn::SetImageStyle(int style) {
  if (style == image_style_) return;
  image_style_ = style;
  UpdateStyle();
  update();
}

void TFolioPushBtn::SetLibImage(const std::string& name) {
  lib_image_ = name;
  UpdateStyle();
  update();
}

void TFolioPushBtn::SetUpImage(const std::string& name) {
  images_[0] = name;
  UpdateStyle();
  update();
}

void TFolioPushBtn::SetBevelWidth(int width) {
  bevel_width_ = width & 0xFF;
  update();
}

bool TFolioPushBtn::HasImage() const {
  if (image_style_ == fobsLibrary) return !lib_image_.empty();
  if (image_style_ == fobsIndividual)
    return !images_[0].empty() || !images_[1].empty() || !images_[2].empty();
  return false;
}

// Themed counts as transparent, which also affects the style and the caption backing fill.
bool TFolioPushBtn::IsTransparent() const { return TFolioObj::IsTransparent() || Themed(); }

void TFolioPushBtn::UpdateStyle() {
  SetButtonStyle(IsTransparent() ? bsStandardBknd : bsStandard);
}

bool TFolioPushBtn::HasHotLook() const {
  if (image_style_ == fobsLibrary) return !lib_image_.empty();
  if (image_style_ == fobsIndividual) return !images_[2].empty();
  return Themed();
}

const ButtonImage& TFolioPushBtn::Keyed(int slot, const std::string& name, int32_t color) const {
  // Slots 0 to 2 hold the up, down and over pictures; slot 3 holds the library picture. Each slot
  // is rebuilt only when the name, the colour or the loaded picture's cacheKey changes.
  // LoadPicture runs on every call to get the current key. The returned reference stays valid
  // until that slot is rebuilt.
  KeyedSlot& k = keyed_[size_t(slot)];
  const QImage source = LoadPicture(name);
  if (k.name != name || k.color != color || k.source_key != source.cacheKey()) {
    k.name = name;
    k.color = color;
    k.source_key = source.cacheKey();
    k.image = ButtonImage{};
    k.image.picture = KeyTransparentColor(source, color, &k.image.keyed);
  }
  return k.image;
}

ButtonImage TFolioPushBtn::ImageForState(int state) const {
  if (image_style_ == fobsLibrary) {
    if (lib_image_.empty()) return {};
    // A library picture is keyed with the up transparent colour.
    ButtonImage image = Keyed(3, lib_image_, trans_colors_[0]);
    if (image.picture.isNull()) return {};
    image.frame = LibraryFrame(state);
    return image;
  }
  if (image_style_ != fobsIndividual) return {};
  // The first image of the state's list that exists and can be read.
  const int order[3][3] = {{0, -1, -1}, {1, 2, 0}, {2, 0, -1}};
  // Up tries only the up picture; down tries down, then over, then up; hot tries over, then up. A
  // down button with no down picture but an over picture shows the over one.
  const int* candidates = order[state == kBtnDown ? 1 : state == kBtnHot ? 2 : 0];
  for (int i = 0; i < 3; ++i) {
    const int slot = candidates[i];
    if (slot < 0) break;
    if (images_[size_t(slot)].empty()) continue;
    const ButtonImage& image = Keyed(slot, images_[size_t(slot)], trans_colors_[size_t(slot)]);
    if (image.picture.isNull()) continue;
    // The other states' pictures are read now so that changes are instant.
    if (state == kBtnUp)
      for (int other : {1, 2})
        if (!images_[size_t(other)].empty())
          Keyed(other, images_[size_t(other)], trans_colors_[size_t(other)]);
    return image;
  }
  return {};
}

std::string TFolioPushBtn::FileName() const {
  if (image_style_ == fobsLibrary) return lib_image_;
  if (image_style_ == fobsIndividual) return images_[0];
  return {};
}

bool TFolioPushBtn::SetFileName(const std::string& name) {
  // A name goes to the slot FileName reads for the current style; with no image style it is
  // dropped.
  if (image_style_ == fobsLibrary) SetLibImage(name);
  else if (image_style_ == fobsIndividual) SetUpImage(name);
  return true;
}

// ---- check box and radio button ------------------------------------------------

TFolioCheckBox::TFolioCheckBox(const ObjectDesc& desc, QWidget* parent)
    : TFolioButton(desc, parent) {
  SetButtonStyle(bsToggle);
  // Check boxes default to left alignment unless the description gives one.
  if (!desc.Find(KW_ALIGN)) SetAlignment(1);
  SetFixedTransparency(true);
}

void TFolioCheckBox::Click() {
  // Click runs after the release has set state_, so the variable follows the new state: down
  // writes "Checked", up writes the empty string.
  if (!VarName().empty()) SetVariable(VarName(), state_ == kBtnDown ? "Checked" : "");
  TFolioButton::Click();
}

std::string TFolioCheckBox::BoundValue() const { return "Checked"; }

int TFolioCheckBox::StateForValue(const std::string& value) const {
  // Only the text before the first "+" goes to IsTrueWord.
  return IsTrueWord(BeforePlus(value)) ? kBtnDown : kBtnUp;
}

TFolioRadioBtn::TFolioRadioBtn(const ObjectDesc& desc, QWidget* parent)
    : TFolioButton(desc, parent) {
  SetButtonStyle(bsRadio);
  if (!desc.Find(KW_ALIGN)) SetAlignment(1);
  SetFixedTransparency(true);
}

void TFolioRadioBtn::Click() {
  // A release always leaves a radio down. Other radios on the same variable go up through
  // OnVarChanged, because their captions no longer match.
  if (state_ == kBtnDown && !VarName().empty()) SetVariable(VarName(), Caption());
  TFolioButton::Click();
}

std::string TFolioRadioBtn::BoundValue() const { return Caption(); }

int TFolioRadioBtn::StateForValue(const std::string& value) const {
  return SameText(value, Caption()) ? kBtnDown : kBtnUp;
}

// ---- kinds ----------------------------------------------------------------------

namespace {

// Each row pairs a kind with its factory and click keyword. Only the push button has a right-click
// keyword, and all three set hot_key to kClick.
constexpr ObjectKindRow kButtonKinds[] = {
    {.kind = ObjectKind::kPushButton,
     .create = CreatePlaced<TFolioPushBtn>,
     .click_keyword = KW_OBJACTION,
     .right_click_keyword = KW_OBJRACTION,
     .hot_key = HotKeyAction::kClick},
    {.kind = ObjectKind::kCheckBox,
     .create = CreatePlaced<TFolioCheckBox>,
     .click_keyword = KW_OBJACTION,
     .hot_key = HotKeyAction::kClick},
    {.kind = ObjectKind::kRadioButton,
     .create = CreatePlaced<TFolioRadioBtn>,
     .click_keyword = KW_OBJACTION,
     .hot_key = HotKeyAction::kClick},
};

}  // namespace

std::span<const ObjectKindRow> ButtonKindRows() { return kButtonKinds; }

}  // namespace folio
