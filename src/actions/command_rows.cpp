/*
 * Gathers every module's row table into one ordered list and serves it four ways: lookup of a row
 * by identifier, registration and removal of a runtime's handlers, a consistency check of all
 * rows, and the mapping of kind letters to parameter kinds. The module order decides the order of
 * the built-in group and, for a duplicated identifier, which row FindCommandRow returns.
 */
#include "actions/command_rows.h"

#include <array>
#include <cstring>
#include <set>

#include "actions/runtime.h"
#include "common/codepage.h"

namespace folio {

std::span<const CommandModule> BuiltInCommandModules() {
  // The order of the built-in group: control flow and variables first.
  static const CommandModule kModules[] = {
      {"control", ControlCommandRows()},   {"text", TextCommandRows()},
      {"numbers", NumberCommandRows()},    {"system", SystemCommandRows()},
      {"files", FileCommandRows()},        {"registry", RegistryCommandRows()},
      {"plug-ins", PluginCommandRows()},   {"menus", MenuCommandRows()},
      {"pages", PageCommandRows()},        {"objects", ObjectCommandRows()},
      {"web", WebCommandRows()},           {"windows", WindowCommandRows()},
      {"pop-ups", PopupCommandRows()},     {"dialogs", DialogCommandRows()},
      {"media", MediaCommandRows()},       {"internet", InternetCommandRows()},
      {"programs", ProgramCommandRows()},  {"publication", PublicationCommandRows()},
      {"printing", PrintCommandRows()},
  };
  // The table is a function-local static, so the returned span stays valid.
  return kModules;
}

const CommandRow* FindCommandRow(int32_t id) {
  // Built once from immutable tables.
  static const auto kById = [] {
    // The first row met for an identifier wins; identifiers outside 0 .. kMaxBuiltInId are
    // skipped.
    std::array<const CommandRow*, cmd::kMaxBuiltInId + 1> by_id{};
    for (const CommandModule& m : BuiltInCommandModules())
      for (const CommandRow& row : m.rows)
        if (row.id >= 0 && row.id <= cmd::kMaxBuiltInId && !by_id[row.id]) by_id[row.id] = &row;
    return by_id;
  }();
  return id >= 0 && id <= cmd::kMaxBuiltInId ? kById[id] : nullptr;
}

// A row's own handler is preferred over the fallback; a row with neither registers nothing, so any
// handler already there stays.
void RegisterCommandRows(Runtime& rt, CommandRows rows, CommandFn handler) {
  for (const CommandRow& row : rows)
    if (CommandFn fn = row.handler ? row.handler : handler) rt.Handlers().Register(row.id, fn);
}

void UnregisterCommandRows(Runtime& rt, CommandRows rows) {
  // Removes by identifier, whichever handler was registered.
  for (const CommandRow& row : rows) rt.Handlers().Unregister(row.id);
}

std::vector<std::string> CheckCommandRows() {
  std::vector<std::string> problems;
  std::array<int, cmd::kMaxBuiltInId + 1> count{};
  std::set<std::string> names;
  for (const CommandModule& m : BuiltInCommandModules()) {
    for (const CommandRow& row : m.rows) {
      const std::string where = std::string(m.name) + ": " + row.name;
      // Identifier 0 counts as outside the range here, although FindCommandRow accepts it.
      if (row.id < 1 || row.id > cmd::kMaxBuiltInId)
        problems.push_back(where + ": identifier outside the built-in range");
      else
        ++count[row.id];
      if (!names.insert(UpperCase(row.name)).second) problems.push_back(where + ": name used twice");
      // For example StrReplace, with counts 4 to 5 and kinds "TTTVT", has five letters for a
      // maximum of 5 and passes.
      if (std::strlen(row.kinds) != row.max || row.min > row.max)
        problems.push_back(where + ": parameter kinds do not match the counts");
    }
  }
  int rows = 0;
  for (int id = 1; id <= cmd::kMaxBuiltInId; ++id) {
    rows += count[id];
    // 32 was never given to a command.
    if (id == 32) continue;
    if (count[id] == 0) problems.push_back("identifier " + std::to_string(id) + " has no row");
    if (count[id] > 1) problems.push_back("identifier " + std::to_string(id) + " has several rows");
  }
  // Only in-range rows are summed, duplicates included.
  if (rows != kBuiltInCommandCount)
    problems.push_back("the rows hold " + std::to_string(rows) + " commands, not " +
                       std::to_string(kBuiltInCommandCount));
  return problems;
}

uint8_t KindOfLetter(char c) {
  switch (c) {
    case 'T': return kKindText;
    case 't': return kKindShownText;
    case 'N': return kKindNumber;
    case 'M': return kKindMixed;
    case 'F': return kKindFileName;
    case 'V': return kKindVariable;
    case 'D': return kKindDataFile;
    case 'O': return kKindObjName;
    case 'I': return kKindMenuItem;
    // Any other letter gives kKindNone.
    default: return kKindNone;
  }
}

}  // namespace folio
