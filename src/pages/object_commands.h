// The object commands of the action language: the generic ones (show, hide,
// enable, information, move, size, stacking, focus, handle, fill, line,
// font, caption, file name) and the per-object dispatcher that hands the
// kind-specific ones (list boxes, track bars, pictures, timers, media
// players, browsers...) to the object found.
#pragma once

#include <string>

namespace folio {

class Runtime;
class TFolioObj;

// Registers the handlers of the object command rows in `rt`. They find
// objects through the runtime's page list (Runtime::Provide<TFOPageList>)
// and floating windows (Provide<FloatingPages>).
void InstallObjectCommands(Runtime& rt);

// The text [LastError] gets for an object name that matches nothing.
std::string ObjectNotFoundText(const std::string& name);

}  // namespace folio
