// The search behind Find, FindFirst and FindNext: one state for the run,
// page by page through the scope (the current page, "ALL" pages, or named
// pages), on each page the objects' own texts (the master page's first when
// it is shown there), then the page's enter and exit actions and the
// objects' actions read for the text files their TextWindow lines show.
// A step stops at the next hit; the next step resumes just after it.
#pragma once

#include <string>
#include <vector>

#include <QPointer>

#include "objects/folio_obj.h"

namespace folio {

class TFOPageList;

class FindSearch {
 public:
  enum class Outcome { kHit, kNotFound, kMissingPage };

  // A new search of `text` over `scope` (empty or "CURRENT", "ALL", or
  // page names separated by "|"); the previous state is dropped.
  void Reset(const std::string& scope);
  void SetScope(const std::string& scope) { scope_ = scope; }
  // One step in `pages`: true when a hit is current afterwards.
  Outcome Step(TFOPageList& pages, const std::string& text);

  bool HasHit() const { return hit_object_ != nullptr || !hit_file_.empty(); }
  TFolioObj* HitObject() const { return hit_object_; }
  int HitPage() const { return page_; }
  int HitPosition() const { return hit_pos_; }
  int HitLength() const { return hit_len_; }
  // A hit in a text file that a TextWindow line shows (no object): its
  // name as the line gives it.
  const std::string& HitFile() const { return hit_file_; }
  // The TextWindow line that shows the file of the hit.
  std::string HitLine() const;
  // The page name that does not exist (Outcome kMissingPage).
  const std::string& MissingPage() const { return missing_; }
  // The text files the scanned TextWindow lines show: the upper-cased file
  // name "=" the whole line, in the order found.
  const std::vector<std::string>& Files() const { return files_; }

 private:
  bool NextPage(TFOPageList& pages);
  bool SearchObjects(TFOPageList& pages, const std::string& upper);
  // The collected text files from the file index on.
  bool SearchFiles(const std::string& upper);
  void ScanAction(const std::string& action);

  std::string scope_;
  std::vector<std::string> names_;  // CURRENT and named pages
  int scope_kind_ = 0;              // 0 current, 1 all, 2 named
  size_t next_ = 0;                 // next name (or page index for ALL)
  int page_ = -1;                   // page being searched
  bool page_done_ = false;
  QPointer<TFolioObj> hit_object_;
  int hit_pos_ = -1, hit_len_ = 0;
  std::vector<std::string> files_;
  std::vector<std::string> file_names_;  // as the lines give them
  std::vector<std::string> file_lines_;  // the lines
  size_t file_index_ = 0;
  std::string hit_file_;
  std::string missing_;
};

}  // namespace folio
