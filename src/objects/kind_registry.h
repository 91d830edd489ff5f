// The kind registry: one row per kind of page object, contributed by the
// unit that implements the kind, saying how its objects are made and what
// the player asks of the kind (its click actions, its hot key, whether it is
// ever shown). The factory makes objects from the rows.
#pragma once

#include <array>
#include <span>

#include <QPoint>

#include "publication/object_kind.h"

class QWidget;

namespace folio {

class TFolioObj;
struct ObjectDesc;

// What a hot key (KEY=) does to an object of the kind.
enum class HotKeyAction { kNone, kClick, kFocus };

struct ObjectKindRow {
  ObjectKind kind;
  // Makes the object (not its members) as a child of `parent`, with
  // `origin` added to its position.
  TFolioObj* (*create)(const ObjectDesc& desc, QWidget* parent, QPoint origin) = nullptr;
  // Keywords holding the click and right-click actions (0: none).
  int click_keyword = 0;
  int right_click_keyword = 0;
  // OBJENTERACTION= and OBJEXITACTION= are its pointer enter and leave
  // actions.
  bool pointer_actions = true;
  HotKeyAction hot_key = HotKeyAction::kNone;
  // Never on screen: it only runs its action (timers).
  bool never_shown = false;
};

// The usual create function: the class's constructor, then the move by
// `origin`.
template <class T>
TFolioObj* CreatePlaced(const ObjectDesc& desc, QWidget* parent, QPoint origin) {
  T* obj = new T(desc, parent);
  obj->move(obj->pos() + origin);
  return obj;
}

class ObjectKindRegistry {
 public:
  // Adds rows; a row for a kind already present replaces it. Rows are
  // static data: objects keep pointers to the rows they were made from.
  void Add(std::span<const ObjectKindRow> rows);
  // The row of OBJECTTYPE= `type`, or nullptr.
  const ObjectKindRow* Find(int type) const;

 private:
  std::array<const ObjectKindRow*, kLastObjectKind + 1> rows_{};
};

// The kinds this library implements, from the rows of each family, and the
// rows a layer above adds (its families that need more than widgets, such
// as the media player) through AddObjectKinds before the first page is built.
const ObjectKindRegistry& BuiltinObjectKinds();
void AddObjectKinds(std::span<const ObjectKindRow> rows);

// Creates the object of `desc.type` from its row in `kinds` as a child of
// `parent`, with its members or children when it is a group or container
// (positioned in it). `origin` is added to the object's own position (the
// page-area origin for top-level objects). Returns nullptr for a type with
// no row.
TFolioObj* CreateFolioObject(const ObjectDesc& desc, QWidget* parent, QPoint origin = {},
                             const ObjectKindRegistry& kinds = BuiltinObjectKinds());

}  // namespace folio
