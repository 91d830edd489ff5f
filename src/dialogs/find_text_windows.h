// Where Find shows a hit in a text file: the floating windows provide this
// to the runtime; without it the hit is shown in an article of the current
// page that shows the file.
#pragma once

#include <string>

namespace folio {

class TFolioObj;

class FindTextWindows {
 public:
  virtual ~FindTextWindows() = default;
  // Opens (or brings to the front) the text window that `line`, a TextWindow
  // command line, opens for `file` (its sixth parameter, variables
  // substituted); the object showing the text, or null.
  virtual TFolioObj* ShowTextFile(const std::string& line, const std::string& file) = 0;
};

}  // namespace folio
