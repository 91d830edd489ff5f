// The pop-up menu's keyboard rules without widgets: moving the selection
// over separators with Up, Down, Home and End, and the "&" accelerators.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace folio {

enum class MenuMove { kUp, kDown, kHome, kEnd };

// The item a move reaches from `current` (-1: none selected) in a list whose
// separators are marked: a target beyond either end is that end; from a
// separator the move goes on in its direction, turning back at an end (at
// most twice). `current` when no item can be reached; -1 for an empty list.
int MoveMenuSelection(const std::vector<bool>& separators, int current, MenuMove move);

// True when an "&" of `text` marks `key` (code-page byte, case ignored) as
// its accelerator; "&" before a blank or a second "&" marks nothing.
bool HasAccelerator(std::string_view text, unsigned char key);
// The first item whose accelerator is `key` (code-page byte, case ignored), or -1.
int FindAccelerator(const std::vector<std::string>& items, unsigned char key);

// "-" is a separator.
inline bool IsMenuSeparator(std::string_view item) { return item == "-"; }

}  // namespace folio
