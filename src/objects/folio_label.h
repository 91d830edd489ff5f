// The label of the runtime's dialog boxes (their prompts): a standard label
// that always fills its background with its colour first, and that draws
// its text twice when disabled, in the highlight colour one pixel right and
// down, then in the shadow colour in place.
#pragma once

#include <QLabel>

namespace folio {

class TFolioLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TFolioLabel(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace folio
