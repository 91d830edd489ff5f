// The walk over the publication: every action with its place, the file
// names of its keywords, and the checks over the whole publication
// (variables read but never written, files nothing refers to, pages
// nothing reaches).
#include "checker.h"

#include <algorithm>
#include <deque>

#include "actions/line_grammar.h"
#include "actions/system_variables.h"
#include "common/codepage.h"
#include "common/text.h"
#include "package/package.h"
#include "publication/keywords.h"
#include "publication/object_kind.h"

namespace folio {

namespace {

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// For example, "OBJACTION=" gives "OBJACTION"; an unknown id gives an empty name.
std::string KeywordName(int id) {
  const KeywordRec* rec = FindKeywordById(id);
  if (!rec) return {};
  std::string_view k = rec->keyword;
  if (!k.empty() && k.back() == '=') k.remove_suffix(1);
  return std::string(k);
}

// Case-insensitive prefix test through SameText.
bool StartsWithText(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

// Calls f(name) for every [name] of the text that is not computed (names
// inside a computed name are reported too).
template <typename F>
void ForEachReference(std::string_view s, F&& f) {
  // Each "[" is matched to its "]" by depth. For example, "[a[b]]" has inner "a[b]", which holds
  // "[", so the recursion reports only "b". Setting i = j then resumes after the closing bracket,
  // so the inner brackets are not scanned again at this level.
  for (size_t i = s.find('['); i != std::string_view::npos; i = s.find('[', i + 1)) {
    int depth = 0;
    size_t j = i;
    for (; j < s.size(); ++j) {
      if (s[j] == '[') ++depth;
      if (s[j] == ']' && --depth == 0) break;
    }
    // An unclosed bracket ends the scan; the rest of the text is ignored.
    if (j >= s.size()) return;
    std::string_view inner = s.substr(i + 1, j - i - 1);
    if (inner.find('[') != std::string_view::npos)
      ForEachReference(inner, f);
    else
      f(inner);
    i = j;
  }
}

}  // namespace

// model_ refers to *input.model, so the model must be non-null and outlive the checker.
Checker::Checker(const CheckInput& input)
    : model_(*input.model), package_(input.package), scope_(rt_) {}

void Checker::Report(Severity s, const Place& place, std::string message) {
  findings_.push_back({s, place, std::move(message)});
}

// Copies the site's place and sets the line; 0 means no line.
void Checker::Report(Severity s, const ActionSite& site, int line, std::string message) {
  Place p = site.place;
  p.line = line;
  Report(s, p, std::move(message));
}

std::vector<Finding> Checker::Run() {
  // Must run before any CheckAction, because CheckLine uses has_plugins_ to grade unknown
  // commands.
  if (package_)
    for (const PackageEntry& e : package_->Entries())
      if (e.kind == kEntryPlugin) has_plugins_ = true;
  // Names are collected first, so objects, menu items, pages and labels declared later in the
  // publication are known during the walk.
  CollectNames();
  // Sized before the walk, since TargetsOf indexes it for each page.
  page_targets_.resize(model_.pages.size());
  CheckSettings();
  for (size_t i = 0; i < model_.pages.size(); ++i) CheckPage(static_cast<int>(i));
  CheckMenus(model_.main_menu);
  CheckMenus(model_.tray_menu);
  ActionSite subs;
  subs.place.keyword = "SUBROUTINEACTION";
  CheckAction(model_.settings.subroutine_action, subs);
  // Whole-publication checks run last, once every read, write, reference and target has been
  // gathered.
  CheckVariables();
  CheckUnreferencedFiles();
  CheckReach();
  return std::move(findings_);
}

// ---- names ---------------------------------------------------------------------

void Checker::CollectNames() {
  for (size_t i = 0; i < model_.pages.size(); ++i) {
    // emplace keeps the first page on a case-insensitive duplicate name.
    page_index_.emplace(UpperCase(model_.pages[i].name), static_cast<int>(i));
    for (const ObjectDesc& o : model_.pages[i].objects) CollectObject(o);
  }
  CollectMenu(model_.main_menu);
  CollectMenu(model_.tray_menu);
  // Subroutine labels take the same form as LineScan labels, which GoSub looks up.
  for (std::string_view l : SplitActionLines(model_.settings.subroutine_action)) {
    std::string_view r = TrimRightBlanks(l);
    if (!r.empty() && r[0] == ':') sub_labels_.insert(UpperCase(r));
  }
}

void Checker::CollectObject(const ObjectDesc& o) {
  if (!o.name.empty()) objects_.insert(UpperCase(o.name));
  for (const ObjectProperty& p : o.properties)
    if (p.id == KW_VARNAME || p.id == KW_TITLEVARNAME || p.id == KW_URLVARNAME) NoteWrite(p.text);
  for (const ObjectDesc& c : o.children) CollectObject(c);
}

void Checker::CollectMenu(const std::vector<MenuItemDesc>& items) {
  for (const MenuItemDesc& m : items) {
    menu_items_.insert(UpperCase(m.name));
    // A menu item's variable counts as written.
    if (!m.variable.empty()) NoteWrite(m.variable);
    CollectMenu(m.children);
  }
}

bool Checker::HasObject(std::string_view name) const { return objects_.count(UpperCase(name)); }
bool Checker::HasMenuItem(std::string_view name) const {
  return menu_items_.count(UpperCase(name));
}

// ---- variables -------------------------------------------------------------------

void Checker::NoteReads(std::string_view text, const Place& place, int line) {
  ForEachReference(text, [&](std::string_view name) {
    // "[#...]" names are skipped as character codes.
    if (name.empty() || name[0] == '#') return;  // character codes
    std::string upper = UpperCase(name);
    // Only the first read of each variable (case-insensitive) is kept, with its place;
    // reads_.size() at insertion serves as a sequence number for sorting later.
    if (reads_.count(upper)) return;
    Place p = place;
    p.line = line;
    reads_.emplace(std::move(upper), Read{std::string(name), std::move(p), reads_.size()});
  });
}

// A Variable parameter: the variable it names (its outer brackets removed;
// names inside it are read).
void Checker::NoteWrite(std::string_view param) {
  std::string_view name = TrimBlanks(param);
  // One pair of outer brackets is stripped. For example, "[Count]" gives "Count". "[Row[i]]" gives
  // "Row[i]", which is computed and yields prefix "ROW".
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
    name = name.substr(1, name.size() - 2);
  size_t nested = name.find('[');
  if (nested == std::string_view::npos) {
    NoteWrittenName(name);
    return;
  }
  // A computed name: any variable that starts like it may be written.
  write_prefixes_.push_back(UpperCase(name.substr(0, nested)));
}

// Upper-cased so reads and writes match case-insensitively.
void Checker::NoteWrittenName(std::string_view name) { writes_.insert(UpperCase(name)); }

void Checker::CheckVariables() {
  // LoadVariables may bring any variable.
  if (loads_variables_) return;
  std::vector<const Read*> unwritten;
  for (const auto& entry : reads_) {
    const std::string& upper = entry.first;
    const Read& read = entry.second;
    // Set by the player itself: system variables and the last error.
    if (writes_.count(upper) || FindSystemVariable(read.name) >= 0 || upper == "LASTERROR")
      continue;
    // A read is covered when it starts with a computed write's prefix; for example, "ROW" covers
    // "ROW1". "[[x]]" leaves an empty prefix, which covers every read.
    if (std::any_of(write_prefixes_.begin(), write_prefixes_.end(),
                    [&](const std::string& p) { return upper.compare(0, p.size(), p) == 0; }))
      continue;
    unwritten.push_back(&read);
  }
  // In the order of the publication, as the other findings.
  std::sort(unwritten.begin(), unwritten.end(),
            [](const Read* a, const Read* b) { return a->order < b->order; });
  for (const Read* r : unwritten)
    Report(Severity::kWarning, r->place,
           "variable [" + r->name + "] is read but written nowhere");
}

// ---- files -----------------------------------------------------------------------

const PackageEntry* Checker::FindFile(std::string_view name, bool* looked_up) {
  *looked_up = false;
  // An empty name is not looked up, and looked_up stays false, so no finding follows.
  if (name.empty()) return nullptr;
  const bool embedded = StartsWithText(name, kEmbeddedPrefix);
  // A path on disk (drive, network share, address): not looked up.
  if (!embedded && (HasDrivePart(name) || name.find(':') != std::string_view::npos ||
                    name[0] == '\\' || name[0] == '/'))
    return nullptr;
  *looked_up = true;
  if (!package_) return nullptr;
  std::string key = UpperCase(name);
  // Results are cached per upper-cased name, null included, so each name is resolved once but
  // reported at every use.
  auto it = resolved_.find(key);
  if (it != resolved_.end()) return it->second;
  const PackageEntry* entry = nullptr;
  if (embedded) {
    entry = package_->FindEntry(name);
  } else {
    // Only a resolved name that differs from the given text is looked up as an entry.
    std::string stored = package_->ResolveBareName(name);
    if (!SameText(stored, name)) entry = package_->FindEntry(stored);
  }
  resolved_.emplace(std::move(key), entry);
  return entry;
}

const PackageEntry* Checker::CheckFileName(std::string_view name, const ActionSite& site, int line,
                                           std::string_view what) {
  bool looked_up = false;
  const PackageEntry* entry = FindFile(name, &looked_up);
  if (entry) {
    // Feeds CheckUnreferencedFiles.
    referenced_.insert(entry);
  } else if (looked_up) {
    if (StartsWithText(name, kEmbeddedPrefix))
      Report(Severity::kError, site, line,
             "embedded " + std::string(what) + " " + Quoted(name) + " is not in the package");
    else if (what == "function file")
      Report(Severity::kWarning, site, line,
             "function file " + Quoted(name) + " is not in the package (read from disk at run time)");
    else
      Report(Severity::kWarning, site, line,
             std::string(what) + " " + Quoted(name) +
                 " is not in the package (found at run time only on disk beside the player)");
  }
  return entry;
}

void Checker::CheckKeywordFile(std::string_view name, const Place& place) {
  // Names holding "[" are computed, so they are not checked.
  if (name.empty() || name.find('[') != std::string_view::npos) return;
  ActionSite site;
  site.place = place;
  CheckFileName(name, site, 0, "file");
}

// Words of a text that may be file names (they hold a "."), so that a file
// named only in a text (a data file, a path built by the action) counts as
// referred to.
void Checker::NoteFileTokens(std::string_view text) {
  if (text.find('.') == std::string_view::npos) return;
  size_t start = 0;
  // The loop runs to i == size with '"' standing in as a final separator, so the last token is
  // flushed. For example, "data\scores.txt" yields "data" and "scores.txt", and only "SCORES.TXT"
  // is kept.
  for (size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : '"';
    if (c == '"' || c == '\\' || c == '/' || c == ':' || c == '|' || c == '\r' || c == '\n' ||
        c == '[' || c == ']') {
      std::string_view token = TrimBlanks(text.substr(start, i - start));
      if (token.find('.') != std::string_view::npos) file_tokens_.insert(UpperCase(token));
      start = i + 1;
    }
  }
}

void Checker::CheckUnreferencedFiles() {
  if (!package_) return;
  const PackageSettings& settings = package_->Settings();
  for (const PackageEntry& e : package_->Entries()) {
    // Fonts and plug-ins are never reported as unreferenced.
    if (e.kind == kEntryFont || e.kind == kEntryPlugin || referenced_.count(&e)) continue;
    if (SameText(e.name, kScriptEntryName) || SameText(e.name, settings.splash) ||
        SameText(e.name, settings.preview))
      continue;
    // Tokens are matched against the entry's file-name part only.
    if (file_tokens_.count(UpperCase(FileNamePart(e.name)))) continue;
    Place p;
    p.keyword = "PACKAGE";
    Report(Severity::kWarning, p, "embedded file " + Quoted(e.name) + " is referred to nowhere");
  }
}

// ---- function files ---------------------------------------------------------------

const FunctionFile* Checker::Function(const PackageEntry& entry) {
  auto it = functions_.find(&entry);
  // Cached by entry address; a failed read also leaves a cached empty slot, so it is not retried.
  if (it != functions_.end()) return it->second ? &*it->second : nullptr;
  ReadResult read = package_->ReadEntry(entry);
  auto& slot = functions_[&entry];
  if (read.code != 0) return nullptr;
  slot = ParseFunctionFile(read.data);
  const FunctionFile& f = *slot;
  // Parameters receive the caller's values, so they count as written.
  for (const FunctionParam& p : f.params) NoteWrite(p.name);
  if (f.IsAction()) {
    ActionSite site;
    site.place.owner = "FUNCTION";
    site.place.object = entry.name;
    site.first_line = f.body_first_line;
    // The body is checked at the first Call that finds the file, so its findings fall among that
    // caller's findings.
    CheckAction(f.body, site);
  }
  return &f;
}

// ---- pages ----------------------------------------------------------------------

PageTargets& Checker::TargetsOf(int page) {
  // The master page (passed as -1) and sites without a page use the global targets, which
  // CheckReach applies from every reached page.
  return page > 0 && page < static_cast<int>(page_targets_.size()) ? page_targets_[page]
                                                                   : global_targets_;
}

void Checker::CheckReach() {
  const int count = static_cast<int>(model_.pages.size());
  // With the page keys on, every page is reachable; with only the master and one page there is
  // nothing to report.
  if (model_.settings.allow_page_up_down || count <= 2) return;
  std::vector<bool> reached(count, false);
  // Breadth-first search from page 1, the first page after the master.
  std::deque<int> todo{1};
  reached[1] = true;
  auto visit = [&](int from, const PageTargets& t) {
    auto go = [&](int p) {
      if (p >= 1 && p < count && !reached[p]) {
        reached[p] = true;
        todo.push_back(p);
      }
    };
    if (t.all)
      for (int p = 1; p < count; ++p) go(p);
    if (t.next) go(from + 1);
    if (t.prev) go(from - 1);
    if (t.first) go(1);
    // The last page is count - 1, since index 0 is the master.
    if (t.last) go(count - 1);
    for (int p : t.pages) go(p);
  };
  while (!todo.empty()) {
    int p = todo.front();
    todo.pop_front();
    // Global targets apply from each reached page; for example, a GotoNextPage on a master object
    // leads from p to p + 1.
    visit(p, global_targets_);
    visit(p, page_targets_[p]);
  }
  // Starts at 2, because page 1 is where the walk starts.
  for (int p = 2; p < count; ++p) {
    if (reached[p]) continue;
    Place place;
    place.page = model_.pages[p].name;
    Report(Severity::kWarning, place,
           "no page command, key or slide show reaches this page (the page keys are off)");
  }
}

// ---- the walk -------------------------------------------------------------------

void Checker::CheckSettings() {
  const PublicationSettings& s = model_.settings;
  struct {
    const std::string& text;
    int id;
    bool no_page_change;
  } const actions[] = {
      {s.startup_action, KW_STARTUPACTION, false},
      {s.shutdown_action, KW_SHUTDOWNACTION, false},
      {s.page_change_action, KW_PAGECHANGEACTION, true},
      {s.return_action, KW_RETURNACTION, false},
      {s.activate_action, KW_ACTIVATEACTION, false},
      {s.deactivate_action, KW_DEACTIVATEACTION, false},
  };
  for (const auto& a : actions) {
    ActionSite site;
    site.place.keyword = KeywordName(a.id);
    // Among the settings actions, only the page-change action forbids page changes.
    site.no_page_change = a.no_page_change;
    CheckAction(a.text, site);
  }
  struct {
    const std::string& name;
    int id;
  } const files[] = {
      {s.app_cursor, KW_APPCURSOR},       {s.hotspot_cursor, KW_HOTSPOTCURSOR},
      {s.drag_cursor, KW_DRAGCURSOR},     {s.busy_cursor, KW_BUSYCURSOR},
      {s.shape_file, KW_SHAPEFILE},       {s.help_file, KW_HELPFILE},
      {s.alert_box_image, KW_ALERTBOXIMAGE}, {s.msg_box_image, KW_MSGBOXIMAGE},
      {s.exit_box_image, KW_EXITBOXIMAGE},
  };
  for (const auto& f : files) {
    Place p;
    p.keyword = KeywordName(f.id);
    CheckKeywordFile(f.name, p);
  }
}

void Checker::CheckPage(int index) {
  const PageDesc& page = model_.pages[index];
  Place place;
  place.page = index == 0 ? "MASTERPAGE" : page.name;
  // The master page's objects stand on every page.
  const int targets = index == 0 ? -1 : index;
  place.keyword = KeywordName(KW_PAGEWALLPAPER);
  CheckKeywordFile(page.wallpaper, place);
  ActionSite site;
  site.place = place;
  site.page = targets;
  site.place.keyword = KeywordName(KW_PGENTERACTION);
  CheckAction(page.enter_action, site);
  site.place.keyword = KeywordName(KW_PGEXITACTION);
  // Set after the enter action is checked, so only the exit action forbids page changes.
  site.no_page_change = true;
  CheckAction(page.exit_action, site);
  place.keyword.clear();
  for (const ObjectDesc& o : page.objects) CheckObject(o, place, targets);
}

void Checker::CheckObject(const ObjectDesc& o, const Place& page_place, int page) {
  ActionSite site;
  site.place = page_place;
  site.place.owner = "OBJECT";
  site.place.object = o.name;
  site.page = page;
  const bool browser = o.type == static_cast<int>(ObjectKind::kWebBrowser);
  for (const ObjectProperty& p : o.properties) {
    const KeywordRec* rec = FindKeywordById(p.id);
    if (!rec) continue;
    site.place.keyword = KeywordName(p.id);
    if (p.id == KW_TEXT || p.id == KW_HINT) {
      NoteReads(p.text, site.place, 0);
      NoteFileTokens(p.text);
    } else if (rec->form == KeywordForm::Action) {
      // Drop and changing actions, and a web browser's OBJACTION, forbid page changes.
      site.no_page_change = p.id == KW_DROPACTION || p.id == KW_CHANGINGACTION ||
                            (browser && p.id == KW_OBJACTION);
      CheckAction(p.text, site);
    } else if (rec->form == KeywordForm::FileName && !(browser && p.id == KW_FILENAME)) {
      CheckKeywordFile(p.text, site.place);
    }
  }
  // Children keep the page's place and page index; each child builds its own site.
  for (const ObjectDesc& c : o.children) CheckObject(c, page_place, page);
}

void Checker::CheckMenus(const std::vector<MenuItemDesc>& items) {
  for (const MenuItemDesc& m : items) {
    ActionSite site;
    site.place.owner = "MENU";
    site.place.object = m.name;
    site.place.keyword = "MENUTEXT";
    NoteReads(m.caption, site.place, 0);
    site.place.keyword = "MENUACTION";
    CheckAction(m.action, site);
    CheckMenus(m.children);
  }
}

// A fresh Checker per call, since Run moves out its findings.
std::vector<Finding> CheckPublication(const CheckInput& input) { return Checker(input).Run(); }

}  // namespace folio
