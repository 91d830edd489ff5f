// FileOpenBox, FileSaveBox and FolderBox: the choosers of the dialogs layer
// behind the publication's commands.
#pragma once

namespace folio {

class Runtime;

void InstallChooserCommands(Runtime& rt);

}  // namespace folio
