// Helpers the control-flow commands share with the run loop.
#pragma once

#include <string_view>

#include "actions/command_registry.h"
#include "actions/interpreter.h"

namespace folio {

// The run a control-flow command steers (its position, block state, return
// flag). Other commands never need it.
inline TActionEval& RunLoopOf(CommandContext& c) { return c.eval_; }

// Line number of the opener (While/WhileEx, or Loop) of the block holding
// the current line, searched backwards; -1 when there is none.
int BlockOpener(TActionEval& e, bool loop);
// Line number of the label line ":target" (first match), or -1.
int FindLabelLine(TActionEval& e, std::string_view target);

}  // namespace folio
