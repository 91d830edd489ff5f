// Buttons: the push button, the check box and the radio button, on the
// shared TFolioButton (state machine, mouse and keyboard, caption, hot key,
// binding to a variable). Drawing is in button_paint.cpp.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>

#include <QImage>

#include "objects/button_images.h"
#include "objects/button_logic.h"
#include "objects/folio_obj.h"

class QKeyEvent;
class QFocusEvent;

namespace folio {

struct ObjectKindRow;

class TFolioButton : public TFolioObj {
  Q_OBJECT

 public:
  TFolioButton(const ObjectDesc& desc, QWidget* parent);

  // ---- properties ----
  bool StandAlone() const { return stand_alone_; }
  // A button that belongs to another object: its click goes to `handler`.
  void SetStandAlone(bool stand_alone, std::function<void(TFolioButton*)> handler = {});
  int Alignment() const { return alignment_; }
  void SetAlignment(int alignment);
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool auto_size);
  int InitialState() const { return initial_state_; }
  int ButtonStyle() const { return button_style_; }
  int HotKey() const { return hot_key_; }
  // Bracketed, as the publication gives it ("[Choice]"); empty for none.
  const std::string& VarName() const { return var_name_; }
  bool UseXPTheme() const { return use_xp_theme_; }
  void SetUseXPTheme(bool themed);
  // Themed drawing is on: the setting, with the player's styles (always
  // active here).
  bool Themed() const { return use_xp_theme_; }

  // The visual state: 0 up, 1 down or checked, 2 hot or pressed.
  int State() const { return state_; }
  // Sets the state and repaints at once when it changed.
  void SetState(int state);
  bool Pressed() const { return pressed_; }

  std::string ClickAction() const override;
  std::string EnterAction() const override;
  std::string ExitAction() const override;

  // A click: a stand-alone button calls its owner's handler, any other runs
  // its click action (queued).
  virtual void Click();
  // Applies the auto size (when on) from the caption and the font.
  void ApplyAutoSize();

  // ---- object commands ----
  std::string Info(ObjectInfo which) const override;
  bool SetCaptionText(const std::string& text) override;
  // Find: the caption, as drawn (the hit has no place in a text).
  bool FindText(const std::string& upper, int after, int* pos, int* len) override;

  // ---- notifications ----
  void OnInitialize() override;
  void OnVarChanged(const std::string& bracketed_name, const std::string& value) override;
  void OnMoved() override;

  // The button takes the focus by Tab: with the marquee on, while it lies
  // in the visible part of its page.
  void UpdateTabStop();
  // The rectangle the focus marquee is drawn on (set at each paint).
  QRect FocusRect() const { return focus_rect_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void PointerEntered() override;
  void PointerLeft() override;
  void FontChanged() override { ApplyAutoSize(); }

  // Whether the pointer state changes the look (themed glyphs and images).
  virtual bool HasHotLook() const { return false; }
  // The variable's value for the state (check box "Checked", radio button
  // its caption), written at initialisation.
  virtual std::string BoundValue() const { return {}; }
  // The state the variable's new value asks for.
  virtual int StateForValue(const std::string& value) const {
    (void)value;
    return state_;
  }
  void SetButtonStyle(int style) { button_style_ = style; }
  void SetFocusRect(const QRect& r) { focus_rect_ = r; }
  bool ShowMarquee() const;
  // The caption as drawn (variables substituted, "&" markers resolved) and
  // the index of its underlined letter.
  std::string DisplayCaption(int* underline = nullptr) const;

  int state_ = kBtnUp;

 private:
  void PressLeft(const QPoint& pos);
  void ReleaseLeft(const QPoint& pos);

  bool stand_alone_ = false;
  std::function<void(TFolioButton*)> click_handler_;
  int alignment_ = 2;
  bool auto_size_ = false;
  int initial_state_ = fobsUp;
  int button_style_ = bsStandard;
  int hot_key_ = 0;
  std::string var_name_;
  bool use_xp_theme_ = true;
  bool pressed_ = false;
  int saved_state_ = kBtnUp;
  QRect focus_rect_;
  bool writing_variable_ = false;
};

class TFolioPushBtn : public TFolioButton {
  Q_OBJECT

 public:
  TFolioPushBtn(const ObjectDesc& desc, QWidget* parent);

  std::string RClickAction() const override;
  int ImageStyle() const { return image_style_; }
  void SetImageStyle(int style);
  const std::string& LibImage() const { return lib_image_; }
  void SetLibImage(const std::string& name);
  const std::string& UpImage() const { return images_[0]; }
  const std::string& DownImage() const { return images_[1]; }
  const std::string& OverImage() const { return images_[2]; }
  void SetUpImage(const std::string& name);
  bool OverlayText() const { return overlay_text_; }
  bool DepressEffect() const { return depress_effect_; }
  int BevelWidth() const { return bevel_width_; }
  void SetBevelWidth(int width);
  // The transparent colours of the up, down and over images.
  int32_t TransparentColor(int image) const { return trans_colors_[size_t(image)]; }

  bool IsTransparent() const override;
  std::string FileName() const override;
  bool SetFileName(const std::string& name) override;

  void PaintObject(QPainter& painter, double scale) override;

 protected:
  void FillChanged() override { UpdateStyle(); }
  bool HasHotLook() const override;

 private:
  // ButtonStyle follows the transparency.
  void UpdateStyle();
  // The picture of the image style for a state, its transparent pixels
  // cleared (null when there is none or it cannot be read).
  ButtonImage ImageForState(int state) const;
  // Reads and keys a picture once: slot 0..2 the up, down and over images,
  // 3 the library picture.
  const ButtonImage& Keyed(int slot, const std::string& name, int32_t color) const;
  bool HasImage() const;

  struct KeyedSlot {
    std::string name;
    int32_t color = 0;
    qint64 source_key = 0;
    ButtonImage image;
  };
  mutable std::array<KeyedSlot, 4> keyed_;

  int image_style_ = fobsNone;
  std::string lib_image_;
  std::array<std::string, 3> images_;  // up, down, over
  std::array<int32_t, 3> trans_colors_{};
  bool overlay_text_ = false;
  bool depress_effect_ = true;
  int bevel_width_ = 2;
};

class TFolioCheckBox : public TFolioButton {
  Q_OBJECT

 public:
  TFolioCheckBox(const ObjectDesc& desc, QWidget* parent);
  void Click() override;
  void PaintObject(QPainter& painter, double scale) override;

 protected:
  bool HasHotLook() const override { return Themed(); }
  std::string BoundValue() const override;
  int StateForValue(const std::string& value) const override;
};

class TFolioRadioBtn : public TFolioButton {
  Q_OBJECT

 public:
  TFolioRadioBtn(const ObjectDesc& desc, QWidget* parent);
  void Click() override;
  void PaintObject(QPainter& painter, double scale) override;

 protected:
  bool HasHotLook() const override { return Themed(); }
  std::string BoundValue() const override;
  int StateForValue(const std::string& value) const override;
};

// The rows of the three button kinds.
std::span<const ObjectKindRow> ButtonKindRows();

}  // namespace folio
