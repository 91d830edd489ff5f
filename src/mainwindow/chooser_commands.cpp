/*
 * Registers one handler for the open, save and folder chooser commands. The handler turns the
 * command's parameters into a ChooserRequest, runs the chooser over the work form, and stores the
 * result in the variable the command names. Each command takes that variable name from a different
 * parameter.
 */
#include "mainwindow/chooser_commands.h"

#include "actions/command_registry.h"
#include "actions/command_rows.h"
#include "actions/command_table.h"
#include "actions/runtime.h"
#include "actions/variables.h"
#include "common/codepage.h"
#include "dialogs/dialog_backend.h"
#include "dialogs/file_choosers.h"
#include "mainwindow/work_form.h"

namespace folio {
namespace {

void Chooser(CommandContext& c) {
  QWidget* parent = c.rt.Find<TWorkForm>();
  ChooserRequest r;
  r.title = c.Param(1);
  std::string variable;
  switch (c.Id()) {
    case cmd::kFileOpenBox:
      r.kind = ChooserKind::kOpen;
      r.filter = c.Param(2);
      r.folder = c.Param(3);
      variable = c.Param(4);
      // For example, "multiple" or "MultipleSelect" in the fifth parameter allows several files.
      r.multiple = UpperCase(c.Param(5)).find("MULTIPLE") != std::string::npos;
      break;
    case cmd::kFileSaveBox:
      r.kind = ChooserKind::kSave;
      r.filter = c.Param(2);
      SplitSaveTarget(c.Param(3), &r.folder, &r.file);
      variable = c.Param(4);
      break;
    case cmd::kFolderBox: {
      r.kind = ChooserKind::kFolder;
      variable = c.Param(2);
      // The folder chooser starts from the variable's current value. Trailing slashes are trimmed
      // only while the text is longer than 3 characters, so "C:\Data\\" becomes "C:\Data" and
      // "C:\" stays as it is.
      std::string start = c.Vars().GetVariable(variable);
      while (start.size() > 3 && (start.back() == '\\' || start.back() == '/')) start.pop_back();
      r.folder = start;
      break;
    }
    // Any other id returns without touching a variable.
    default: return;
  }
  std::string chosen;
  RunChooserDialog(parent, r, &chosen);
  // The variable is written whatever RunChooserDialog reports, with `chosen` as that call left it.
  c.Vars().SetVariable(variable, chosen);
}

}  // namespace

void InstallChooserCommands(Runtime& rt) {
  for (int id : {cmd::kFileOpenBox, cmd::kFileSaveBox, cmd::kFolderBox}) rt.Handlers().Register(id, Chooser);
}

}  // namespace folio
