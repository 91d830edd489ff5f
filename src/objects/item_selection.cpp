/*
 * Converts between the text a publication stores and the rows of a list or combo box, with no
 * widget involved. Items come from text split at line breaks or at "|". A variable's value becomes
 * a row or a set of rows, and SelectionText turns rows back into a value; the "|"-joined form it
 * builds is the form MultiSelectionForValue parses. Every text match ignores case by upper-casing
 * both sides.
 */
#include "objects/item_selection.h"

#include <algorithm>

#include "common/codepage.h"
#include "common/number_read.h"

namespace folio {
namespace {

bool LessNoCase(const std::string& a, std::string_view b) { return UpperCase(a) < UpperCase(b); }

// Each CR, or CR LF pair, becomes one "|", while a lone LF is kept; "A\r\nB\rC" gives "A|B|C".
std::string BarsForLineBreaks(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\r') {
      out += '|';
      if (i + 1 < value.size() && value[i + 1] == '\n') ++i;
    } else {
      out += value[i];
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> ItemsFromLines(std::string_view text) {
  std::vector<std::string> items;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
      // At the end of the text a piece is added only when it is non-empty, so "A\nB\n" gives A and
      // B, "\n" gives one empty item and "" gives none.
      if (i < text.size() || i > start) items.emplace_back(text.substr(start, i - start));
      if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  return items;
}

std::vector<std::string> ItemsFromList(std::string_view text) {
  std::vector<std::string> items;
  std::string piece;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only "|" or a CR LF pair splits here; a lone CR or LF stays inside the item.
    if (text[i] == '|' || (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      items.push_back(piece);
      piece.clear();
      if (text[i] == '\r') ++i;
    } else {
      piece += text[i];
    }
  }
  items.push_back(piece);
  while (!items.empty() && items.back().empty()) items.pop_back();
  return items;
}

int SelectionForValue(const std::vector<std::string>& items, int current, std::string_view value,
                      bool by_index) {
  const int count = int(items.size());
  if (by_index) {
    // "2" selects row 1, while "0", "" or a non-number give -1 and select nothing.
    const int n = StrToIntDef(value, 0) - 1;
    return n >= 0 && n < count ? n : -1;
  }
  // Trying the current row first matters when several items share a text: the reader's choice
  // among them is not moved to the first copy.
  if (current >= 0 && current < count && SameText(items[size_t(current)], value)) return current;
  return FindItem(items, value);
}

std::string SelectionText(const std::vector<std::string>& items, const std::vector<int>& selected,
                          bool by_index, std::string_view separator) {
  std::string out;
  bool first = true;
  for (int row : selected) {
    // Rows out of range are skipped, and the separator goes only between the items that are kept.
    if (row < 0 || row >= int(items.size())) continue;
    if (!first) out += separator;
    first = false;
    out += by_index ? std::to_string(row + 1) : items[size_t(row)];
  }
  return out;
}

MultiSelection MultiSelectionForValue(const std::vector<std::string>& items,
                                      const std::vector<int>& current, std::string_view value,
                                      bool by_index) {
  MultiSelection out;
  const std::string wanted = BarsForLineBreaks(value);
  // The current selection is written with "|" so that it compares with the value after CR has
  // become "|". When they are equal, change stays false and rows stays empty.
  if (SameText(SelectionText(items, current, by_index, "|"), wanted)) return out;
  out.change = true;
  size_t start = 0;
  // The loop runs once past the last "|", so an empty value gives one empty field; unless an item
  // is empty, that field matches nothing and the selection is cleared. Items A, B, C with the
  // value "a\rC" give rows 0 and 2.
  while (start <= wanted.size()) {
    size_t bar = wanted.find('|', start);
    if (bar == std::string::npos) bar = wanted.size();
    const std::string_view field = std::string_view(wanted).substr(start, bar - start);
    const int row = by_index ? StrToIntDef(field, 0) - 1 : FindItem(items, field);
    if (row >= 0 && row < int(items.size())) out.rows.push_back(row);
    start = bar + 1;
  }
  return out;
}

// "3" with count 5 gives 2; "0", "6" or "x" give -1.
int ItemIndex(std::string_view text, int count) {
  int32_t n = 0;
  if (!TryStrToInt(text, &n) || n < 1 || n > count) return -1;
  return n - 1;
}

int FindItem(const std::vector<std::string>& items, std::string_view text) {
  for (size_t i = 0; i < items.size(); ++i)
    if (SameText(items[i], text)) return int(i);
  return -1;
}

int SortedPosition(const std::vector<std::string>& items, std::string_view text) {
  const std::string key = UpperCase(text);
  // upper_bound assumes the items are already ordered by upper-cased text; items a, B, b, c with
  // the text "b" give 3, after both b's.
  auto it = std::upper_bound(items.begin(), items.end(), key, [](const std::string& k, const std::string& item) {
    return k < UpperCase(item);
  });
  return int(it - items.begin());
}

void SortItems(std::vector<std::string>& items) {
  // The stable sort keeps items that differ only in case in their old order.
  std::stable_sort(items.begin(), items.end(),
                   [](const std::string& a, const std::string& b) { return LessNoCase(a, b); });
}

}  // namespace folio
