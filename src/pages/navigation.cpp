// Navigation of the page list: the history, ReturnToPage, changes asked by
// page commands (made at once or posted) and the slide show.
#include <QPointer>

#include <cmath>
#include <cstdlib>

#include "actions/interpreter.h"
#include "actions/variables.h"
#include "common/codepage.h"
#include "common/messages.h"
#include "common/number_read.h"
#include "pages/page_list.h"

namespace folio {

namespace {

// Empty pieces are kept: "A||B" gives A, an empty name and B, and an empty text gives one empty
// name.
std::vector<std::string> SplitBar(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t bar = text.find('|', start);
    out.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return out;
}

}  // namespace

// Entries are ignored while recording is disabled; beyond kMaxEntries the oldest are dropped
// first, so the most recent pages stay.
void PageHistory::Add(int index) {
  if (!enabled_) return;
  entries_.push_back(index);
  while (int(entries_.size()) > kMaxEntries) entries_.pop_front();
}

TFOPageList::ChangeResult TFOPageList::CommandChange(int target,
                                                     const std::function<bool()>& defer,
                                                     bool from_history) {
  // Index 0, the current page and any index past the list are never targets. When defer returns
  // true the change is posted (kRequested); otherwise it is made now.
  if (target == page_index_ || target <= 0 || target >= Count()) return ChangeResult::kIgnored;
  if (defer && defer()) {
    RequestPage(target, from_history);
    return ChangeResult::kRequested;
  }
  GoToPage(target, true, from_history);
  return ChangeResult::kMade;
}

void TFOPageList::RequestPage(int index, bool from_history) {
  if (request_hook) {
    request_hook(index, from_history);
    return;
  }
  // A zero-delay timer makes the change once control returns to the event loop. Because the timer
  // is tied to this object, the call is dropped if the list is destroyed first.
  QTimer::singleShot(0, this, [this, index, from_history] { GoToPage(index, true, from_history); });
}

void TFOPageList::ReturnToPage(const std::function<bool()>& defer) {
  if (history_.Empty()) return;
  const int entry = history_.Last();
  // The page change can run the page's own actions; the QPointer shows whether the list still
  // exists afterwards, before any member is touched.
  QPointer<TFOPageList> self = this;
  // Recording is off so that returning to a page does not add that page to the history again.
  history_.SetEnabled(false);
  // A change made now is not recorded and removes the entry itself (see
  // GoToPage); a posted one carries that with the request. When the target
  // is the current page already, the entry is simply dropped.
  const ChangeResult result = CommandChange(entry, defer, true);
  if (!self) return;
  history_.SetEnabled(true);
  if (result == ChangeResult::kIgnored && page_index_ == entry && history_.Last() == entry)
    history_.RemoveLast();
}

// ---- slide show ---------------------------------------------------------------

bool TFOPageList::StartSlideShow(const std::string& pages, const std::string& interval,
                                 const std::string& loop_word, const std::string& subroutine) {
  // The interval is a decimal number of ms, kept within 100 ms to INT32_MAX, so "50" gives 100.
  // Unreadable text gives 2000.
  double n = 0;
  const int ms = ReadDecimalFloat(interval, &n) ? int(std::clamp(n, 100.0, 2147483647.0)) : 2000;
  // Stopping a show that is already running may run its end subroutine before the new show is set
  // up.
  StopSlideShow();
  TSlideShowRec rec;
  rec.loop = SameText(loop_word, "Loop");
  rec.subroutine = subroutine;
  if (SameText(pages, "All")) {
    // All means every page from index 1 on, by name; each slide is looked up again by name when it
    // is shown.
    for (int i = 1; i < Count(); ++i) rec.pages.push_back(pages_[size_t(i)]->Name());
  } else {
    rec.pages = SplitBar(pages);
  }
  slide_show_ = std::move(rec);
  slideshow_timer_.setInterval(ms);
  QPointer<TFOPageList> self = this;
  // The first slide is shown at once. If that fails, the record is dropped only when the list
  // still exists.
  if (!ShowSlide()) {
    if (self) slide_show_.reset();
    return false;
  }
  if (!self || !slide_show_) return true;  // stopped by the page's own actions
  slide_show_->running = true;
  slideshow_timer_.start();
  return true;
}

bool TFOPageList::ShowSlide() {
  if (!slide_show_ || slide_show_->pages.empty()) return false;
  // position indexes pages. A name that is not found, or that resolves to index 0, sets
  // [LastError] and fails.
  const std::string name = slide_show_->pages[size_t(slide_show_->position)];
  const int index = IndexOf(name);
  if (index <= 0) {
    SetLastError("\"" + name + "\"\r" + Message(246));
    return false;
  }
  // A slide that is already on screen is not shown again.
  if (index != page_index_ || !shown_) GoToPage(index, true);
  return true;
}

void TFOPageList::SlideshowTimerTimer() {
  // The timer stays stopped while the slide changes and restarts only if the show is still
  // running, so each interval counts from the slide just shown.
  slideshow_timer_.stop();
  if (!slide_show_) return;
  TSlideShowRec& show = *slide_show_;
  ++show.position;
  // After the last slide the show ends unless it loops; a looping show starts again from the first
  // slide.
  if (show.position >= int(show.pages.size())) {
    if (!show.loop) {
      StopSlideShow();
      return;
    }
    show.position = 0;
  }
  QPointer<TFOPageList> self = this;
  if (ShowSlide() && self && slide_show_ && slide_show_->running) slideshow_timer_.start();
}

void TFOPageList::PauseSlideShow() {
  if (!slide_show_) return;
  // Toggles. On resume the next slide is shown at once instead of after a full interval.
  slide_show_->running = !slide_show_->running;
  if (!slide_show_->running)
    slideshow_timer_.stop();
  else
    SlideshowTimerTimer();
}

void TFOPageList::StopSlideShow() {
  slideshow_timer_.stop();
  if (!slide_show_) return;
  // The record is moved out and reset before the subroutine runs, so that subroutine finds no show
  // in progress and can start a new one.
  const TSlideShowRec rec = std::move(*slide_show_);
  slide_show_.reset();
  // Only a show that was running when it stopped runs its subroutine; a paused show, or one that
  // failed to start, does not. If the subroutine is not found, [LastError] is set.
  if (!rec.running || rec.subroutine.empty()) return;
  const bool found = subroutine_hook ? subroutine_hook(rec.subroutine)
                                     : RunSubroutine(rec.subroutine, 0);
  if (!found) SetLastError(Message(240));
}

}  // namespace folio
