// The dialog-box commands: AlertBox, MessageBox, InputBox and Exit over the
// host's dialogs; the file, folder and find dialogs come with the player's
// dialog module.
#include "actions/cmd_internal.h"
#include "actions/command_rows.h"
#include "actions/host.h"
#include "actions/runtime.h"

namespace folio {
namespace {

// Shows Param(1) and Param(2) with a single button captioned by the language string L_OK; the
// dialog's result is ignored and no variable is set.
void AlertBox(CommandContext& c) {
  c.host.MessageDialog(c.Param(1), c.Param(2), c.host.LanguageString("L_OK"),
                       c.host.DialogPicture("ALERTBOXIMAGE"));
}

void MessageBox(CommandContext& c) {
  // Param(3) is passed straight through as the button text, and the number MessageDialog returns
  // is stored as decimal text in the variable named by Param(4).
  int b = c.host.MessageDialog(c.Param(1), c.Param(2), c.Param(3),
                               c.host.DialogPicture("MSGBOXIMAGE"));
  c.Vars().SetVariable(c.Param(4), std::to_string(b));
}

void InputBox(CommandContext& c) {
  std::string text;
  // The variable named by Param(3) supplies the starting text. InputDialog's return value is not
  // checked, so that variable is always overwritten with whatever is left in text.
  c.host.InputDialog(c.Param(1), c.Param(2), c.Vars().GetVariable(c.Param(3)),
                     c.host.LanguageString("L_CANCEL"), c.host.LanguageString("L_OK"), &text);
  c.Vars().SetVariable(c.Param(3), text);
}

void Exit(CommandContext& c) {
  // With both texts empty the window closes at once, without asking.
  bool close = c.Param(1).empty() && c.Param(2).empty();
  // Otherwise a two-button Yes|No dialog is shown, and the window closes only when MessageDialog
  // returns 1.
  if (!close)
    close = c.host.MessageDialog(c.Param(1), c.Param(2),
                                 c.host.LanguageString("L_YES") + "|" +
                                     c.host.LanguageString("L_NO"),
                                 c.host.DialogPicture("EXITBOXIMAGE")) == 1;
  if (close) c.host.CloseMainWindow();
}

// In each row the two counts equal the length of the parameter letter string. For example, "tttV"
// has four letters and the counts are 4, 4. Rows given no handler leave that member at its
// default.
constexpr CommandRow kRows[] = {
    {"Exit", cmd::kExit, 2, 2, "tt", 0, Exit},
    {"AlertBox", cmd::kAlertBox, 2, 2, "tt", 0, AlertBox},
    {"MessageBox", cmd::kMessageBox, 4, 4, "tttV", 0, MessageBox},
    {"InputBox", cmd::kInputBox, 3, 3, "ttV", 0, InputBox},
    {"FileOpenBox", cmd::kFileOpenBox, 5, 5, "tTTVT", 0},
    {"FileSaveBox", cmd::kFileSaveBox, 4, 4, "tTTV", 0},
    {"FolderBox", cmd::kFolderBox, 2, 2, "tV", 0},
    {"Find", cmd::kFind, 1, 1, "T", 0},
    {"FindFirst", cmd::kFindFirst, 2, 2, "tT", 0},
    {"FindNext", cmd::kFindNext, 0, 0, "", 0},
};

}  // namespace

CommandRows DialogCommandRows() { return kRows; }

}  // namespace folio
