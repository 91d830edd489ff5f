// Hot keys: the KEY= value of a key press, the object of the current page
// (or the master page under it) that answers to it, and what pressing it
// does: a button is clicked, an input control takes the focus.
#pragma once

#include <Qt>

class QWidget;

namespace folio {

class TFOPageList;
class TFolioObj;

// The Windows virtual-key code of a Qt key; 0 for a key without one.
int VirtualKey(int qt_key);

// The hot-key value of a Qt key with its modifiers, as KEY= writes it (the
// virtual-key code + 8192 Shift + 16384 Ctrl + 32768 Alt); 0 for a key
// without a code.
int ShortcutOf(int qt_key, Qt::KeyboardModifiers mods);

// A widget that takes text input: Return belongs to it, and Home and End
// move its cursor rather than the page.
bool IsEditWidget(const QWidget* w);

// The first visible, enabled object (members of groups and containers
// included, below their parent) of the current page, then of the master page
// when the current page shows it, whose KEY= is `shortcut`; null when none.
TFolioObj* FindHotKeyObject(const TFOPageList& pages, int shortcut);

// Presses the hot key of `qt_key` with `mods` on the current page: the
// object found clicks (press now, release 150 ms later) or takes the focus,
// as its kind says. False when no object answers, or when Return or Enter
// would reach an object while an edit widget has the focus (the widget keeps
// the key).
bool PressHotKey(const TFOPageList& pages, int qt_key, Qt::KeyboardModifiers mods);
// The same among the objects of the surface `root` (a floating window's).
bool PressHotKeyIn(const QWidget* root, int qt_key, Qt::KeyboardModifiers mods);

}  // namespace folio
