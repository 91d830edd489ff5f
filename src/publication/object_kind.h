// The kinds of page object, numbered as OBJECTTYPE= writes them, and the
// facts of each kind that reading the script needs: its name and the
// keywords it takes beyond the ones every object takes.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace folio {

enum class ObjectKind : int {
  kArticle = 2,
  kPushButton = 3,
  kPicture = 4,
  kRectangle = 5,
  kEllipse = 6,
  kLine = 7,
  kText = 8,
  kEdit = 9,
  kListBox = 10,
  kComboBox = 11,
  kCheckBox = 12,
  kRadioButton = 13,
  kWebBrowser = 14,
  kTimer = 15,
  kTrackBar = 16,
  kRoundRect = 17,
  kMedia = 18,
  kAnimator = 19,
  kGroup = 20,
  kContainer = 21,
  kFlash = 22,
  kPolygon = 23,
  kLinkedArticle = 24,
};

inline constexpr int kFirstObjectKind = 2;
inline constexpr int kLastObjectKind = 24;

// The kind an OBJECTTYPE= number names; nothing for a number outside the
// kinds (the script reader then keeps the previous object current).
constexpr std::optional<ObjectKind> ObjectKindOf(int type) {
  if (type < kFirstObjectKind || type > kLastObjectKind) return std::nullopt;
  return static_cast<ObjectKind>(type);
}

struct ObjectKindFacts {
  ObjectKind kind;
  std::string_view name;
  // Keyword identifiers (KeywordId) taken beyond the common ones.
  std::span<const int> keywords;
};

// One row per kind, in number order.
std::span<const ObjectKindFacts> ObjectKindTable();
const ObjectKindFacts& FactsOf(ObjectKind kind);

// Keywords every object takes (NAME=, X=, LINECOLOR=, ANCHOR=, ...): they
// set the common fields of the object's description.
bool IsCommonObjectKeyword(int keyword_id);

// Whether an object of OBJECTTYPE= `type` takes `keyword_id`: a common
// keyword or one of its kind's; false for a type that names no kind.
// Keywords that are accepted and ignored (VALIGN=, EDITSCROLLBAR=,
// LINKPOS=) are taken by none.
bool ObjectTakesKeyword(int type, int keyword_id);

}  // namespace folio
