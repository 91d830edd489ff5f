/*
 * Turns a Qt key press into its KEY= shortcut value, finds the object that answers to it, and
 * presses it as the object's kind row says. The search covers the current page and then its master
 * page, or the objects of a floating surface. Candidates are collected depth first with each
 * parent before its children, so the first match in that order wins.
 */
#include "mainwindow/hot_keys.h"

#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

#include "objects/folio_obj.h"
#include "objects/kind_registry.h"
#include "objects/surface.h"
#include "pages/background.h"
#include "pages/page_list.h"
#include "publication/keywords.h"

namespace folio {

namespace {

void CollectHotKeyCandidates(const std::vector<TFolioObj*>& objs, std::vector<TFolioObj*>* out) {
  for (TFolioObj* o : objs) {
    // A hidden or disabled object is skipped together with everything under it.
    if (!o->VisibleState() || !o->EnabledState()) continue;
    out->push_back(o);
    CollectHotKeyCandidates(o->ChildObjects(), out);
  }
}

TFolioObj* FirstWithKey(const std::vector<TFolioObj*>& candidates, int shortcut) {
  for (TFolioObj* o : candidates) {
    const ObjectProperty* key = o->Property(KW_KEY);
    // Only the low 16 bits are compared. The largest shortcut, F24 with all three modifiers, is
    // 0x87 + 57344 = 57479, so it still fits.
    if (key && (key->integer & 0xFFFF) == shortcut) return o;
  }
  return nullptr;
}

// Clicks `o` or gives it the focus, as its kind says; false for none.
bool Press(TFolioObj* o, int qt_key) {
  if (!o) return false;
  // Return and Enter stay with an edit widget even when an object matches. The false result lets
  // the caller pass the key on.
  if ((qt_key == Qt::Key_Return || qt_key == Qt::Key_Enter) &&
      IsEditWidget(QApplication::focusWidget()))
    return false;
  // An object without a kind row, or one whose action is kNone, still counts as pressed, but
  // nothing happens to it.
  const HotKeyAction action = o->KindRow() ? o->KindRow()->hot_key : HotKeyAction::kNone;
  if (action == HotKeyAction::kClick)
    SimulateLeftClick(o, 150);
  else if (action == HotKeyAction::kFocus)
    o->setFocus(Qt::ShortcutFocusReason);
  return true;
}

}  // namespace

int VirtualKey(int key) {
  // Qt's letter, digit and F-key codes are contiguous ranges. For example, Key_C gives 0x43 and F1
  // gives 0x70.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    default: return 0;
  }
}

int ShortcutOf(int qt_key, Qt::KeyboardModifiers mods) {
  int vk = VirtualKey(qt_key);
  if (!vk) return 0;
  // For example, Ctrl+Shift+S gives 83 + 8192 + 16384 = 24659. Other modifiers, such as Meta, are
  // ignored.
  if (mods & Qt::ShiftModifier) vk += 8192;
  if (mods & Qt::ControlModifier) vk += 16384;
  if (mods & Qt::AltModifier) vk += 32768;
  return vk;
}

bool IsEditWidget(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w);
}

TFolioObj* FindHotKeyObject(const TFOPageList& pages, int shortcut) {
  TFolioBackground* bg = pages.Background(pages.PageIndex());
  if (!bg) return nullptr;
  std::vector<TFolioObj*> candidates;
  CollectHotKeyCandidates(bg->Objects(), &candidates);
  // The master page's objects come after the current page's, so the current page wins when both
  // use the same key. The second pass is skipped when the master background is the current one, so
  // no object is listed twice.
  if (bg->ShowsMasterPage() && pages.MasterBackground() != bg)
    CollectHotKeyCandidates(pages.MasterBackground()->Objects(), &candidates);
  return FirstWithKey(candidates, shortcut);
}

bool PressHotKey(const TFOPageList& pages, int qt_key, Qt::KeyboardModifiers mods) {
  const int shortcut = ShortcutOf(qt_key, mods);
  if (!shortcut) return false;
  return Press(FindHotKeyObject(pages, shortcut), qt_key);
}

bool PressHotKeyIn(const QWidget* root, int qt_key, Qt::KeyboardModifiers mods) {
  const int shortcut = ShortcutOf(qt_key, mods);
  auto* surface = qobject_cast<const TObjectSurface*>(root);
  // A root that is not an object surface gives false.
  if (!shortcut || !surface) return false;
  std::vector<TFolioObj*> candidates;
  CollectHotKeyCandidates(surface->Objects(), &candidates);
  return Press(FirstWithKey(candidates, shortcut), qt_key);
}

}  // namespace folio
