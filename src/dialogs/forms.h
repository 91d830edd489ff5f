// The player's own dialog forms, laid out as the publication's dialogs
// expect (the dialog font, "|" line breaks, captions from the language
// strings): the message dialog, the input dialog and the password dialog.
#pragma once

#include <string>
#include <vector>

#include <QDialog>

#include "dialogs/dialog_backend.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace folio {

// Restores a minimised player, centres the form on the screen and keeps the
// pointer visible while it is up.
class PlayerDialog : public QDialog {
  Q_OBJECT
 public:
  explicit PlayerDialog(QWidget* parent);
  ~PlayerDialog() override;
  // Modal; the result code.
  int Run();
};

class TQueryForm : public PlayerDialog {
  Q_OBJECT
 public:
  TQueryForm(QWidget* parent, const MessageDialogRequest& request);
  // The 1-based button pressed, 0 for Esc or the close box.
  int Answer();
  const std::vector<QPushButton*>& Buttons() const { return buttons_; }
  QLabel* Prompt() const { return prompt_; }
  QWidget* ImagePanel() const { return panel_; }

 private:
  QLabel* prompt_;
  QWidget* panel_;
  std::vector<QPushButton*> buttons_;
};

class TInputBoxForm : public PlayerDialog {
  Q_OBJECT
 public:
  TInputBoxForm(QWidget* parent, const InputDialogRequest& request);
  QLineEdit* EditBox() const { return edit_; }
  QPushButton* OkButton() const { return ok_; }

 private:
  QLineEdit* edit_;
  QPushButton* ok_;
};

class TPasswordEntryForm : public PlayerDialog {
  Q_OBJECT
 public:
  TPasswordEntryForm(QWidget* parent, const InputDialogRequest& request);
  QLineEdit* Password() const { return edit_; }
  QPushButton* OkButton() const { return ok_; }

 private:
  QLineEdit* edit_;
  QPushButton* ok_;
};

}  // namespace folio
