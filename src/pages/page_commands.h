// The page commands of the action language: GotoPage, GotoPageNum,
// GotoFirstPage, GotoLastPage, GotoPrevPage, GotoNextPage, ReturnToPage,
// StartSlideShow, PauseSlideShow and StopSlideShow. The interpreter refuses
// them where page changes are not allowed before they get here.
#pragma once

namespace folio {

class Runtime;

// Registers the handlers of the page command rows in `rt`. They act on the
// page list the runtime is given (Runtime::Provide<TFOPageList>); without
// one they do nothing.
void InstallPageCommands(Runtime& rt);

}  // namespace folio
