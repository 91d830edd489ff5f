/*
 * Counts menu items and steers the run past the lines that follow a Menu command. MenuItems splits
 * the list, MenuItemCount gives its size, and RunChosenMenuLine moves the run's line position so
 * that only one of those lines runs.
 */
#include "actions/menu_lines.h"

#include "actions/interpreter_internal.h"

namespace folio {

std::vector<std::string> MenuItems(std::string_view list) {
  std::vector<std::string> items;
  size_t start = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const char ch = list[i];
    if (ch != '|' && ch != '\r' && ch != '\n') continue;
    items.emplace_back(list.substr(start, i - start));
    if (ch == '\r' && i + 1 < list.size() && list[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // "a|b\r\n" gives "a" and "b"; "a||b" keeps the empty middle item.
  if (start < list.size()) items.emplace_back(list.substr(start));
  return items;
}

int MenuItemCount(std::string_view list) { return static_cast<int>(MenuItems(list).size()); }

void RunChosenMenuLine(CommandContext& c, int count, int chosen) {
  if (count <= 0) return;
  TActionEval& e = RunLoopOf(c);
  // The run's position here is the line after Menu, the next one to be read.
  const int menu_line = e.line_number;
  if (chosen >= 1 && chosen <= count) {
    // The next line read is the chosen one; then the rest of the block goes.
    e.line_number = menu_line + chosen - 1;
    // count 3, chosen 2: reading resumes at menu_line + 1 and one more line is skipped after it.
    e.deferred_skip = count - chosen;
  } else {
    // A choice of 0 or one out of range jumps past all `count` lines.
    e.line_number = menu_line + count;
  }
}

}  // namespace folio
