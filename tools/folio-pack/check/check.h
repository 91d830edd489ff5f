// folio-pack check: a static check of a publication. Every action text is
// read line by line as the interpreter reads it (the same line grammar and
// command table), and its names (pages, objects, menu items, labels, files,
// function files, variables) are looked up in the built publication and its
// package, so that what is reported is what the player would meet.
#pragma once

#include <string>
#include <vector>

#include "publication/publication_model.h"

namespace folio {

class Package;

enum class Severity { kError, kWarning };

// Where a finding is: the page, the object (or menu item, or function file,
// named by `owner`), the keyword of the action and its line (0: none).
struct Place {
  std::string page;    // empty: not on a page
  std::string owner;   // "OBJECT", "MENU", "FUNCTION" or empty
  std::string object;  // the owner's name
  std::string keyword;  // without "=", e.g. "OBJACTION"
  int line = 0;
};

struct Finding {
  Severity severity = Severity::kError;
  Place place;
  std::string message;  // code-page text
};

struct CheckInput {
  const PublicationModel* model = nullptr;
  // The package the publication comes from (embedded files, function
  // files); null checks without one (every embedded name is missing).
  Package* package = nullptr;
};

// Checks the publication; findings in the order of the publication (its
// settings, pages, menus, subroutines, function files), then the findings
// over the whole publication (unreferenced files, unreachable pages).
std::vector<Finding> CheckPublication(const CheckInput& input);

// "PAGE "Intro" / OBJECT "Btn1" / OBJACTION line 3: message" (UTF-8).
std::string FormatFinding(const Finding& f);
// The findings as one JSON array of objects (severity, page, object,
// keyword, line, message); null for what a place has not.
std::string FindingsJson(const std::vector<Finding>& findings);

}  // namespace folio
