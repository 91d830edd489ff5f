/*
 * Lays out and drives page objects that hold other page objects. AlignObjects docks the anchored
 * children of a widget, and TFolioRepositor passes its enabled state and notices down to its child
 * objects and docks them in its AlignRect. TFolioGroup draws nothing and keeps a fixed
 * transparency, while TFolioContainer adds margins and runs its size action when a resize really
 * changes its size. The kind table at the end exposes the two kinds with their constructors.
 */
#include "objects/groups.h"

#include <algorithm>

#include <QResizeEvent>

#include "objects/kind_registry.h"
#include "publication/keywords.h"

namespace folio {

void AlignObjects(QWidget* parent, const QRect& client) {
  if (!parent) return;
  // Indexed directly by anchor value; slot 0 (kAnchorNone) stays empty because the range test
  // below keeps only values 1 to 5.
  std::vector<TFolioObj*> docked[6];
  for (QObject* o : parent->children()) {
    auto* obj = qobject_cast<TFolioObj*>(o);
    if (!obj) continue;
    const int32_t anchor = obj->Desc().anchor;
    if (anchor >= kAnchorTop && anchor <= kAnchorClient) docked[anchor].push_back(obj);
  }
  // Turns a key function into an ascending comparator; the stable sorts keep children() order for
  // equal keys.
  auto by = [](auto key) {
    return [key](const TFolioObj* a, const TFolioObj* b) { return key(a) < key(b); };
  };
  std::stable_sort(docked[kAnchorTop].begin(), docked[kAnchorTop].end(),
                   by([](const TFolioObj* o) { return o->y(); }));
  // Bottom ones sort by their bottom edge descending (negated key), so the lowest docks first
  // against the bottom; right ones below work the same way.
  std::stable_sort(docked[kAnchorBottom].begin(), docked[kAnchorBottom].end(),
                   by([](const TFolioObj* o) { return -(o->y() + o->height()); }));
  std::stable_sort(docked[kAnchorLeft].begin(), docked[kAnchorLeft].end(),
                   by([](const TFolioObj* o) { return o->x(); }));
  std::stable_sort(docked[kAnchorRight].begin(), docked[kAnchorRight].end(),
                   by([](const TFolioObj* o) { return -(o->x() + o->width()); }));
  int left = client.left(), top = client.top();
  int right = client.left() + client.width(), bottom = client.top() + client.height();
  // Strips that overrun the client rectangle get their width or height clamped to zero, and
  // setGeometry is skipped when nothing changes.
  auto place = [](TFolioObj* o, int x, int y, int w, int h) {
    const QRect r(x, y, std::max(0, w), std::max(0, h));
    if (o->geometry() != r) o->setGeometry(r);
  };
  // Top and bottom strips take the full remaining width before the left and right ones, which get
  // only the height between them; for client 0,0 100×80 with a 10-high top and a 20-wide left, top
  // gets 0,0 100×10 and left gets 0,10 20×70.
  for (TFolioObj* o : docked[kAnchorTop]) {
    place(o, left, top, right - left, o->height());
    top += o->height();
  }
  for (TFolioObj* o : docked[kAnchorBottom]) {
    place(o, left, bottom - o->height(), right - left, o->height());
    bottom -= o->height();
  }
  for (TFolioObj* o : docked[kAnchorLeft]) {
    place(o, left, top, o->width(), bottom - top);
    left += o->width();
  }
  for (TFolioObj* o : docked[kAnchorRight]) {
    place(o, right - o->width(), top, o->width(), bottom - top);
    right -= o->width();
  }
  // Every client child gets the same remaining rectangle, so several of them overlap.
  for (TFolioObj* o : docked[kAnchorClient]) place(o, left, top, right - left, bottom - top);
}

// ---- TFolioRepositor ------------------------------------------------------------

TFolioRepositor::TFolioRepositor(const ObjectDesc& desc, QWidget* parent)
    : TFolioObj(desc, parent) {}

void TFolioRepositor::SetEnabledState(bool enabled) {
  TFolioObj::SetEnabledState(enabled);
  // Virtual, so a member that is itself a repositor passes the state on to its own members.
  for (TFolioObj* child : ChildObjects()) child->SetEnabledState(enabled);
}

void TFolioRepositor::Deliver(const ObjectNotice& notice) {
  TFolioObj::Deliver(notice);
  for (TFolioObj* child : ChildObjects()) child->Deliver(notice);
}

QRect TFolioRepositor::AlignRect() const {
  // A negative line width counts as zero, so the rectangle never grows.
  const int lw = std::max(0, LineWidth());
  return rect().adjusted(lw, lw, -lw, -lw);
}

// ---- TFolioGroup ----------------------------------------------------------------

TFolioGroup::TFolioGroup(const ObjectDesc& desc, QWidget* parent)
    : TFolioRepositor(desc, parent) {
  SetFixedTransparency(true);
}

void TFolioGroup::PaintObject(QPainter&, double) {}

// ---- TFolioContainer ------------------------------------------------------------

TFolioContainer::TFolioContainer(const ObjectDesc& desc, QWidget* parent)
    : TFolioRepositor(desc, parent) {
  // The margins and the size action come from the object's description, with zero as the margin
  // default.
  vert_margin_ = desc.Integer(KW_VMARGIN, 0);
  horz_margin_ = desc.Integer(KW_HMARGIN, 0);
  size_action_ = std::string(desc.Text(KW_OBJACTION));
}

QRect TFolioContainer::AlignRect() const {
  QRect r = TFolioRepositor::AlignRect();
  // Negative margins count as zero; line width 1, vertical 4 and horizontal 2 on a 100×50 object
  // give 3,5 94×40.
  const int v = std::max(0, vert_margin_), h = std::max(0, horz_margin_);
  return r.adjusted(h, v, -h, -v);
}

void TFolioContainer::SetVertMargin(int32_t margin) {
  // An unchanged margin skips realignment.
  if (margin == vert_margin_) return;
  vert_margin_ = margin;
  Realign();
}

void TFolioContainer::SetHorzMargin(int32_t margin) {
  if (margin == horz_margin_) return;
  horz_margin_ = margin;
  Realign();
}

// The starting size is recorded so that a later resize back to it runs no action.
void TFolioContainer::OnInitialize() { last_size_ = size(); }

void TFolioContainer::resizeEvent(QResizeEvent* event) {
  TFolioRepositor::resizeEvent(event);
  // While loading, nothing is docked and no action runs.
  if (Loading()) return;
  Realign();
  // Each child then realigns inside its new bounds, after this container has docked it.
  for (TFolioObj* child : ChildObjects()) child->Deliver([](TFolioObj& o) { o.OnRealign(); });
  // The action runs only when enabled, not quiet and the size really changed; last_size_ is
  // updated only then, so a change made while disabled or quiet is still reported at the next
  // qualifying resize.
  if (!EnabledState() || Quiet() || size() == last_size_) return;
  last_size_ = size();
  RunObjectAction(size_action_, kEvContainerResized, 0);
}

// ---- kinds ----------------------------------------------------------------------

namespace {

constexpr ObjectKindRow kGroupKinds[] = {
    {.kind = ObjectKind::kGroup, .create = CreatePlaced<TFolioGroup>},
    // OBJACTION= of a container is its size action.
    {.kind = ObjectKind::kContainer, .create = CreatePlaced<TFolioContainer>},
};

}  // namespace

std::span<const ObjectKindRow> GroupKindRows() { return kGroupKinds; }

}  // namespace folio
