// The runtime's message dialog and its input and password forms, in a simple
// form. Each goes through the installed dialog backend (dialog_backend.h):
// the real Qt dialogs unless whoever runs the player installed another.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace folio {

// Title, prompt ("|" is a line break), buttons ("|"-separated, at most 50),
// picture file. Returns the 1-based button, 0 when closed without a choice.
int RunMessageDialog(QWidget* parent, const std::string& title, const std::string& prompt,
                     const std::string& buttons, const std::string& picture = {});

// An input ("input") or password ("password") form with OK and Cancel. True
// and *text after OK; false after Cancel.
bool RunInputDialog(QWidget* parent, const char* kind, const std::string& title,
                    const std::string& prompt, const std::string& initial,
                    const std::string& cancel_caption, const std::string& ok_caption,
                    std::string* text);

// The texts of the password dialog (the language strings L_PWORD..., L_OK,
// L_CANCEL) and the picture of its error box (ALERTBOXIMAGE=).
struct PasswordTexts {
  std::string title, message, prompt, error, ok, cancel, error_picture;
};

// The password check, one attempt: 6 when the entered text equals
// `password` without regard to case, 2 after Cancel, 7 after a wrong
// password (once the error box was shown).
int AskPassword(QWidget* parent, const PasswordTexts& texts, const std::string& password);

// Splits a "|"-separated button list (empty: no buttons, at most 50).
std::vector<std::string> SplitButtons(std::string_view buttons);

}  // namespace folio
