// The page list: the widget that fills the page area and holds the pages
// (page 0 is the master page, pages 1..n-1 are the ones the user sees), the
// current page, and the showing of a page with its master page and with the
// calls that run the page's exit and enter actions.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QWidget>

namespace folio {

class TFolioBackground;
class TFolioObj;
struct PageDesc;
struct PublicationModel;

// Source kinds handed to the action hook (the interpreter's page enter and
// page exit kinds).
inline constexpr int kPageEnterSource = 50;
inline constexpr int kPageExitSource = 51;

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
  TFOPage* CurrentPage() const { return shown_ ? Page(page_index_) : nullptr; }
  // Sets the current index without showing anything (the start page before
  // the first paint). False for an invalid index.
  bool SetStartPage(int index);

  // Gives every background the page area (and sizes the pages to the list).
  void SetPageArea(const QRect& area);
  QRect PageArea() const { return page_area_; }

  // ---- showing pages ----
  // The user's page change: the exit action of the current page (when
  // `user`), then ShowPage. Page 0 and invalid indexes do nothing (false).
  // When `user` and a change query is set, it runs first and gives the
  // target (possibly another page) or -1 to cancel.
  bool GoToPage(int index, bool user = true);
  // Shows page `index` (1..count-1): the old page's objects receive
  // OM_PAGEEXIT and it is hidden, the master page is composed under the new
  // page, its objects receive OM_PAGEENTER, the page is shown, the changed
  // hook runs, OM_PAGESHOWN follows; the first time any page is shown the
  // first-show hook runs; then, when the page is still current, its enter
  // action. Showing the current page again skips the switch but still sends
  // OM_PAGESHOWN and runs the enter action.
  bool ShowPage(int index);
  // Moves the master page's background under page `index` (when it shows the
  // master page) with that page's look, or back to page 0.
  void ComposeMasterPage(int index);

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

  bool FirstShowDone() const { return first_show_done_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::vector<TFOPage*> pages_;
  int page_index_ = 0;
  bool shown_ = false;  // page_index_ is on screen
  bool changing_ = false;
  bool first_show_done_ = false;
  QRect page_area_;
};

}  // namespace folio
