// Registration of the handlers of the text, number, date, system, sound,
// file, folder and registry commands.
#pragma once

namespace folio {

// Registers every handler listed below (call after RegisterBuiltInCommands).
void RegisterCoreCommandHandlers();
// Removes them again (tests that need the commands unhandled).
void UnregisterCoreCommandHandlers();

void RegisterTextCommands();      // StrLen ... SearchStr
void RegisterNumberCommands();    // Random, DateToNum, NumToDate
void RegisterSystemCommands();    // SystemInfo, mouse, LoadIcon, sounds
void RegisterFileCommands();      // files, folders, file names
void RegisterRegistryCommands();  // RegistryRead, RegistryWrite

}  // namespace folio
