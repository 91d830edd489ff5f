/*
 * Implements one floating window: a widget that owns a page background surface and shows on it
 * either its own picture or article, set by SetContent, or an object borrowed from a page with
 * Lend and returned by GiveBack. Lend records the object's owner, bounds, visibility and the
 * siblings stacked after it so that GiveBack can restore them. closeEvent runs on_close and emits
 * closed at most once, and resizeEvent keeps the surface, and any content marked to fill, covering
 * the whole window.
 */
#include "windows/floating_window.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QWindow>
#include <QResizeEvent>

#include "objects/folio_obj.h"
#include "pages/background.h"
#include "publication/publication_model.h"

namespace folio {

TFloatingWindowForm::TFloatingWindowForm(WindowKind kind, std::string key, int flags,
                                         QWidget* owner, Stage* stage)
    : QWidget(owner), kind_(kind), key_(std::move(key)), flags_(flags) {
  // Qt deletes the widget after a close is accepted.
  setAttribute(Qt::WA_DeleteOnClose);
  surface_ = new TFolioBackground(this);
  surface_->SetStage(stage);
  surface_->SetShowsMasterPage(false);
  BackgroundLook look;
  // Custom windows take the button face colour; image and text windows are white.
  look.color = kind == WindowKind::kCustom ? kColorButtonFace : 0xFFFFFF;
  surface_->SetLook(look);
  // A default size, used until the opener sizes the window to its content.
  resize(225, 203);
}

TFloatingWindowForm::~TFloatingWindowForm() = default;

TFolioObj* TFloatingWindowForm::Content() const { return content_; }

void TFloatingWindowForm::SetContent(TFolioObj* content) {
  content_ = content;
  // The window's own content always fills, so resizeEvent keeps it at the window's size; content
  // must not be null here.
  fill_ = true;
  content->setGeometry(surface_->rect());
}

void TFloatingWindowForm::DragWithContent() {
  if (content_) content_->installEventFilter(this);
}

bool TFloatingWindowForm::eventFilter(QObject* watched, QEvent* e) {
  if (watched == content_) {
    if (e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
      // A left press arms the drag, the first move after it starts one system move, and a release
      // disarms. The event still goes on to the base class.
      drag_armed_ = true;
    } else if (e->type() == QEvent::MouseMove && drag_armed_) {
      drag_armed_ = false;
      if (QWindow* handle = windowHandle()) handle->startSystemMove();
    } else if (e->type() == QEvent::MouseButtonRelease) {
      drag_armed_ = false;
    }
  }
  return QWidget::eventFilter(watched, e);
}

void TFloatingWindowForm::Lend(TFolioObj* obj, bool fill) {
  const ObjectNotice exit = [](TFolioObj& o) { o.OnPageExit(); };
  const ObjectNotice enter = [](TFolioObj& o) { o.OnPageEnter(); };
  const ObjectNotice shown = [](TFolioObj& o) { o.OnPageShown(false, QRect()); };
  home_owner_ = obj->parentWidget();
  home_bounds_ = obj->geometry();
  home_visible_ = obj->VisibleState();
  home_followers_.clear();
  if (home_owner_) {
    bool after = false;
    for (QObject* sibling : home_owner_->children()) {
      // Widget siblings listed after obj in the owner's child list are recorded as the ones above
      // it; GiveBack raises them again in this order.
      if (sibling == obj) after = true;
      else if (after && sibling->isWidgetType()) home_followers_.emplace_back(static_cast<QWidget*>(sibling));
    }
  }
  // Page exit is delivered while the object still sits in its page, before it is reparented.
  obj->Deliver(exit);
  content_ = obj;
  fill_ = fill;
  obj->setParent(surface_);
  obj->move(0, 0);
  if (fill) obj->resize(surface_->size());
  obj->SetVisibleState(true);
  // An object marked never shown stays hidden even though its visible state is now true.
  if (!obj->NeverShown()) obj->show();
  obj->Deliver(enter);
  obj->Deliver(shown);
  obj->OnMoved();
}

void TFloatingWindowForm::GiveBack(const std::function<bool(QWidget* owner)>& shown) {
  TFolioObj* obj = content_;
  // Cleared first, so Content() is null from here on and a second call returns at once.
  content_ = nullptr;
  if (!obj) return;
  obj->removeEventFilter(this);
  drag_armed_ = false;
  obj->Deliver([](TFolioObj& o) { o.OnPageExit(); });
  // During shutdown, or once the owner widget is gone, the object is destroyed rather than put
  // back.
  if (free_content || !home_owner_) {
    delete obj;
    return;
  }
  // It stays hidden while it moves back, and is shown again only if it was visible before and is
  // not marked never shown.
  obj->hide();
  obj->setParent(home_owner_);
  obj->setGeometry(home_bounds_);
  obj->SetVisibleState(home_visible_);
  obj->setVisible(home_visible_ && !obj->NeverShown());
  // The objects that stood above it before it left come above it again.
  for (const QPointer<QWidget>& w : home_followers_)
    if (w && w->parentWidget() == home_owner_) w->raise();
  home_followers_.clear();
  if (shown && shown(home_owner_)) {
    obj->Deliver([](TFolioObj& o) { o.OnPageEnter(); });
    obj->Deliver([](TFolioObj& o) { o.OnPageShown(false, QRect()); });
  }
  obj->OnMoved();
}

void TFloatingWindowForm::SetSizeLimits(QSize min, QSize max) {
  // QSize::isEmpty is true when either side is 0 or less, so a minimum of (300, 0) lifts the whole
  // minimum.
  setMinimumSize(min.isEmpty() ? QSize(0, 0) : min);
  setMaximumSize(max.isEmpty() ? QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) : max);
}

bool TFloatingWindowForm::OnTop() const {
  return (windowFlags() & Qt::WindowStaysOnTopHint) != 0;
}

void TFloatingWindowForm::SetOnTop(bool on) {
  // Fixed-position windows are children of the main window and keep their flags; a call that
  // changes nothing returns at once.
  if (FixedPos() || OnTop() == on) return;
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, on);
  // Changing the flag hides the window.
  if (shown) show();
}

void TFloatingWindowForm::closeEvent(QCloseEvent* e) {
  // closed_ makes on_close and closed() run only once, even if a second close event arrives; the
  // event is accepted either way.
  if (!closed_) {
    closed_ = true;
    if (on_close) on_close(this);
    emit closed();
  }
  e->accept();
}

void TFloatingWindowForm::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  surface_->setGeometry(rect());
  // Filling content follows the new size, while lent content that doesn't fill keeps its own.
  if (fill_ && content_) MoveFolioObject(content_, 0, 0, width(), height());
}

TFloatingWindowForm* FloatingWindowOf(const QWidget* widget) {
  // The search starts at widget itself, so the window's own widget finds itself.
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (auto* f = qobject_cast<TFloatingWindowForm*>(const_cast<QWidget*>(w))) return f;
  return nullptr;
}

}  // namespace folio
