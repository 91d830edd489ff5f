#include "startup/app/scripted_dialogs.h"

namespace folio {

int ScriptedDialogs::Message(QWidget* parent, const MessageDialogRequest& dialog) {
  const int count = static_cast<int>(dialog.buttons.size());
  int answer = automatic_ ? answers_.TakeButton().value_or(count > 0 ? 1 : 0)
                          : real_.Message(parent, dialog);
  if (answer < 0 || answer > count) answer = 0;
  observer_.DialogAnswered("message", dialog.title, dialog.text, dialog.buttons, answer);
  return answer;
}

bool ScriptedDialogs::Input(QWidget* parent, const InputDialogRequest& dialog, std::string* text) {
  bool ok = true;
  if (!automatic_) {
    ok = real_.Input(parent, dialog, text);
  } else if (std::optional<DialogAnswer> a = answers_.TakeAny(); a && a->is_text) {
    *text = a->text;
  } else {
    // A button answer: 1 is OK with the initial text, any other Cancel.
    // Without an answer a password is cancelled (no password is guessed).
    ok = a ? a->button == 1 : dialog.kind != InputDialogKind::kPassword;
    *text = dialog.initial;
  }
  // The entered text stays out of the report (it may be a password).
  observer_.DialogAnswered(InputDialogKindName(dialog.kind), dialog.title, dialog.text,
                           {dialog.ok_caption, dialog.cancel_caption}, ok ? 1 : 0);
  return ok;
}

}  // namespace folio

namespace folio {

bool ScriptedDialogs::Choose(QWidget* parent, const ChooserRequest& chooser, std::string* paths) {
  bool ok = true;
  if (!automatic_) {
    ok = real_.Choose(parent, chooser, paths);
  } else if (std::optional<DialogAnswer> a = answers_.TakeAny(); a && a->is_text) {
    *paths = a->text;  // the chosen path, as a Windows path
  } else {
    ok = !a || a->button == 1;
    *paths = chooser.Initial();
  }
  observer_.DialogAnswered(ChooserKindName(chooser.kind), chooser.title, ok ? *paths : std::string(),
                           {}, ok ? 1 : 0);
  return ok;
}

}  // namespace folio
