// The pop-ups of an automated run: a menu takes the next queued "answer N"
// (0: Esc), and once the events script has ended a pop-up that would wait
// for input closes as cancelled, so a run never hangs.
#pragma once

#include <functional>

#include "popups/popup_stage.h"
#include "startup/app/automation.h"

namespace folio {

class ScriptedPopups final : public PopupScript {
 public:
  explicit ScriptedPopups(DialogAnswers& answers) : answers_(answers) {}

  std::optional<int> TakeMenuAnswer() override { return answers_.TakeButton(); }
  bool InputEnded() const override { return ended_; }
  void EndInput() { ended_ = true; }
  void WaitingForInput() override {
    if (on_wait) on_wait();
  }
  // Called as a pop-up starts to wait (the events player goes on).
  std::function<void()> on_wait;

 private:
  DialogAnswers& answers_;
  bool ended_ = false;
};

}  // namespace folio
