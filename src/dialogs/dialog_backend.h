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
  std::string prompt;  // password: the label beside the field (`text` is the message above)
};

// A file or folder chooser. Paths are Windows paths (the publication's); the
// real backend turns them into the machine's and back.
enum class ChooserKind { kOpen, kSave, kFolder };

// The trace name of a kind: "fileopen", "filesave" or "folder".
const char* ChooserKindName(ChooserKind kind);

struct ChooserRequest {
  ChooserKind kind = ChooserKind::kOpen;
  std::string title;
  std::string filter;   // "description|*.a;*.b|..." as publications write it
  std::string folder;   // the folder it opens in
  std::string file;     // the file name it starts with
  bool multiple = false;  // several files ("MULTIPLE"): joined by ";"
  // What an automatic answer takes: the path the chooser starts with.
  std::string Initial() const;
};

// Texts are code-page bytes.
class DialogBackend {
 public:
  virtual ~DialogBackend() = default;
  // The 1-based button, 0 when closed without a choice.
  virtual int Message(QWidget* parent, const MessageDialogRequest& dialog) = 0;
  // True and *text after OK; false after Cancel.
  virtual bool Input(QWidget* parent, const InputDialogRequest& dialog, std::string* text) = 0;
  // True and the chosen path(s) after OK; false after Cancel.
  virtual bool Choose(QWidget* parent, const ChooserRequest& chooser, std::string* paths) = 0;
};

// The real dialogs: modal Qt dialogs that wait for the user.
class QtDialogBackend final : public DialogBackend {
 public:
  int Message(QWidget* parent, const MessageDialogRequest& dialog) override;
  bool Input(QWidget* parent, const InputDialogRequest& dialog, std::string* text) override;
  bool Choose(QWidget* parent, const ChooserRequest& chooser, std::string* paths) override;
};

// The backend the runtime's dialogs (dialogs/dialogs.h) go through; null
// restores the real one. Returns the one installed before. The caller keeps
// ownership and installs for the length of a run.
//
// One installation point per process: the dialogs are reached as free
// functions from the interpreter's host, the main window's start and close
// steps, and the start-up errors reported before any window exists.
DialogBackend* InstallDialogBackend(DialogBackend* backend);

}  // namespace folio
