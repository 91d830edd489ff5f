// What makes one run of the player scriptable, owned by the run: the trace,
// the queued dialog answers, the observer that writes the trace and the
// dialog backend that answers from the queue. The backend is installed for
// the object's lifetime.
#pragma once

#include "dialogs/dialog_backend.h"
#include "startup/app/automation.h"
#include "startup/app/scripted_dialogs.h"
#include "startup/app/scripted_popups.h"
#include "startup/app/trace_observer.h"

namespace folio {

class AutomationRun {
 public:
  // `automatic`: dialogs answer by themselves and never wait.
  explicit AutomationRun(bool automatic)
      : dialogs_(real_dialogs_, answers_, observer_, automatic),
        previous_dialogs_(InstallDialogBackend(&dialogs_)) {}
  ~AutomationRun() { InstallDialogBackend(previous_dialogs_); }
  AutomationRun(const AutomationRun&) = delete;
  AutomationRun& operator=(const AutomationRun&) = delete;

  TraceWriter& Trace() { return trace_; }
  DialogAnswers& Answers() { return answers_; }
  PlayerObserver& Observer() { return observer_; }
  ScriptedPopups& Popups() { return popups_; }

  // Writes the exit event, closes the trace and returns `code`.
  int Finish(int code) {
    trace_.Exit(code);
    trace_.Close();
    return code;
  }

 private:
  TraceWriter trace_;
  DialogAnswers answers_;
  TraceObserver observer_{trace_};
  QtDialogBackend real_dialogs_;
  ScriptedDialogs dialogs_;
  DialogBackend* previous_dialogs_;
  ScriptedPopups popups_{answers_};
};

}  // namespace folio
