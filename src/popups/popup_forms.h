// The three pop-ups that show something until a click or a key: the speech
// balloon with its stem, the yellow note and the picture. Each draws itself
// in one go from an off-screen picture. Texts are code-page bytes; "|" is a
// line break.
#pragma once

#include <string>

#include <QFont>
#include <QImage>
#include <QRegion>

#include "popups/popup_form.h"
#include "popups/popup_layout.h"

namespace folio {

// The text of a pop-up as shown: "|" becomes a line break.
QString PopupText(const std::string& text);

class TPopUpBalloonForm : public TPopUpPalette {
  Q_OBJECT

 public:
  // Sized for `text` in the dialog font, at most `max_text_width` wide
  // (a longer text wraps).
  TPopUpBalloonForm(PopupStage* stage, QWidget* owner, const std::string& text,
                    int max_text_width);

  // The one-line size of the text (the measuring label's).
  QSize TextSize() const { return text_size_; }
  // Takes the placement's size, stem side and offset.
  void Apply(const BalloonPlacement& placement);
  StemSide Stem() const { return stem_; }
  int StemOffset() const { return stem_offset_; }

  // The balloon on `background` (what lies under it), as it is drawn.
  QImage Render(const QImage& background) const;

 protected:
  void Placed() override;
  void paintEvent(QPaintEvent* e) override;

 private:
  QString text_;
  QSize text_size_;
  StemSide stem_ = StemSide::kBottom;
  int stem_offset_ = 0;
  BalloonMetrics metrics_;
  QColor background_color_{255, 251, 240};  // cream
  QImage under_;
};

class TPopUpStickyNoteForm : public TPopUpPalette {
  Q_OBJECT

 public:
  // Sized for `text` in the dialog font on a screen `screen_width` wide.
  TPopUpStickyNoteForm(PopupStage* stage, QWidget* owner, const std::string& text,
                       int screen_width);
  const NoteSize& Size() const { return size_; }
  QImage Render() const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QString text_;
  NoteSize size_;
  NoteMetrics metrics_;
};

class TPopUpImageForm : public TPopUpPalette {
  Q_OBJECT

 public:
  // `picture` at its natural size; `effect` a transition effect name
  // ("Transparent": the picture's transparent colour shows what lies under it).
  TPopUpImageForm(PopupStage* stage, QWidget* owner, const std::string& file, QSize size,
                  std::string effect, std::string speed);
  ~TPopUpImageForm() override;
  // The picture as it ends up on the screen.
  QImage Render() const;

 protected:
  void Placed() override;
  void Shown() override;
  void paintEvent(QPaintEvent* e) override;

 private:
  std::string file_;
  std::string effect_;
  std::string speed_;
  QImage under_;
  QImage picture_;
  QRegion transparent_;  // the picture's own pixels (Transparent)
  bool has_region_ = false;
};

}  // namespace folio
