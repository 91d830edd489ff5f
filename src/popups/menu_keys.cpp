/*
 * Keyboard rules for the pop-up menu, without widgets: a selection move that skips separators and
 * turns back at the list's ends, and matching of "&" accelerators with case folded through the
 * current code page.
 */
#include "popups/menu_keys.h"

#include <algorithm>

#include "common/codepage.h"

namespace folio {

int MoveMenuSelection(const std::vector<bool>& separators, int current, MenuMove move) {
  const int n = static_cast<int>(separators.size());
  if (n == 0) return -1;
  int target = 0, direction = 1;
  switch (move) {
    case MenuMove::kUp: target = current - 1, direction = -1; break;
    case MenuMove::kDown: target = current + 1, direction = 1; break;
    case MenuMove::kHome: target = 0, direction = -1; break;
    case MenuMove::kEnd: target = n - 1, direction = 1; break;
  }
  target = std::clamp(target, 0, n - 1);
  int turns = 0;
  // A separator target makes the search walk on, and reaching an end reverses it. Example:
  // separators {T,F,T}, kDown from 1 targets 2; 3 lies past the end, so the walk turns and stops
  // at 1. When the list has no plain item, the third end reached returns `current`.
  while (separators[target]) {
    const int next = target + direction;
    if (next < 0 || next >= n) {
      if (turns == 2) return current;
      ++turns;
      direction = -direction;
      continue;
    }
    target = next;
  }
  return target;
}

bool HasAccelerator(std::string_view text, unsigned char key) {
  const CodePage& cp = CurrentCodePage();
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if (next == '&') {
      ++i;  // "&&" is an ampersand
      continue;
    }
    if (next == ' ') continue;
    if (cp.Upper(next) == cp.Upper(key)) return true;
  }
  return false;
}

int FindAccelerator(const std::vector<std::string>& items, unsigned char key) {
  for (size_t i = 0; i < items.size(); ++i)
    if (HasAccelerator(items[i], key)) return static_cast<int>(i);
  return -1;
}

}  // namespace folio
