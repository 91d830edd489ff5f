/*
 * Holds the publication's pages as hidden child widgets, each with one background that owns its
 * objects, and shows one page at a time. Page 0's background is the master page, and
 * ComposeMasterPage reparents it under the page being shown or back home. GoToPage runs the change
 * query and exit action, then calls ShowPage. ShowPage notifies objects, swaps pages under a
 * transition overlay, records history, and runs the hooks and the enter action. Hooks run actions
 * that may replace the pages or delete the list, so both methods re-check through QPointer after
 * each hook.
 */
#include "pages/page_list.h"

#include <QGuiApplication>
#include <QPointer>
#include <QResizeEvent>

#include "common/codepage.h"
#include "objects/folio_obj.h"
#include "objects/kind_registry.h"
#include "objects/text_objects.h"
#include "pages/background.h"
#include "pages/transition.h"
#include "pages/transition_player.h"
#include "publication/publication_model.h"

namespace folio {

// ---- TFOPage ----------------------------------------------------------------

TFOPage::TFOPage(const std::string& name, QWidget* parent)
    : QWidget(parent), name_(name), background_(new TFolioBackground(this)) {
  setObjectName(QString::fromStdString(ToUtf8(name)));
  setFocusPolicy(Qt::NoFocus);
  // A page fills its parent's rect and its background fills the page; resizeEvent keeps the
  // background that size.
  if (parent) setGeometry(parent->rect());
  background_->setGeometry(rect());
}

void TFOPage::resizeEvent(QResizeEvent*) { background_->setGeometry(rect()); }

// ---- TFOPageList ------------------------------------------------------------

TFOPageList::TFOPageList(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  slideshow_timer_.setInterval(1000);
  connect(&slideshow_timer_, &QTimer::timeout, this, [this] { SlideshowTimerTimer(); });
}

TFOPageList::~TFOPageList() { Clear(); }

void TFOPageList::Clear() {
  // The master page's background may sit inside another page: take it home
  // first so that it is deleted once, with its own page.
  if (!pages_.empty()) {
    TFolioBackground* master = pages_[0]->Background();
    if (master->parentWidget() != pages_[0]) {
      master->setParent(pages_[0]);
      master->setGeometry(pages_[0]->rect());
    }
  }
  for (auto it = pages_.rbegin(); it != pages_.rend(); ++it) delete *it;
  pages_.clear();
  // Indexes, flags, history and any slide show return to the empty state, so a following Load
  // starts with no page shown.
  page_index_ = 0;
  next_page_index_ = 0;
  shown_ = false;
  history_ = PageHistory();
  slideshow_timer_.stop();
  slide_show_.reset();
  changing_ = false;
  first_show_done_ = false;
}

void TFOPageList::SetStage(Stage* stage) {
  stage_ = stage;
  for (TFOPage* page : pages_) page->Background()->SetStage(stage);
}

void TFOPageList::Attach(TFOPage* page) {
  page->Background()->SetStage(stage_);
  page->Background()->SetTransitions(&transitions_);
}

void TFOPageList::Load(const PublicationModel& model, QPoint origin) {
  Clear();
  pages_.reserve(model.pages.size());
  for (size_t i = 0; i < model.pages.size(); ++i) {
    const PageDesc& desc = model.pages[i];
    auto* page = new TFOPage(desc.name, this);
    page->setVisible(false);
    Attach(page);
    TFolioBackground* bg = page->Background();
    bg->ApplyPage(desc);
    bg->SetPageArea(page_area_);
    // Every page except page 0 gets the master background. pages_[0] already exists here because
    // pages are appended in order.
    if (i > 0) bg->SetMasterPage(pages_[0]->Background());
    for (const ObjectDesc& obj : desc.objects) CreateFolioObject(obj, bg, origin);
    // Realigning happens once all of the page's objects exist.
    bg->RealignObjects();
    pages_.push_back(page);
  }
  // Linked articles naming the same text file form chains, in page order.
  const std::vector<QWidget*> roots(pages_.begin(), pages_.end());
  LinkArticleChains(roots);
}

bool TFOPageList::InsertPage(const std::string& name, int index) {
  if (index < 0 || index > Count()) return false;
  auto* page = new TFOPage(name, this);
  page->setVisible(false);
  Attach(page);
  page->Background()->SetPageArea(page_area_);
  if (index > 0) page->Background()->SetMasterPage(pages_[0]->Background());
  const bool had_pages = !pages_.empty();
  pages_.insert(pages_.begin() + index, page);
  // If the current index is 3, an insertion at 2 makes it 4, so the same page stays current. In an
  // empty list the index stays 0.
  if (had_pages && index <= page_index_) ++page_index_;
  next_page_index_ = page_index_;
  return true;
}

TFolioBackground* TFOPageList::Background(int index) const {
  TFOPage* page = Page(index);
  return page ? page->Background() : nullptr;
}

void TFOPageList::DetachHooks() {
  action_hook = nullptr;
  page_changed_hook = nullptr;
  change_query_hook = nullptr;
  first_show_hook = nullptr;
  request_hook = nullptr;
  subroutine_hook = nullptr;
  change_begins_hook = nullptr;
  change_ends_hook = nullptr;
}

int TFOPageList::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < pages_.size(); ++i)
    if (SameText(pages_[i]->Name(), name)) return int(i);
  return -1;
}

bool TFOPageList::SetStartPage(int index) {
  if (!IsValid(index)) return false;
  // The old page is hidden and shown_ is cleared, so the next ShowPage makes a full switch even
  // for this same index.
  if (shown_ && index != page_index_) pages_[size_t(page_index_)]->hide();
  page_index_ = next_page_index_ = index;
  shown_ = false;
  return true;
}

void TFOPageList::BeginUpdate() { setUpdatesEnabled(false); }

void TFOPageList::EndUpdate() {
  setUpdatesEnabled(true);
  // repaint paints at once instead of queueing an update.
  repaint();
}

void TFOPageList::ReleasePage(int index) {
  TFOPage* page = Page(index);
  // The page on screen is never hidden.
  if (!page || (shown_ && index == page_index_)) return;
  page->hide();
}

void TFOPageList::SetPageArea(const QRect& area) {
  page_area_ = area;
  for (TFOPage* page : pages_) page->Background()->SetPageArea(area);
  if (TFolioBackground* master = MasterBackground(); master && master->parentWidget() != pages_[0])
    master->SetPageArea(area);
}

void TFOPageList::resizeEvent(QResizeEvent*) {
  for (TFOPage* page : pages_) page->setGeometry(rect());
}

void TFOPageList::ComposeMasterPage(int index) {
  TFolioBackground* master = MasterBackground();
  TFolioBackground* target = Background(index);
  // Nothing happens without a master page or for an invalid index. Index 0 also does nothing,
  // because its background is the master itself.
  if (!master || !target || target == master) return;
  if (index > 0 && target->ShowsMasterPage()) {
    // As a child of the target's background, the master background draws inside that page with the
    // page's look and area.
    if (master->parentWidget() != target) master->setParent(target);
    master->setGeometry(target->rect());
    master->SetLook(target->Look());
    master->SetPageArea(target->PageArea());
  } else {
    // For a page that does not show the master page, the master background goes home with a solid
    // white look.
    if (master->parentWidget() != pages_[0]) master->setParent(pages_[0]);
    master->setGeometry(pages_[0]->rect());
    BackgroundLook look = master->Look();
    look.style = kPageSolid;
    look.color = 0xFFFFFF;
    master->SetLook(look);
    master->SetPageArea(page_area_);
  }
  // lower puts the master background under the target's own objects, which are its siblings.
  master->lower();
  master->show();
}

bool TFOPageList::GoToPage(int index, bool user, bool from_history) {
  if (from_history) {
    // Back to the last page of the history: the change is not recorded, and
    // the entry goes once that page is current (also when the change was
    // posted and made later).
    const bool was = history_.Enabled();
    // Recording is off during the nested change, so the page being left is not added to the
    // history that is being walked back.
    history_.SetEnabled(false);
    QPointer<TFOPageList> self = this;
    const bool ok = GoToPage(index, user, false);
    // The nested change's hooks may have deleted the list, and then nothing more is touched.
    if (!self) return ok;
    history_.SetEnabled(was);
    if (PageIndex() == index && shown_ && history_.Last() == index) history_.RemoveLast();
    return ok;
  }
  int target = index;
  if (user && change_query_hook) {
    // A negative answer cancels the change; the answer may also name a different page.
    target = change_query_hook(index);
    if (target < 0) return false;
  }
  // Page 0 is never a target.
  if (target <= 0 || !IsValid(target)) return false;
  if (user && action_hook && shown_) {
    TFOPage* current = pages_[size_t(page_index_)];
    // The text and name are copied because the exit action may change or delete the page.
    const std::string exit = current->Background()->exit_action;
    const std::string name = current->Name();
    if (!exit.empty()) action_hook(exit, kPageExitSource, name);
    // The exit action may have removed pages, so the target is checked again.
    if (!IsValid(target)) return false;
  }
  return ShowPage(target);
}

QImage TFOPageList::GrabPageArea(TFOPage* page) const {
  // A null image makes ShowPage skip the transition overlay.
  if (!page || page_area_.isEmpty()) return {};
  return page->grab(page_area_).toImage().convertToFormat(QImage::Format_RGB32);
}

void TFOPageList::FocusFirstObject(TFolioBackground* bg) {
  // The first object in the focus chain that takes the focus by Tab.
  QWidget* w = bg->nextInFocusChain();
  // The guard bounds the walk in case the chain never returns to bg, and isAncestorOf limits it to
  // this page's widgets.
  for (int guard = 0; w && w != bg && guard < 100000; ++guard, w = w->nextInFocusChain()) {
    if (bg->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() &&
        w->isEnabled()) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

bool TFOPageList::ShowPage(int index) {
  // changing_ refuses a change asked by a hook while another switch is halfway through.
  if (index <= 0 || !IsValid(index) || changing_) return false;
  // The hooks may run actions that change or even replace the pages.
  QPointer<TFOPageList> self = this;
  QPointer<TFOPage> page = pages_[size_t(index)];
  TFolioBackground* bg = page->Background();
  // This is true only while the list and the page still exist and the page is the shown current
  // one. The later steps run only then.
  auto still_current = [&] { return self && page && shown_ && page_index_ == index; };
  if (index != page_index_ || !shown_) {
    const int previous = page_index_;
    TFOPage* old = shown_ ? pages_[size_t(page_index_)] : nullptr;
    if (change_begins_hook) change_begins_hook(index);
    if (!self || !page) return false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every return below.
    struct RestoreCursor {
      ~RestoreCursor() { QGuiApplication::restoreOverrideCursor(); }
    } restore_cursor;

    // The picture on screen before the change, held over the page area by
    // an overlay while the pages switch underneath.
    const std::string effect = bg->effect_name;
    // A transition needs a real switch on a visible list, a page area, and an effect other than
    // "None" in any letter case.
    const bool animate = old && old != page && isVisible() && !page_area_.isEmpty() &&
                         !effect.empty() && !SameText(effect, "None");
    QImage old_image;
    QPointer<TTransitionOverlay> overlay;
    if (animate) {
      old_image = GrabPageArea(old);
      if (!old_image.isNull()) {
        overlay = new TTransitionOverlay(this);
        overlay->setGeometry(page_area_);
        overlay->SetPicture(old_image);
        overlay->show();
        overlay->raise();
      }
    }

    // Only a page that was on screen goes into the history.
    if (old) history_.Add(previous);

    changing_ = true;
    next_page_index_ = index;
    if (old) old->Background()->NotifyPageExit();
    ComposeMasterPage(index);
    bg->Notify([](TFolioObj& o) { o.OnPageEnter(); }, true);
    if (!self) return false;
    page->setGeometry(rect());
    page->show();
    page->raise();
    // The overlay is raised again so that the old picture keeps covering the new page until the
    // transition plays.
    if (overlay) overlay->raise();
    if (old && old != page) {
      if (conserve_resources)
        old->hide();
      else
        old->lower();
    }
    // The new state is set before page_changed_hook, so the hook sees the new page as current.
    page_index_ = index;
    shown_ = true;
    changing_ = false;
    update();
    if (page_changed_hook) page_changed_hook(index, page->Name());

    if (overlay) {
      if (self && page && isVisible()) {
        const QImage new_image = GrabPageArea(page);
        // The signed distance is passed, which is -2 when going from page 5 to page 3. When
        // PlayTransition returns false, the list repaints at once.
        if (!PlayTransition(transitions_, this, page_area_, index - previous,
                            bg->effect_options, effect, old_image, new_image, overlay))
          repaint();
      }
      // If the overlay was already deleted, data() is null, and deleting null does nothing.
      delete overlay.data();
    }
    if (!self) return true;
    if (change_ends_hook) change_ends_hook();
    if (!still_current()) return true;
  } else {
    // Showing the current page again only repaints it.
    page->update();
  }
  bg->Notify([](TFolioObj& o) { o.OnPageShown(false, QRect()); }, true);
  if (!self) return true;
  if (still_current()) FocusFirstObject(bg);
  if (!first_show_done_) {
    // The flag is set before the hook, so a page change made inside the hook does not run it
    // again.
    first_show_done_ = true;
    if (first_show_hook) first_show_hook();
  }
  if (still_current() && action_hook && !bg->enter_action.empty()) {
    // The text and name are copied because the enter action may change or delete the page.
    const std::string action = bg->enter_action;
    const std::string name = page->Name();
    action_hook(action, kPageEnterSource, name);
  }
  return true;
}

}  // namespace folio
