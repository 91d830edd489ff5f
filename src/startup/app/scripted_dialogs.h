// The dialogs of a run under automation: a backend wrapped around the real
// one. In an automatic run (--headless or --events) a dialog takes the next
// queued answer ("answer N", "answer-text TEXT"), or, when none is queued,
// button 1 (0 without buttons), OK with its initial text for an input or a
// chooser, Cancel for a password, and never waits; otherwise the real backend asks the user. Either
// way the dialog and its answer are reported to the observer.
#pragma once

#include "dialogs/dialog_backend.h"
#include "mainwindow/player_observer.h"
#include "startup/app/automation.h"

namespace folio {

class ScriptedDialogs final : public DialogBackend {
 public:
  ScriptedDialogs(DialogBackend& real, DialogAnswers& answers, PlayerObserver& observer,
                  bool automatic)
      : real_(real), answers_(answers), observer_(observer), automatic_(automatic) {}

  int Message(QWidget* parent, const MessageDialogRequest& dialog) override;
  bool Input(QWidget* parent, const InputDialogRequest& dialog, std::string* text) override;
  bool Choose(QWidget* parent, const ChooserRequest& chooser, std::string* paths) override;

 private:
  DialogBackend& real_;
  DialogAnswers& answers_;
  PlayerObserver& observer_;
  const bool automatic_;
};

}  // namespace folio
