// The rules of list and combo boxes that need no widget: items from text,
// selection from a variable's value and the value from a selection.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace folio {

// One item per line (CR LF, CR or LF); a last empty line gives no item.
std::vector<std::string> ItemsFromLines(std::string_view text);

// ListBoxAddItem "ALL": the text split at CR LF and "|"; empty pieces at
// the end are left out.
std::vector<std::string> ItemsFromList(std::string_view text);

// The single selection a value asks for: by index, the value as a whole
// number - 1 (0 when not a number); by text, `current` when its item equals
// the value (case ignored), else the first item equal to it; -1 for none.
int SelectionForValue(const std::vector<std::string>& items, int current, std::string_view value,
                      bool by_index);

// The selection as text: the selected items (or their 1-based numbers) in
// list order joined by `separator`.
std::string SelectionText(const std::vector<std::string>& items, const std::vector<int>& selected,
                          bool by_index, std::string_view separator);

// A multiple selection from a value: CR LF and CR count as "|"; nullopt
// when the value names the current selection already (case ignored).
struct MultiSelection {
  bool change = false;
  std::vector<int> rows;  // to select (after clearing every item)
};
MultiSelection MultiSelectionForValue(const std::vector<std::string>& items,
                                      const std::vector<int>& current, std::string_view value,
                                      bool by_index);

// The 0-based index of a 1-based item number text, or -1 when it is not a
// whole number from 1 to `count`.
int ItemIndex(std::string_view text, int count);

// First item equal to `text` (case ignored), or -1.
int FindItem(const std::vector<std::string>& items, std::string_view text);

// The position a new item takes in a sorted list (after equal items).
int SortedPosition(const std::vector<std::string>& items, std::string_view text);
// Sorts items without regard to case (stable).
void SortItems(std::vector<std::string>& items);

}  // namespace folio
