#include "actions/cmd_register.h"

#include "actions/command_registry.h"
#include "actions/command_table.h"

namespace folio {

void RegisterCoreCommandHandlers() {
  RegisterTextCommands();
  RegisterNumberCommands();
  RegisterSystemCommands();
  RegisterFileCommands();
  RegisterRegistryCommands();
}

void UnregisterCoreCommandHandlers() {
  using namespace cmd;
  for (int id : {kStrLen, kSubStr, kStrDel, kStrIns, kStrUpper, kStrLower, kStrReplace, kStrParse,
                 kSearchStr, kRandom, kDateToNum, kNumToDate, kSystemInfo, kSetMousePos,
                 kGetMousePos, kClickMouse, kLoadIcon, kSystemSound, kPlayTone, kSoundBuzzer,
                 kFileCopy, kFileErase, kFileExists, kFileSize, kFolderExists, kCreateFolder,
                 kRemoveFolder, kExtractFile, kFileList, kFileRead, kFileWrite, kFileInsLine,
                 kFileDelLine, kFileLen, kFileToVar, kExtractFilePath, kExtractFileName,
                 kExtractFileExt, kExtractFileDrive, kChangeFileExt, kRegistryRead,
                 kRegistryWrite})
    UnregisterCommandHandler(id);
}

}  // namespace folio
