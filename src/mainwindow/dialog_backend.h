// The runtime's dialogs as a replaceable backend: the real one shows Qt
// dialogs; whoever runs the player may install another (the automation layer
// wraps the real one to answer from a script and record each dialog).
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace folio {

// A message dialog ready to show: prompt lines already broken, buttons split.
struct MessageDialogRequest {
  std::string title;
  std::string text;
  std::vector<std::string> buttons;
  std::string picture;  // file name, or empty
};

enum class InputDialogKind { kInput, kPassword };

// The trace name of a kind: "input" or "password".
const char* InputDialogKindName(InputDialogKind kind);

// An input or password form with OK and Cancel. Empty captions stand for the
// backend's own "OK" and "Cancel".
struct InputDialogRequest {
  InputDialogKind kind = InputDialogKind::kInput;
  std::string title;
  std::string text;
  std::string initial;
  std::string ok_caption;
  std::string cancel_caption;
};

// Texts are code-page bytes.
class DialogBackend {
 public:
  virtual ~DialogBackend() = default;
  // The 1-based button, 0 when closed without a choice.
  virtual int Message(QWidget* parent, const MessageDialogRequest& dialog) = 0;
  // True and *text after OK; false after Cancel.
  virtual bool Input(QWidget* parent, const InputDialogRequest& dialog, std::string* text) = 0;
};

// The real dialogs: modal Qt dialogs that wait for the user.
class QtDialogBackend final : public DialogBackend {
 public:
  int Message(QWidget* parent, const MessageDialogRequest& dialog) override;
  bool Input(QWidget* parent, const InputDialogRequest& dialog, std::string* text) override;
};

// The backend the runtime's dialogs (mainwindow/dialogs.h) go through; null
// restores the real one. Returns the one installed before. The caller keeps
// ownership and installs for the length of a run.
//
// One installation point per process: the dialogs are reached as free
// functions from the interpreter's host, the main window's start and close
// steps, and the start-up errors reported before any window exists.
DialogBackend* InstallDialogBackend(DialogBackend* backend);

}  // namespace folio
