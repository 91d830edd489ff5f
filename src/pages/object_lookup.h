// Finding a page object by name for the object commands: the floating
// windows' pages first (in the order they were opened), then the current
// page, then every other page in page order. Names compare without regard
// to case.
#pragma once

#include <optional>
#include <string_view>

#include "pages/floating_pages.h"

namespace folio {

class TFOPageList;
class TFolioObj;
class TObjectSurface;

struct FoundObject {
  TFolioObj* obj = nullptr;
  TObjectSurface* surface = nullptr;  // the page background it was found on
  int page_index = -1;                // -1: in a floating window
  std::optional<FloatingPage> window;  // the floating window it was found in
  explicit operator bool() const { return obj != nullptr; }
};

FoundObject FindPageObject(const TFOPageList* pages, const FloatingPages* floating,
                           std::string_view name);

}  // namespace folio
