// Command rows: each module that owns built-in commands declares one table
// of rows (name, identifier, parameter counts and kinds, facts, handler).
// The built-in group of every runtime is made from the rows of all modules,
// and a module registers and unregisters its handlers from the same table,
// so a command is defined in one place.
//
// Commands carried out by the Qt player (pages, objects, windows, media...)
// still have their rows here in the core, so that the tools that read
// actions without a player know every command; the player's module
// registers its handler for those rows (RegisterCommandRows with a handler
// that serves the module's rows by identifier).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "actions/command_table.h"

namespace folio {

class CommandContext;
class Runtime;

using CommandFn = void (*)(CommandContext&);

struct CommandRow {
  const char* name;
  int32_t id;
  uint8_t min, max;
  // Parameter kinds by letter: T text, t shown text, N number, M mixed,
  // F file name, V variable, D data file, O object name, I menu item.
  const char* kinds;
  uint8_t facts = 0;  // CommandFact bits
  CommandFn handler = nullptr;
};

using CommandRows = std::span<const CommandRow>;

struct CommandModule {
  const char* name;
  CommandRows rows;
};

// Every module that owns built-in commands, in the order their rows make
// the built-in group.
std::span<const CommandModule> BuiltInCommandModules();

// The row of a built-in identifier; null for none.
const CommandRow* FindCommandRow(int32_t id);

// Registers the handlers of `rows` in `rt`: each row's own handler, or
// `handler` for rows without one (rows without either stay unhandled).
void RegisterCommandRows(Runtime& rt, CommandRows rows, CommandFn handler = nullptr);
// Removes the handlers of `rows` from `rt`.
void UnregisterCommandRows(Runtime& rt, CommandRows rows);

// Problems with the rows of all modules: an identifier of the built-in
// range with no row or with two, a name used twice, kinds that do not match
// the maximum count. Empty when the table is sound; checked as the first
// runtime of the process is made.
std::vector<std::string> CheckCommandRows();

// The parameter kind of a kind letter.
uint8_t KindOfLetter(char c);

// ---- the modules' tables ------------------------------------------------------
// Core modules, with their handlers.
CommandRows ControlCommandRows();   // control flow, variables, Math
CommandRows TextCommandRows();      // StrLen ... SearchStr
CommandRows NumberCommandRows();    // Random, DateToNum, NumToDate
CommandRows SystemCommandRows();    // SystemInfo, pointer, icons, sounds
CommandRows FileCommandRows();      // files, folders, file names
CommandRows RegistryCommandRows();  // RegistryRead, RegistryWrite
CommandRows DialogCommandRows();    // dialog boxes (AlertBox... handled here) and Find
CommandRows PluginCommandRows();    // Call, ExecuteAddOn
// Commands the player carries out (rows without handlers; the player's
// module registers them).
CommandRows PageCommandRows();         // page changes and the slide show
CommandRows PublicationCommandRows();  // RunFolio
CommandRows MenuCommandRows();         // menu items and help
CommandRows ObjectCommandRows();       // objects, list boxes, track bars, pictures, timers...
CommandRows WebCommandRows();          // web browser and Flash objects
CommandRows WindowCommandRows();       // floating windows
CommandRows PopupCommandRows();        // balloons, notes, pop-up pictures and menus
CommandRows MediaCommandRows();        // sound, video, MCI, volume, cartoons
CommandRows InternetCommandRows();     // HTTP transfers and mail
CommandRows ProgramCommandRows();      // launching and controlling programs
CommandRows PrintCommandRows();        // printing

}  // namespace folio
