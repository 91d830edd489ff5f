// TPopUpMenuForm: a one-level menu of text items in a bordered panel. The
// pointer selects the item under it; a click or Enter chooses; Up, Down,
// Home and End move over the separators; an "&" key chooses its item after a
// short pause; a key with no item beeps. A menu taller than the work area
// scrolls.
#pragma once

#include <string>
#include <vector>

#include <QTimer>

#include "popups/popup_form.h"

class QListWidget;

namespace folio {

class TPopUpMenuForm : public TPopUpPalette {
  Q_OBJECT

 public:
  // `items` as MenuItems gives them; the menu is sized for a work area
  // `work` ("-" items are separators).
  TPopUpMenuForm(PopupStage* stage, QWidget* owner, std::vector<std::string> items,
                 const QRect& work);

  // The chosen item (1-based) after an OK showing; 0 when none.
  int Chosen() const;
  int Selected() const;
  void Select(int index);
  bool Scrolls() const { return scrolls_; }
  QListWidget* List() const { return list_; }
  const std::vector<std::string>& Items() const { return items_; }

 protected:
  bool PassesInput(QWidget* receiver) const override;
  void PopupKey(QKeyEvent* e) override;

 private:
  std::vector<std::string> items_;
  std::vector<bool> separators_;
  QListWidget* list_;
  QTimer accelerator_pause_;
  bool scrolls_ = false;
};

}  // namespace folio
