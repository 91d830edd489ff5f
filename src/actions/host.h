// The narrow interface through which the action interpreter reaches the
// player: the event loop, waiting, dialogs, settings of the publication, and
// the debugger. The Qt player, the console runner and tests each provide one.
// Every call happens on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace folio {

class CommandContext;

// What the debugger bridge needs from the interpreter's run loop. Absent
// (nullptr from ActionHost::Debugger) when no debugger is active.
class DebuggerHooks {
 public:
  virtual ~DebuggerHooks() = default;
  // A run with run number 1 begins.
  virtual void NewTopLevelRun() {}
  virtual void ActionStarts(int run_number, const std::string& action_name, int object_type,
                            int source_kind) {
    (void)run_number, (void)action_name, (void)object_type, (void)source_kind;
  }
  // kind: 0 skipped, 1 runs, 3 comment or label.
  virtual void Line(int run_number, int line_number, int kind) {
    (void)run_number, (void)line_number, (void)kind;
  }
  virtual void LineComplete(int run_number, int line_number) { (void)run_number, (void)line_number; }
  // An error (breakpoint=false) or a breakpoint. Answer: 1 stop this run,
  // 3 stop everything, anything else continue.
  virtual int Report(const std::string& action_text, const std::string& message,
                     const std::string& action_name, bool breakpoint, int line_number,
                     int source_kind) {
    (void)action_text, (void)message, (void)action_name, (void)breakpoint, (void)line_number,
        (void)source_kind;
    return 0;
  }
};

class ActionHost {
 public:
  virtual ~ActionHost() = default;

  // --- Event loop --------------------------------------------------------
  // Yield step with the suspension counter at 0: process pending messages,
  // then one more message or one idle cycle, without waiting. Posted actions
  // run to their end inside this call.
  virtual void ProcessMessages() {}
  // Yield step while suspended: true when an Escape key-down for the main
  // window is pending (then the interpreter calls ProcessMessages).
  virtual bool EscapePending() { return false; }
  // Suspend "False" bringing the counter to 0: forget pending mouse, key and
  // command input.
  virtual void DiscardPendingInput() {}
  // Called before every line (including the first). Hosts use it to restart
  // the inactivity timer or to bound runaway scripts (by calling
  // SetGeneralAbort). Cheap: keep it small.
  virtual void BeforeLine() {}

  // --- Waiting (Delay) ---------------------------------------------------
  // Waits `ms` milliseconds (ms > 0) while handling messages as the
  // suspension state allows; returns early when `stop()` becomes true.
  virtual void Wait(int ms, bool suspended, const std::function<bool()>& stop);
  // Waits `ms` milliseconds without handling any message (negative Delay).
  virtual void BusyWait(int ms, const std::function<bool()>& stop);

  // --- Dialogs -----------------------------------------------------------
  // The message dialog: title, prompt ("|" is a line break), buttons
  // ("|"-separated, 0 to 50), picture file. Returns the 1-based button
  // number, 0 when cancelled.
  virtual int MessageDialog(const std::string& title, const std::string& prompt,
                            const std::string& buttons, const std::string& picture) {
    (void)title, (void)prompt, (void)buttons, (void)picture;
    return 0;
  }
  // The input dialog. Returns true and sets *text after OK; false after Cancel.
  virtual bool InputDialog(const std::string& title, const std::string& prompt,
                           const std::string& initial, const std::string& cancel_caption,
                           const std::string& ok_caption, std::string* text) {
    (void)title, (void)prompt, (void)cancel_caption, (void)ok_caption;
    *text = initial;
    return false;
  }
  // The common error report: a message dialog titled with the application
  // title, shown whatever ShowErrors says.
  virtual void ErrorReport(const std::string& text) { (void)text; }

  // --- Publication settings ----------------------------------------------
  // Language string L_OK, L_ERRORTITLE... (empty when the publication has none).
  virtual std::string LanguageString(std::string_view key) {
    (void)key;
    return {};
  }
  // ALERTBOXIMAGE=, MSGBOXIMAGE=, EXITBOXIMAGE= by key.
  virtual std::string DialogPicture(std::string_view key) {
    (void)key;
    return {};
  }
  // ALLOWESC= true, or the player runs as a screen saver.
  virtual bool EscapeAllowed() { return false; }

  // --- Commands without a handler ----------------------------------------
  // A built-in command whose identifier has no registered handler, with its
  // parameters prepared. The default does nothing (the command is a no-op);
  // hosts may print or report it.
  virtual void UnhandledCommand(CommandContext& ctx) { (void)ctx; }

  // --- Debugger ----------------------------------------------------------
  virtual DebuggerHooks* Debugger() { return nullptr; }
  // The debugger asked to stop everything: close the main window (not in a
  // shutdown action).
  virtual void CloseMainWindow() {}
  // Pause (false) or resume (true) notification 1225 around a debugger report.
  virtual void PauseNotification(bool resume) { (void)resume; }
};

// The installed runtime's host (Runtime::Current().Host()); never null (a
// do-nothing host by default).
ActionHost& Host();
// Installs a host in the installed runtime (nullptr restores the default).
// Returns the previous one.
ActionHost* SetHost(ActionHost* host);

}  // namespace folio
