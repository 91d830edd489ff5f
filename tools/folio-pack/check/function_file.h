// A user function file as Call reads it: an optional header between a
// "{Folio Function}" line and a "{End}" line (language, parameters with
// their kinds), then the body.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace folio {

struct FunctionParam {
  std::string name;  // as declared, e.g. "[Result]"
  uint8_t kind = 1;  // ParamKind: 1, 3, 4, 5, 6 or 7
};

struct FunctionFile {
  std::string language = "Folio";
  std::vector<FunctionParam> params;  // at most nine
  std::string body;                   // lines joined by CR LF
  int body_first_line = 1;            // file line number of the body's first line
  bool IsAction() const;              // language "Folio" (case ignored)
};

FunctionFile ParseFunctionFile(std::string_view text);

}  // namespace folio
