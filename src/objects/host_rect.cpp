/*
 * Manages the foreign windows placed inside a rectangle object and tells them what happens by host
 * codes sent through the stage. When the page is left the windows are told, hidden, detached and
 * kept as guarded pointers; when it is shown again they are reattached, shown and told, and the
 * tab stop is recomputed. Enabled-state changes, resizes, closing and focus are passed on to them,
 * and adding or removing a child queues a tab-stop update.
 */
#include "objects/host_rect.h"

#include <QChildEvent>
#include <QFocusEvent>

#include "objects/stage.h"

namespace folio {

std::vector<QWidget*> TFolioRect::ChildWindows() const {
  std::vector<QWidget*> out;
  for (QObject* o : children()) {
    auto* w = qobject_cast<QWidget*>(o);
    // Page objects are children too but are skipped; only other widgets count as hosted windows.
    if (w && !qobject_cast<TFolioObj*>(w)) out.push_back(w);
  }
  return out;
}

std::vector<QWidget*> TFolioRect::HostedWindows() const {
  // While nothing is detached the live children are the hosted windows; QPointer turns any
  // detached window deleted meanwhile into null, and it is skipped.
  if (detached_.empty()) return ChildWindows();
  std::vector<QWidget*> out;
  for (const QPointer<QWidget>& w : detached_)
    if (w) out.push_back(w);
  return out;
}

int TFolioRect::Send(QWidget* window, int code) {
  Stage* stage = GetStage();
  // Without a stage the answer is 0, which UpdateTabStop reads as not refusing.
  return stage ? stage->SendHostCode(window, code) : 0;
}

void TFolioRect::OnPageExit() {
  // The list is a snapshot taken before the loop, since setParent(nullptr) takes each window out
  // of children().
  std::vector<QWidget*> windows = ChildWindows();
  for (QWidget* w : windows) {
    Send(w, kHostPageHidden);
    w->hide();
    w->setParent(nullptr);
    detached_.emplace_back(w);
  }
}

void TFolioRect::OnPageShown(bool repainted, const QRect& rect) {
  if (repainted) {
    // A repaint over the rectangle redraws the first window inside.
    const std::vector<QWidget*> windows = ChildWindows();
    // Only the first window is updated, and only when the repainted rectangle meets this object's
    // place on the page.
    if (!windows.empty() && rect.intersects(QRect(PagePosition(), size()))) windows.front()->update();
    return;
  }
  std::vector<QWidget*> windows = HostedWindows();
  // Emptied before the loop; windows already in the snapshot are reparented here when needed.
  detached_.clear();
  for (QWidget* w : windows) {
    if (w->parentWidget() != this) w->setParent(this);
    w->show();
    Send(w, kHostPageShown);
  }
  UpdateTabStop();
}

void TFolioRect::OnClosing() {
  for (QWidget* w : HostedWindows()) Send(w, kHostClosing);
}

void TFolioRect::SetEnabledState(bool enabled) {
  const bool changed = enabled != EnabledState();
  TFolioObj::SetEnabledState(enabled);
  // Only a real change is reported: disabled gives code 7, enabled code 8.
  if (changed)
    for (QWidget* w : ChildWindows()) Send(w, kHostDisabled + (enabled ? 1 : 0));
}

void TFolioRect::resizeEvent(QResizeEvent* e) {
  TFolioObj::resizeEvent(e);
  for (QWidget* w : ChildWindows()) Send(w, kHostResized);
}

void TFolioRect::UpdateTabStop() {
  const std::vector<QWidget*> windows = ChildWindows();
  // A window refuses only by answering 1, so without a stage the rectangle stays a tab stop while
  // it has a window and lies in the visible part of its page.
  const bool stop = InVisiblePageArea() && !windows.empty() && Send(windows.front(), kHostTabQuery) != 1;
  setFocusPolicy(stop ? Qt::TabFocus : Qt::NoFocus);
}

QWidget* TFolioRect::FocusWidget() {
  const std::vector<QWidget*> windows = ChildWindows();
  return focusPolicy() != Qt::NoFocus && !windows.empty() ? windows.front() : nullptr;
}

void TFolioRect::focusInEvent(QFocusEvent* e) {
  TFolioObj::focusInEvent(e);
  const std::vector<QWidget*> windows = ChildWindows();
  // Focus goes to the first window with the same reason, unless that window is disabled.
  if (!windows.empty() && windows.front()->isEnabled()) windows.front()->setFocus(e->reason());
}

void TFolioRect::childEvent(QChildEvent* e) {
  TFolioObj::childEvent(e);
  // Queued so that the children are counted after the addition or removal is complete.
  if (e->added() || e->removed()) {
    // A window was created inside or went away (after the event is done).
    QMetaObject::invokeMethod(this, [this] { UpdateTabStop(); }, Qt::QueuedConnection);
  }
}

}  // namespace folio
