/*
 * Turns the page commands into calls on the runtime's page list. The navigation commands work out
 * a target index and pass it to CommandChange. ReturnToPage and the slide show commands go
 * straight to their own page list methods.
 */
#include "pages/page_commands.h"

#include <string>

#include "actions/command_registry.h"
#include "actions/command_rows.h"
#include "actions/command_table.h"
#include "actions/interpreter.h"
#include "actions/runtime.h"
#include "common/number_read.h"
#include "pages/page_list.h"

namespace folio {

namespace {

void PageCommand(TFOPageList* pl, CommandContext& c) {
  const int current = pl->PageIndex();
  const int count = pl->Count();
  // The page list calls this when it acts, to ask whether the change must be posted instead of
  // made at once.
  auto defer = [&c] { return c.DeferPageChange(); };
  int target = 0;
  switch (c.Id()) {
    case cmd::kGotoPage:
      target = pl->IndexOf(c.Param(1));
      // IndexOf gives -1 for an unknown name and 0 for the master page, and both count as not
      // found.
      if (target <= 0) {
        c.Error(kErrPageNotFound, c.Param(1));
        return;
      }
      break;
    case cmd::kGotoPageNum:
      target = ReadDecimal32(c.Param(1)).value_or(0);
      // Only 1..count-1 is accepted, so with 5 pages both 0 and 5 are errors.
      if (target <= 0 || target >= count) {
        c.Error(kErrPageNotFound, c.Param(1));
        return;
      }
      break;
    case cmd::kGotoFirstPage: target = 1; break;
    case cmd::kGotoLastPage: target = count - 1; break;
    // Prev and Next are not range-checked here. On page 1, GotoPrevPage gives 0, and CommandChange
    // ignores it.
    case cmd::kGotoPrevPage: target = current - 1; break;
    case cmd::kGotoNextPage: target = current + 1; break;
    case cmd::kReturnToPage: pl->ReturnToPage(defer); return;
    case cmd::kStartSlideShow:
      pl->StartSlideShow(c.Param(1), c.Param(2), c.Param(3), c.Param(4));
      return;
    case cmd::kPauseSlideShow: pl->PauseSlideShow(); return;
    case cmd::kStopSlideShow: pl->StopSlideShow(); return;
    default: return;
  }
  pl->CommandChange(target, defer);
}

}  // namespace

void InstallPageCommands(Runtime& rt) {
  RegisterCommandRows(rt, PageCommandRows(), [](CommandContext& c) {
    if (TFOPageList* pl = c.rt.Find<TFOPageList>()) PageCommand(pl, c);
  });
}

}  // namespace folio
