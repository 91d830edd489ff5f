// The state of one check: what the publication defines (pages, objects,
// menu items, labels, embedded files) and what its actions use (variables,
// files, page targets), gathered while every action is read.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "actions/command_table.h"
#include "actions/runtime.h"
#include "check.h"
#include "function_file.h"

namespace folio {

struct PackageEntry;

// One action text to read and what surrounds it.
struct ActionSite {
  Place place;               // line filled per finding
  int page = -1;             // page whose actions these are; -1: any page
  bool no_page_change = false;  // page commands are refused here
  int first_line = 1;        // number of the text's first line (function bodies)
};

// Pages an action can lead to.
struct PageTargets {
  bool all = false, next = false, prev = false, first = false, last = false;
  std::vector<int> pages;
};

class Checker {
 public:
  explicit Checker(const CheckInput& input);
  std::vector<Finding> Run();

  // --- used by the reading of actions (check_actions.cpp) -------------------
  void CheckAction(std::string_view text, const ActionSite& site);
  void Report(Severity s, const Place& place, std::string message);
  void Report(Severity s, const ActionSite& site, int line, std::string message);

 private:
  struct LineScan;
  void CheckLine(LineScan& scan, int n);
  void CheckCommand(LineScan& scan, int n, std::string_view line, const FoundAction& found);
  void CheckCall(LineScan& scan, int n, const struct SplitParams& split);

  // Names.
  void CollectNames();
  void CollectObject(const ObjectDesc& o);
  void CollectMenu(const std::vector<MenuItemDesc>& items);
  bool HasObject(std::string_view name) const;
  bool HasMenuItem(std::string_view name) const;

  // Variables.
  void NoteReads(std::string_view text, const Place& place, int line);
  void NoteWrite(std::string_view param);
  void NoteWrittenName(std::string_view name);
  void CheckVariables();

  // Files. A literal file name the player looks up in the package first:
  // an embedded name must be there, a bare name may be on disk.
  const PackageEntry* CheckFileName(std::string_view name, const ActionSite& site, int line,
                                    std::string_view what);
  const PackageEntry* FindFile(std::string_view name, bool* looked_up);
  void NoteFileTokens(std::string_view text);
  void CheckUnreferencedFiles();

  // Function files (Call), read and checked once each.
  const FunctionFile* Function(const PackageEntry& entry);

  // Pages.
  PageTargets& TargetsOf(int page);
  void CheckReach();

  // The walk over the publication.
  void CheckSettings();
  void CheckPage(int index);
  void CheckObject(const ObjectDesc& o, const Place& page_place, int page);
  void CheckMenus(const std::vector<MenuItemDesc>& items);
  void CheckKeywordFile(std::string_view name, const Place& place);

  const PublicationModel& model_;
  Package* package_;
  Runtime rt_;
  RuntimeScope scope_;
  std::vector<Finding> findings_;

  bool has_plugins_ = false;
  bool loads_variables_ = false;
  std::unordered_set<std::string> objects_;     // upper-cased names
  std::unordered_set<std::string> menu_items_;  // upper-cased names
  std::unordered_set<std::string> sub_labels_;  // upper-cased label lines
  std::unordered_map<std::string, int> page_index_;  // upper-cased name -> index

  struct Read {
    std::string name;
    Place place;
    size_t order;  // reads in the order met
  };
  std::unordered_map<std::string, Read> reads_;  // upper-cased name -> first read
  std::unordered_set<std::string> writes_;       // upper-cased names
  std::vector<std::string> write_prefixes_;      // computed names: their fixed start

  std::unordered_set<const PackageEntry*> referenced_;
  std::unordered_set<std::string> file_tokens_;  // upper-cased
  std::unordered_map<std::string, const PackageEntry*> resolved_;
  std::map<const PackageEntry*, std::optional<FunctionFile>> functions_;

  PageTargets global_targets_;
  std::vector<PageTargets> page_targets_;
};

}  // namespace folio
