#include "pages/page_commands.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "actions/command_registry.h"
#include "actions/command_table.h"
#include "actions/interpreter.h"
#include "pages/page_list.h"

namespace folio {

namespace {

constexpr int kPageCommandIds[] = {
    cmd::kGotoPage,     cmd::kGotoPageNum,    cmd::kGotoFirstPage,  cmd::kGotoLastPage,
    cmd::kGotoPrevPage, cmd::kGotoNextPage,   cmd::kReturnToPage,   cmd::kStartSlideShow,
    cmd::kPauseSlideShow, cmd::kStopSlideShow,
};

// The parameter as a whole number; 0 when it is not one.
int WholeNumber(const std::string& text) {
  const size_t b = text.find_first_not_of(" \t");
  if (b == std::string::npos) return 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str() + b, &end, 10);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  if (!end || *end != '\0' || end == text.c_str() + b) return 0;
  if (v < -2147483647LL || v > 2147483647LL) return 0;
  return int(v);
}

void PageCommand(TFOPageList* pl, CommandContext& c) {
  const int current = pl->PageIndex();
  const int count = pl->Count();
  auto defer = [&c] { return c.DeferPageChange(); };
  int target = 0;
  switch (c.Id()) {
    case cmd::kGotoPage:
      target = pl->IndexOf(c.Param(1));
      if (target <= 0) {
        c.Error(kErrPageNotFound, c.Param(1));
        return;
      }
      break;
    case cmd::kGotoPageNum:
      target = WholeNumber(c.Param(1));
      if (target <= 0 || target >= count) {
        c.Error(kErrPageNotFound, c.Param(1));
        return;
      }
      break;
    case cmd::kGotoFirstPage: target = 1; break;
    case cmd::kGotoLastPage: target = count - 1; break;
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

void RegisterPageCommands(std::function<TFOPageList*()> page_list) {
  for (int id : kPageCommandIds)
    RegisterCommandHandler(id, [page_list](CommandContext& c) {
      if (TFOPageList* pl = page_list ? page_list() : nullptr) PageCommand(pl, c);
    });
}

void UnregisterPageCommands() {
  for (int id : kPageCommandIds) UnregisterCommandHandler(id);
}

}  // namespace folio
