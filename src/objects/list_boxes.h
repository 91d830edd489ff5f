// List boxes and combo boxes: a frame (the object, drawing the outline) with
// one child control holding the items. Both keep their items as the
// publication wrote them (code-page bytes), bind the selection to a
// variable by text or by number, and answer the item commands.
#pragma once

#include <string>
#include <vector>

#include <QComboBox>
#include <QListWidget>

#include "objects/folio_obj.h"

namespace folio {

class TItemsObject;

// The list and the combo box's drop-down list: no search by typing, items
// drawn with the frame's colours and font.
class TSpecialListBox : public QListWidget {
  Q_OBJECT
 public:
  TSpecialListBox(TItemsObject* frame, QWidget* parent);
  void keyboardSearch(const QString&) override {}

 protected:
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  bool event(QEvent* e) override;

 private:
  TItemsObject* frame_;
};

class TSpecialComboBox : public QComboBox {
  Q_OBJECT
 public:
  TSpecialComboBox(TItemsObject* frame, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  bool event(QEvent* e) override;

 private:
  TItemsObject* frame_;
};

// What list and combo boxes share.
class TItemsObject : public TFolioObj {
  Q_OBJECT

 public:
  TItemsObject(const ObjectDesc& desc, QWidget* parent);

  const std::string& VarName() const { return var_name_; }
  bool ByIndex() const { return by_index_; }
  // The items, in order.
  virtual std::vector<std::string> Items() const = 0;
  virtual std::vector<int> Selected() const = 0;
  virtual bool MultiSelect() const { return false; }

  // The variable from the selection; true when it was written.
  bool WriteVariableFromSelection();
  // The selection from a value of the variable.
  void SelectFromValue(const std::string& value);
  // The items from Txt with its variables substituted.
  void LoadItemsFromTxt();

  std::string Info(ObjectInfo which) const override;
  bool SetCaptionText(const std::string& text) override;
  void KindCommand(int id, const std::string& p2, const std::string& p3, Runtime& rt) override;
  // Find: the first item after the previous hit's item that holds the text.
  bool FindText(const std::string& upper, int after, int* pos, int* len) override;
  // Selects the item (the variable is left alone) and flashes it.
  void ShowFindHit(int pos, int len) override;
  std::vector<std::string> FindActions() const override;
  void OnInitialize() override;
  void OnVarChanged(const std::string& bracketed_name, const std::string& value) override;
  void OnMoved() override;
  void SetEnabledState(bool enabled) override;

  // ---- from the child control ----
  // The reader changed the selection: the variable, then (only when it was
  // written) the change action.
  void SelectionChangedByReader();
  void ControlEntered() { PointerEntered(); }
  void ControlLeft() { PointerLeft(); }

 protected:
  // The child control.
  virtual QWidget* Control() const = 0;
  virtual void SetItems(const std::vector<std::string>& items) = 0;
  virtual void InsertItem(int row, const std::string& text) = 0;
  virtual void RemoveItem(int row) = 0;
  virtual void ChangeItem(int row, const std::string& text) = 0;
  virtual void Select(const std::vector<int>& rows) = 0;  // clears the rest
  // Sorted lists put added items in order.
  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted) { sorted_ = sorted; }
  void AddItem(const std::string& text);
  void SortOnce();
  void ApplyColors();
  void FontChanged() override { ApplyColors(); }
  void FillChanged() override { ApplyColors(); }
  // Only the outline: the control fills the inside.
  void DrawShape(QPainter& painter, const QRect& r, double scale) override;

  // True while the selection is set by the program (no change action).
  bool selecting_ = false;

 private:
  std::string var_name_;
  bool by_index_ = false;
  bool sorted_ = false;
};

class TFolioListBox : public TItemsObject {
  Q_OBJECT

 public:
  TFolioListBox(const ObjectDesc& desc, QWidget* parent);
  QListWidget* ListBox() const { return list_; }
  std::vector<std::string> Items() const override;
  std::vector<int> Selected() const override;
  bool MultiSelect() const override { return multi_; }
  QWidget* HandleWidget() override { return list_; }
  QWidget* FocusWidget() override { return list_; }
  void OnPageShown(bool repainted, const QRect& rect) override;
  void ShowFindHit(int pos, int len) override;

 protected:
  QWidget* Control() const override { return list_; }
  void SetItems(const std::vector<std::string>& items) override;
  void InsertItem(int row, const std::string& text) override;
  void RemoveItem(int row) override;
  void ChangeItem(int row, const std::string& text) override;
  void Select(const std::vector<int>& rows) override;
  void resizeEvent(QResizeEvent* e) override;
  void LineChanged() override;

 private:
  void LayOut();
  TSpecialListBox* list_;
  bool multi_ = false;
};

class TFolioComboBox : public TItemsObject {
  Q_OBJECT

 public:
  TFolioComboBox(const ObjectDesc& desc, QWidget* parent);
  QComboBox* ComboBox() const { return combo_; }
  std::vector<std::string> Items() const override;
  std::vector<int> Selected() const override;
  QWidget* HandleWidget() override { return combo_; }
  QWidget* FocusWidget() override { return combo_; }

 protected:
  QWidget* Control() const override { return combo_; }
  void SetItems(const std::vector<std::string>& items) override;
  void InsertItem(int row, const std::string& text) override;
  void RemoveItem(int row) override;
  void ChangeItem(int row, const std::string& text) override;
  void Select(const std::vector<int>& rows) override;
  void resizeEvent(QResizeEvent* e) override;
  void LineChanged() override { LayOut(); }
  void FontChanged() override;

 private:
  // The object's height follows the combo box's.
  void LayOut();
  TSpecialComboBox* combo_;
};

}  // namespace folio
