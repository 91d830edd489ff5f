// The item list of a pop-up menu and the action lines that follow a Menu
// command: one counting rule for both, so that the lines skipped always
// match the items shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace folio {

class CommandContext;

// The items of a menu list: "|" and line breaks (CR, LF, CR LF) separate
// items, empty items in the middle count, a trailing break gives no empty
// item. "-" is a separator (still an item).
std::vector<std::string> MenuItems(std::string_view list);
int MenuItemCount(std::string_view list);

// After a Menu command with `count` items: runs only the `chosen`-th
// (1-based) of the next `count` lines and continues after them; with no
// choice (0 or out of range) skips all of them.
void RunChosenMenuLine(CommandContext& c, int count, int chosen);

}  // namespace folio
