/*
 * Finds an object by name and records where it was found. Floating windows are searched first, so
 * they win over pages; then the current page, then all other pages in order, with the current page
 * skipped there so it is searched only once. An empty name finds nothing.
 */
#include "pages/object_lookup.h"

#include "objects/folio_obj.h"
#include "objects/surface.h"
#include "pages/background.h"
#include "pages/page_list.h"

namespace folio {

FoundObject FindPageObject(const TFOPageList* pages, const FloatingPages* floating,
                           std::string_view name) {
  FoundObject found;
  if (name.empty()) return found;
  if (floating) {
    for (const FloatingPage& w : floating->OpenPages()) {
      if (TFolioObj* obj = FindObjectByName(w.surface, name)) {
        found.obj = obj;
        found.surface = w.surface;
        found.window = w;
        return found;
      }
    }
  }
  if (!pages) return found;
  const int current = pages->PageIndex();
  auto search = [&](int index) {
    TFolioBackground* bg = pages->Background(index);
    TFolioObj* obj = bg ? bg->FindObject(name, false) : nullptr;
    if (!obj) return false;
    found.obj = obj;
    found.surface = bg;
    found.page_index = index;
    return true;
  };
  // An invalid current index skips straight to searching in page order.
  if (pages->IsValid(current) && search(current)) return found;
  for (int i = 0; i < pages->Count(); ++i)
    if (i != current && search(i)) return found;
  return found;
}

}  // namespace folio
