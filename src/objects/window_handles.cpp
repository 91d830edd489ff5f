#include "objects/window_handles.h"

#include <unordered_map>

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace folio {
namespace {

// One table for the process, as window handles are: the main thread alone
// uses it (widgets live there).
struct HandleTable {
  std::unordered_map<uint32_t, QPointer<QWidget>> widgets;
  // Numbers step by 4 from an arbitrary base, so that they look like the
  // handles publications are used to and are never small counters.
  uint32_t next = 0x00010004;
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

constexpr const char* kProperty = "folioWindowHandle";

}  // namespace

uint32_t WindowHandleOf(QWidget* widget) {
  if (!widget) return 0;
  const QVariant known = widget->property(kProperty);
  if (known.isValid()) return known.toUInt();
  HandleTable& t = Table();
  const uint32_t handle = t.next;
  t.next += 4;
  t.widgets[handle] = widget;
  widget->setProperty(kProperty, handle);
  QObject::connect(widget, &QObject::destroyed, [handle] { Table().widgets.erase(handle); });
  return handle;
}

QWidget* WidgetOfHandle(uint32_t handle) {
  auto& w = Table().widgets;
  auto it = w.find(handle);
  return it == w.end() ? nullptr : it->second.data();
}

}  // namespace folio
