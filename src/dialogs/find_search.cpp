/*
 * Runs Find as a walk that can be resumed: Step settles the scope once per run, then on each page
 * SearchObjects searches the visible objects' texts, ScanAction collects the text files that
 * TextWindow lines name in object, enter and exit actions, and SearchFiles loads and searches
 * those files. The position is held entirely in members (page_, hit_object_, hit_pos_, hit_file_,
 * file_index_), so each Step returns at a hit and the next continues just past it. files_,
 * file_names_ and file_lines_ are not cleared between pages, so each file is searched once per
 * run, on the page where it is first met.
 */
#include "dialogs/find_search.h"

#include <algorithm>

#include <QTextDocument>

#include "actions/command_table.h"
#include "actions/line_grammar.h"
#include "actions/variables.h"
#include "common/codepage.h"
#include "common/text.h"
#include "objects/folio_obj.h"
#include "objects/text_objects.h"
#include "richtext/rtf_reader.h"
#include "pages/background.h"
#include "pages/page_list.h"

namespace folio {
namespace {

// The objects Find visits on a page, in order: groups and containers are
// entered after their own actions; invisible objects are left out.
void Collect(const std::vector<TFolioObj*>& objects, std::vector<TFolioObj*>* out) {
  for (TFolioObj* o : objects) {
    if (!o->VisibleState()) continue;
    out->push_back(o);
    // Depth first: an object's visible descendants come right after it, and an invisible object
    // hides its whole subtree.
    Collect(o->ChildObjects(), out);
  }
}

}  // namespace

// scope_kind_ keeps its value; Step sets it again when it settles the scope of the next run.
void FindSearch::Reset(const std::string& scope) {
  scope_ = scope;
  names_.clear();
  next_ = 0;
  page_ = -1;
  page_done_ = false;
  hit_object_ = nullptr;
  hit_pos_ = -1;
  hit_len_ = 0;
  files_.clear();
  file_names_.clear();
  file_lines_.clear();
  file_index_ = 0;
  hit_file_.clear();
  missing_.clear();
}

bool FindSearch::NextPage(TFOPageList& pages) {
  // For ALL, next_ counts the pages taken and index skips page 0: with Count() 4 the pages go 1,
  // 2, 3, then false.
  if (scope_kind_ == 1) {
    const int index = int(next_) + 1;  // page 0 is the master page
    if (index >= pages.Count()) return false;
    ++next_;
    page_ = index;
    return true;
  }
  if (next_ >= names_.size()) return false;
  const std::string& name = names_[next_++];
  const int index = pages.IndexOf(name);
  // A name whose index is 0 or less ends the whole run and is kept in missing_.
  if (index <= 0) {
    missing_ = name;
    return false;
  }
  page_ = index;
  return true;
}

void FindSearch::ScanAction(const std::string& action) {
  for (std::string_view line : SplitActionLines(action)) {
    const std::string_view word = CommandWord(line);
    // Skips empty words, words starting with '.' or ':', reserved words and every command but
    // TextWindow.
    if (word.empty() || word.front() == '.' || word.front() == ':') continue;
    const std::string upper_word = UpperCase(word);
    if (ReservedWordOf(upper_word) != ReservedWord::kNone) continue;
    const FoundAction found = FindActionUpper(upper_word);
    if (!found.action || found.action->id != cmd::kTextWindow) continue;
    SplitParams params;
    // The sixth parameter is the file, so lines with fewer than six are passed over.
    if (!SplitParameters(line, &params) || params.count < 6) continue;
    std::string file = params.params[5];
    if (file.find('[') != std::string::npos) file = SubstituteVariables(file);
    // Files are matched by key regardless of case: "notes.rtf" and "NOTES.RTF" both give
    // "NOTES.RTF=", so only the first line naming a file is kept.
    const std::string key = UpperCase(file) + "=";
    const bool known = std::any_of(files_.begin(), files_.end(), [&](const std::string& f) {
      return f.compare(0, key.size(), key) == 0;
    });
    if (!known) {
      // The three vectors stay index-aligned; SearchFiles and HitLine read file_names_ and
      // file_lines_ with the same file_index_.
      files_.push_back(key + std::string(TrimBlanks(line)));
      file_names_.push_back(file);
      file_lines_.emplace_back(TrimBlanks(line));
    }
  }
}

bool FindSearch::SearchObjects(TFOPageList& pages, const std::string& upper) {
  TFolioBackground* bg = pages.Background(page_);
  if (!bg) return false;
  std::vector<TFolioObj*> objects;
  // The master page's objects come first, and only when this page shows the master page and has
  // its own background.
  if (bg->ShowsMasterPage() && pages.MasterBackground() && pages.MasterBackground() != bg)
    Collect(pages.MasterBackground()->Objects(), &objects);
  Collect(bg->Objects(), &objects);
  size_t start = 0;
  int after = -1;
  if (hit_object_) {
    // Resume at the object of the last hit, just after that hit; a hit
    // without a place (a caption) passes the object over.
    const auto it = std::find(objects.begin(), objects.end(), hit_object_.data());
    if (it != objects.end()) {
      start = size_t(it - objects.begin());
      if (hit_pos_ < 0) ++start;
      else after = hit_pos_;
    }
  }
  // Cleared first so that a miss on this page leaves no object hit.
  hit_object_ = nullptr;
  for (size_t i = start; i < objects.size(); ++i) {
    TFolioObj* o = objects[i];
    int pos = -1, len = 0;
    // A text or an article of a page not shown loads its text for the
    // search and lets it go again, unless the hit is in it.
    auto* holder = dynamic_cast<TTextHolder*>(o);
    const bool loaded_here = holder && !holder->Viewer();
    if (loaded_here) o->OnPageEnter();
    // Only the first object searched gets the resume position; the rest search from their start.
    if (o->FindText(upper, i == start ? after : -1, &pos, &len)) {
      hit_object_ = o;
      hit_pos_ = pos;
      hit_len_ = len;
      // The object loaded here gets no OnPageExit on a hit, so its text stays loaded for showing
      // the hit.
      return true;
    }
    if (loaded_here) o->OnPageExit();
    // An object's actions are scanned only once the search has passed it without a hit.
    for (const std::string& action : o->FindActions()) ScanAction(action);
  }
  return false;
}

bool FindSearch::SearchFiles(const std::string& upper) {
  int after = -1;
  // A set hit_file_ means the last hit was in file_names_[file_index_], which SearchFiles left in
  // place by returning before the increment.
  if (!hit_file_.empty()) after = hit_pos_;  // resume in the file of the last hit
  hit_file_.clear();
  // The increment resets after, so each later file is searched from its start; a file that fails
  // to load is skipped.
  for (; file_index_ < file_names_.size(); ++file_index_, after = -1) {
    QTextDocument doc;
    if (!LoadTextFile(file_names_[file_index_], true, RtfReadOptions{}, &doc)) continue;
    int pos = -1, len = 0;
    if (FindInDocument(doc, upper, after, &pos, &len)) {
      hit_file_ = file_names_[file_index_];
      hit_pos_ = pos;
      hit_len_ = len;
      return true;
    }
  }
  return false;
}

std::string FindSearch::HitLine() const {
  if (hit_file_.empty() || file_index_ >= file_lines_.size()) return {};
  return file_lines_[file_index_];
}

FindSearch::Outcome FindSearch::Step(TFOPageList& pages, const std::string& text) {
  // The text is upper-cased once here and passed down as upper.
  const std::string upper = UpperCase(text);
  if (page_ < 0 && names_.empty() && scope_kind_ >= 0) {
    // A new search: resolve the scope.
    const std::string scope(TrimBlanks(scope_));
    next_ = 0;
    if (scope.empty() || SameText(scope, "CURRENT")) {
      scope_kind_ = 0;
      TFOPage* current = pages.Page(pages.PageIndex());
      names_ = {current ? current->Name() : std::string()};
    } else if (SameText(scope, "ALL")) {
      scope_kind_ = 1;
    } else {
      // Named pages split on '|': "Intro|Index" gives the names "Intro" and "Index" in that order.
      scope_kind_ = 2;
      size_t pos = 0;
      for (;;) {
        const size_t bar = scope.find('|', pos);
        names_.push_back(scope.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos));
        if (bar == std::string::npos) break;
        pos = bar + 1;
      }
    }
  }
  for (;;) {
    if (page_ < 0 || page_done_) {
      hit_object_ = nullptr;
      page_done_ = false;
      if (!NextPage(pages)) {
        const Outcome outcome = missing_.empty() ? Outcome::kNotFound : Outcome::kMissingPage;
        // missing_ is saved across Reset, which clears it, so MissingPage still names the page
        // afterwards.
        const std::string missing = missing_;
        Reset(scope_);
        missing_ = missing;
        return outcome;
      }
    }
    // A set hit_file_ means this page's objects and actions are done already, so only the files go
    // on.
    if (hit_file_.empty() && SearchObjects(pages, upper)) return Outcome::kHit;
    if (hit_file_.empty()) {
      // The page's own actions: text files only.
      if (TFolioBackground* bg = pages.Background(page_)) {
        // The page's own actions are scanned after all its objects, so their files are searched
        // after those of the objects.
        ScanAction(bg->enter_action);
        ScanAction(bg->exit_action);
      }
    }
    if (SearchFiles(upper)) return Outcome::kHit;
    // Marks the page finished so the next pass takes the next page.
    page_done_ = true;
  }
}

}  // namespace folio
