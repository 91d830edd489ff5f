// The page commands of the action language: GotoPage, GotoPageNum,
// GotoFirstPage, GotoLastPage, GotoPrevPage, GotoNextPage, ReturnToPage,
// StartSlideShow, PauseSlideShow and StopSlideShow. The interpreter refuses
// them where page changes are not allowed before they get here.
#pragma once

#include <functional>

namespace folio {

class TFOPageList;

// Registers the handlers; `page_list` gives the page list they act on (none:
// the commands do nothing).
void RegisterPageCommands(std::function<TFOPageList*()> page_list);
void UnregisterPageCommands();

}  // namespace folio
