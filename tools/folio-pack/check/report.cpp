// Findings as text lines (places as a compiler gives them) and as JSON.
#include <string>

#include "check.h"
#include "common/codepage.h"
#include "common/json.h"

namespace folio {

namespace {

std::string PlaceText(const Place& p) {
  std::string out;
  auto part = [&out](std::string_view s) {
    if (!out.empty()) out += " / ";
    out += s;
  };
  if (!p.page.empty()) part("PAGE \"" + p.page + "\"");
  if (!p.owner.empty()) part(p.owner + " \"" + p.object + "\"");
  if (!p.keyword.empty()) part(p.keyword);
  if (p.line > 0) {
    if (out.empty()) out = "line";
    else out += " line";
    out += " " + std::to_string(p.line);
  }
  return out;
}

const char* SeverityName(Severity s) { return s == Severity::kError ? "error" : "warning"; }

void Field(std::string& out, const char* name, const std::string& value) {
  out += ",\"";
  out += name;
  out += "\":";
  // An empty value is written as JSON null, not as an empty string.
  out += value.empty() ? "null" : JsonString(ToUtf8(value));
}

}  // namespace

std::string FormatFinding(const Finding& f) {
  std::string place = PlaceText(f.place);
  return ToUtf8(place) + (place.empty() ? "" : ": ") + SeverityName(f.severity) + ": " +
         ToUtf8(f.message);
}

std::string FindingsJson(const std::vector<Finding>& findings) {
  std::string out = "[";
  for (size_t i = 0; i < findings.size(); ++i) {
    const Finding& f = findings[i];
    out += i ? ",\n " : "\n ";
    out += "{\"severity\":\"";
    out += SeverityName(f.severity);
    out += "\"";
    Field(out, "page", f.place.page);
    Field(out, "object", f.place.object);
    // A place owned by FUNCTION reports FUNCTION as its keyword, whatever keyword it holds.
    Field(out, "keyword", f.place.owner == "FUNCTION" ? "FUNCTION" : f.place.keyword);
    out += ",\"line\":";
    out += f.place.line > 0 ? std::to_string(f.place.line) : "null";
    Field(out, "message", f.message);
    out += "}";
  }
  // An empty list comes out as "[]" on one line, and a non-empty one puts each finding on its own
  // line.
  out += findings.empty() ? "]\n" : "\n]\n";
  return out;
}

}  // namespace folio
