// The Find dialog: modeless, on top, kept (hidden) between uses with its
// search state; Find shows it, FindFirst starts a search without showing
// it, FindNext goes on when it exists.
#pragma once

#include <memory>
#include <string>

#include <QDialog>
#include <QPointer>

#include "dialogs/find_search.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace folio {

class ActionHost;
class Runtime;
class TFOPageList;

class TFindForm : public QDialog {
  Q_OBJECT
 public:
  // Captions from the language strings of `host`.
  TFindForm(QWidget* owner, ActionHost& host);

  // Find: the scope, then the dialog shown.
  void Open(TFOPageList* pages, const std::string& scope);
  // FindFirst: the text and a new search, the dialog left as it is.
  void FindFirst(TFOPageList* pages, const std::string& text, const std::string& scope);
  // FindNext: the search goes on.
  void FindNext();
  QLineEdit* SearchEdit() const { return edit_; }
  QPushButton* FindButton() const { return find_; }
  QPushButton* NextButton() const { return next_; }
  const FindSearch& Search() const { return search_; }

 private:
  void Step();
  void UpdateButtons();
  // Moves the dialog off a hit it covers (screen coordinates).
  void KeepClearOf(const QRect& hit);

  ActionHost& host_;
  QPointer<TFOPageList> pages_;
  FindSearch search_;
  QLabel* prompt_;
  QLineEdit* edit_;
  QPushButton* find_;
  QPushButton* next_;
  QPushButton* close_;
};

// The Find, FindFirst and FindNext commands of `rt`: one dialog for the run,
// made on first use with `owner` as its window.
void InstallFindCommands(Runtime& rt, QWidget* owner);
// Closes and drops the dialog (the main window closes; CloseWindow "FIND").
void CloseFindDialog(Runtime& rt);

}  // namespace folio
