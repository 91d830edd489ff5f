// The page list: the widget that fills the page area and holds the pages
// (page 0 is the master page, pages 1..n-1 are the ones the user sees), the
// current page, and the showing of a page with its master page, its
// transition effect and the calls that run the page's exit and enter
// actions; the page history, ReturnToPage and the slide show.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include "pages/transition_player.h"

namespace folio {

class Stage;
class TFolioBackground;
class TFolioObj;
struct PageDesc;
struct PublicationModel;

// Source kinds handed to the action hook (the interpreter's page enter and
// page exit kinds).
inline constexpr int kPageEnterSource = 50;
inline constexpr int kPageExitSource = 51;

// The pages visited before the current one (page indexes, oldest first),
// at most 25; it records only while it is enabled.
class PageHistory {
 public:
  static constexpr int kMaxEntries = 25;
  void Add(int index);
  bool Empty() const { return entries_.empty(); }
  int Size() const { return int(entries_.size()); }
  int Last() const { return entries_.empty() ? -1 : entries_.back(); }
  void RemoveLast() {
    if (!entries_.empty()) entries_.pop_back();
  }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  void Clear() { entries_.clear(); }
  const std::deque<int>& Entries() const { return entries_; }

 private:
  std::deque<int> entries_;
  bool enabled_ = true;
};

// The one slide show: page names, position, loop flag, end subroutine.
struct TSlideShowRec {
  std::vector<std::string> pages;
  int position = 0;
  bool loop = false;
  std::string subroutine;
  bool running = false;
};

// One page: a widget the size of the list holding exactly one background,
// which owns the page's objects.
class TFOPage : public QWidget {
  Q_OBJECT

 public:
  TFOPage(const std::string& name, QWidget* parent);
  const std::string& Name() const { return name_; }  // code-page bytes
  TFolioBackground* Background() const { return background_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::string name_;
  TFolioBackground* background_;
};

class TFOPageList : public QWidget {
  Q_OBJECT

 public:
  explicit TFOPageList(QWidget* parent = nullptr);
  ~TFOPageList() override;

  // Replaces every page with those of `model` (page 0 the master page),
  // their backgrounds and objects. Top-level objects are placed at
  // `origin` + their position. The current index becomes 0 (no page shown).
  void Load(const PublicationModel& model, QPoint origin = {});
  // Removes every page.
  void Clear();

  // The player the pages' objects answer to (their backgrounds carry it);
  // nullptr: none.
  void SetStage(Stage* stage);
  Stage* GetStage() const { return stage_; }
  // How the page transitions and the objects' show effects pause and reach
  // plug-in effects.
  TransitionEnv& Transitions() { return transitions_; }

  // Inserts an empty page (index 0..count; false otherwise). An insertion at
  // or before the current index moves the current index up by one.
  bool InsertPage(const std::string& name, int index);

  int Count() const { return int(pages_.size()); }
  bool IsValid(int index) const { return index >= 0 && index < Count(); }
  TFOPage* Page(int index) const { return IsValid(index) ? pages_[size_t(index)] : nullptr; }
  TFolioBackground* Background(int index) const;
  TFolioBackground* MasterBackground() const { return Background(0); }
  // First page whose name equals `name` without regard to case; -1 when none.
  int IndexOf(std::string_view name) const;

  int PageIndex() const { return page_index_; }
  // The page being changed to while a change is in progress (else PageIndex).
  int NextPageIndex() const { return next_page_index_; }
  bool Changing() const { return changing_; }
  TFOPage* CurrentPage() const { return shown_ ? Page(page_index_) : nullptr; }
  // Sets the current index without showing anything (the start page before
  // the first paint). False for an invalid index.
  bool SetStartPage(int index);

  // Gives every background the page area (and sizes the pages to the list).
  void SetPageArea(const QRect& area);
  QRect PageArea() const { return page_area_; }

  // Drawing off while many changes are made; EndUpdate repaints everything.
  void BeginUpdate();
  void EndUpdate();
  // A page that is not shown gives up what it holds for drawing (it is
  // hidden; child widgets hold no window of their own).
  bool conserve_resources = true;
  void ReleasePage(int index);

  // ---- showing pages ----
  // The user's page change: the exit action of the current page (when
  // `user`), then ShowPage. Page 0 and invalid indexes do nothing (false).
  // When `user` and a change query is set, it runs first and gives the
  // target (possibly another page) or -1 to cancel.
  // `from_history`: the change goes back to the last page of the history
  // (ReturnToPage): it is not recorded, and the entry is removed once the
  // page is shown.
  bool GoToPage(int index, bool user = true, bool from_history = false);
  // Shows page `index` (1..count-1): the old page's objects hear
  // OnPageExit and it is hidden, the master page is composed under the new
  // page, its objects hear OnPageEnter, the page is shown, the changed hook
  // runs, OnPageShown(false) follows; the first time any page is shown the
  // first-show hook runs; then, when the page is still current, its enter
  // action. Showing the current page again skips the switch but still tells
  // OnPageShown and runs the enter action. While the list is on screen a
  // change plays the new page's transition effect over the page area; the
  // page left is recorded in the history.
  bool ShowPage(int index);
  // Moves the master page's background under page `index` (when it shows the
  // master page) with that page's look, or back to page 0.
  void ComposeMasterPage(int index);

  // ---- navigation by commands ----
  // A change asked by a page command: ignored for the current page and
  // targets <= 0 or >= count. When `defer()` says so (the last working line
  // of an enter action), the change is requested, else made at once.
  enum class ChangeResult { kIgnored, kRequested, kMade };
  ChangeResult CommandChange(int target, const std::function<bool()>& defer,
                             bool from_history = false);
  // Posts the change (the main window's message 1325 through request_hook;
  // without one, a queued call of GoToPage).
  void RequestPage(int index, bool from_history = false);
  // Goes back to the last page of the history (see CommandChange).
  void ReturnToPage(const std::function<bool()>& defer);
  PageHistory& History() { return history_; }

  // ---- slide show ----
  // Pages: "All" (every page 1..n-1) or names separated by "|"; interval in
  // ms (at least 100, 2000 when not a number); loop word "Loop"; the
  // subroutine called when a running show stops. False when the first page
  // is missing ([LastError] is set and the show dropped).
  bool StartSlideShow(const std::string& pages, const std::string& interval,
                      const std::string& loop_word, const std::string& subroutine);
  void PauseSlideShow();
  void StopSlideShow();
  // The timer's tick: the next page of the show.
  void SlideshowTimerTimer();
  const TSlideShowRec* SlideShow() const { return slide_show_ ? &*slide_show_ : nullptr; }
  QTimer& SlideshowTimer() { return slideshow_timer_; }

  // ---- hooks (set by the main window) ----
  // Runs an action: its text, the source kind (50 enter, 51 exit) and the
  // page's name.
  using ActionHook = std::function<void(const std::string& action_text, int source_kind,
                                        const std::string& page_name)>;
  using PageChangedHook = std::function<void(int index, const std::string& name)>;
  using ChangeQueryHook = std::function<int(int target)>;
  ActionHook action_hook;
  PageChangedHook page_changed_hook;
  ChangeQueryHook change_query_hook;
  // Runs once, the first time a page is shown, before its enter action.
  std::function<void()> first_show_hook;
  // Posts a page change to the main window (message 1325).
  std::function<void(int index, bool from_history)> request_hook;
  // Calls a subroutine by name; false when it does not exist (default: the
  // interpreter's).
  std::function<bool(const std::string& name)> subroutine_hook;
  // Around a change to another page: before (plug-ins told, movers stopped,
  // cartoons and the drag image put aside) and after (they come back).
  std::function<void(int target)> change_begins_hook;
  std::function<void()> change_ends_hook;
  // Drops every hook: a page list left behind by a publication switch
  // reaches nothing of the player any more.
  void DetachHooks();

  bool FirstShowDone() const { return first_show_done_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool ShowSlide();
  QImage GrabPageArea(TFOPage* page) const;
  void FocusFirstObject(TFolioBackground* bg);
  // Gives a new page's background the stage and the transitions.
  void Attach(TFOPage* page);

  std::vector<TFOPage*> pages_;
  int page_index_ = 0;
  int next_page_index_ = 0;
  bool shown_ = false;  // page_index_ is on screen
  bool changing_ = false;
  bool first_show_done_ = false;
  QRect page_area_;
  PageHistory history_;
  std::optional<TSlideShowRec> slide_show_;
  QTimer slideshow_timer_;
  Stage* stage_ = nullptr;
  TransitionEnv transitions_;
};

}  // namespace folio
