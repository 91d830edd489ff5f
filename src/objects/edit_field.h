// The edit field: a frame (the object, drawing the outline and fill) with
// one child edit control that takes the typing: a line edit, or a text edit
// for several lines. The frame keeps the bound variable in step, runs the
// change action after each change, checks the input mask and accepts text
// and file drops while its page is shown.
#pragma once

#include <optional>
#include <string>

#include <QLineEdit>
#include <QPlainTextEdit>

#include "objects/edit_mask.h"
#include "objects/folio_obj.h"

namespace folio {

// Character case of EDITCASE=.
enum class EditCase { kNormal = 0, kUpper = 1, kLower = 2 };

// No maximum length: a value written into the field is cut here.
inline constexpr int kEditDefaultMaxLength = 60000;

class TFolioEditField;

// The single-line control.
class TSpecialLineEdit : public QLineEdit {
  Q_OBJECT
 public:
  TSpecialLineEdit(TFolioEditField* frame, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  bool event(QEvent* e) override;

 private:
  TFolioEditField* frame_;
};

// The multi-line control.
class TSpecialTextEdit : public QPlainTextEdit {
  Q_OBJECT
 public:
  TSpecialTextEdit(TFolioEditField* frame, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  bool event(QEvent* e) override;

 private:
  TFolioEditField* frame_;
};

class TFolioEditField : public TFolioObj {
  Q_OBJECT

 public:
  TFolioEditField(const ObjectDesc& desc, QWidget* parent);

  // The control that takes the typing (a QLineEdit or a QPlainTextEdit).
  QWidget* Edit() const { return edit_; }
  bool MultiLine() const { return multi_ != nullptr; }
  const std::string& VarName() const { return var_name_; }
  const std::optional<EditMask>& Mask() const { return mask_; }
  bool NumbersOnly() const { return numbers_only_; }
  int MaxLength() const { return max_length_; }

  // The text as the field stands for it (code-page bytes, CR LF line
  // breaks; a masked field's value).
  std::string Text() const;
  // Replaces the text as the reader's change would (the change
  // notification follows).
  void SetText(const std::string& text);
  std::string SelectedText() const;
  // Selection start + selection length + 1.
  int CursorPosition() const;
  // Whether the text passes the mask (true without one).
  bool PassesMask() const;

  std::string Info(ObjectInfo which) const override;
  bool SetCaptionText(const std::string& text) override;
  bool FindText(const std::string& upper, int after, int* pos, int* len) override;
  // Selects the hit and keeps it shown.
  void ShowFindHit(int pos, int len) override;
  std::vector<std::string> FindActions() const override;
  QWidget* HandleWidget() override { return edit_; }
  QWidget* FocusWidget() override { return edit_; }
  void KindCommand(int id, const std::string& p2, const std::string& p3, Runtime& rt) override;
  void SetEnabledState(bool enabled) override;

  void OnInitialize() override;
  void OnVarChanged(const std::string& bracketed_name, const std::string& value) override;
  void OnPageEnter() override;
  void OnPageExit() override;
  void OnMoved() override;

  // ---- from the child control ----
  void EditChanged();
  // The control took the focus: what Escape restores is the text now.
  void EditFocused();
  void EditEntered();
  void EditLeft();
  // Escape: restores the text when the masked text was changed and fails
  // the mask; true when the key was used that way (otherwise it is
  // swallowed all the same).
  bool EscapePressed();
  // The focus left the control: a masked text that fails its mask sets
  // [LastError] (message 320) and keeps the text.
  void CheckMaskOnExit();
  // Paste into a numbers-only field: a whole number replaces the selection;
  // anything else beeps and inserts nothing.
  void PasteNumber();
  // Drops: text at `position` (a character index), or file names
  // replacing the text.
  void DropText(const QString& text, int position);
  void DropFiles(const QStringList& paths);
  bool AcceptsDrops() const { return drops_; }
  // A masked line's first unfilled input position (its length when full):
  // the caret goes no further.
  int FirstBlank() const;
  // Applies the character case to text being typed.
  QString Cased(const QString& text) const;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void LineChanged() override { LayOutEdit(); }
  void FillChanged() override;
  void FontChanged() override;

 private:
  void LayOutEdit();
  void ApplyColors();
  void SetTextFromVariable(const std::string& value);
  QString EditText() const;

  void SetEditText(const QString& text);

  QWidget* edit_ = nullptr;
  TSpecialLineEdit* line_ = nullptr;
  TSpecialTextEdit* multi_ = nullptr;
  std::string var_name_;
  std::optional<EditMask> mask_;
  EditCase case_ = EditCase::kNormal;
  bool numbers_only_ = false;
  int max_length_ = 0;  // 0: none
  bool setting_from_variable_ = false;
  bool drops_ = false;
  QString text_at_focus_;  // what Escape restores
};

}  // namespace folio
