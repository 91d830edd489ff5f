// Reading one action text line by line as the interpreter does: the command
// word, the lookup in the command table, the quoted parameters and their
// count, then what each command's literal parameters name.
#include <algorithm>
#include <string>

#include "actions/interpreter.h"
#include "actions/expression.h"
#include "actions/line_grammar.h"
#include "checker.h"
#include "common/codepage.h"
#include "common/number_read.h"
#include "common/text.h"
#include "package/package.h"

namespace folio {

namespace {

// Prepares a parameter that holds no variable as the interpreter would;
// true when it carries the literal mark.
bool PrepareLiteral(std::string& param, uint8_t kind) {
  // The parameter text is rewritten in place, so callers that still need the raw text pass a copy;
  // the literal flag comes back through the last argument.
  bool literal = false;
  PrepareParameter(nullptr, param, kind, true, &literal);
  return literal;
}

// Any "[" makes the value depend on a variable, so its content is known only at run time and the
// name checks skip it.
bool Computed(std::string_view param) { return param.find('[') != std::string_view::npos; }

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Items of a pop-up menu's list: "|" separates them; a trailing "|" adds none.
int MenuItemCount(std::string_view list) {
  // For example, "A|B|C" gives 1 + 2 = 3, "A|B|" gives 1 + 2 - 1 = 2, and a lone "|" gives 1.
  if (list.empty()) return 0;
  int n = 1;
  for (char c : list) n += c == '|';
  if (list.back() == '|') --n;
  return n;
}

}  // namespace

// Per-action state shared by CheckLine and CheckCommand for one action text; targets refers to the
// page's reach targets, or to the global ones (see TargetsOf).
struct Checker::LineScan {
  const ActionSite& site;
  std::vector<std::string_view> lines;
  std::unordered_set<std::string> labels;  // upper-cased, right-trimmed label lines
  // Opener lines of the blocks still open, by kind (counted apart, as the
  // interpreter counts them).
  std::vector<int> ifs, whiles, loops;
  PageTargets& targets;
  int Shown(int n) const { return n + site.first_line - 1; }
};

void Checker::CheckAction(std::string_view text, const ActionSite& site) {
  if (text.empty()) return;
  // Labels are gathered in a first pass so a GotoLine can name a label defined further down.
  LineScan scan{site, SplitActionLines(text), {}, {}, {}, {}, TargetsOf(site.page)};
  for (std::string_view l : scan.lines) {
    std::string_view r = TrimRightBlanks(l);
    // Labels keep their ':' and are upper-cased and right-trimmed; GotoLine passes its parameter
    // through LabelLineOf and UpperCase so both sides take the same form.
    if (!r.empty() && r[0] == ':') scan.labels.insert(UpperCase(r));
  }
  // After the walk, every opener still on a stack had no closer of its kind.
  for (int n = 1; n <= static_cast<int>(scan.lines.size()); ++n) CheckLine(scan, n);
  auto unclosed = [&](const std::vector<int>& open, const char* word, const char* end) {
    for (int n : open)
      Report(Severity::kWarning, site, scan.Shown(n),
             std::string(word) + " without its " + end + " (the action ends while skipping)");
  };
  unclosed(scan.ifs, "If", "ENDIF");
  unclosed(scan.whiles, "While", "ENDWHILE");
  unclosed(scan.loops, "Loop", "ENDLOOP");
}

void Checker::CheckLine(LineScan& scan, int n) {
  std::string_view line = TrimLeftBlanks(scan.lines[n - 1]);
  std::string_view word = CommandWord(line);
  // Blank lines, lines whose word starts with '.', and label lines carry no command to check.
  if (word.empty() || word[0] == '.' || word[0] == ':') return;
  const std::string upper = UpperCase(word);
  const ActionSite& site = scan.site;
  // A closer pops the most recent opener of its own kind; a closer with none open is only a
  // warning.
  auto end_without = [&](std::vector<int>& open, const char* what) {
    if (open.empty())
      Report(Severity::kWarning, site, scan.Shown(n), std::string(what));
    else
      open.pop_back();
  };
  switch (ReservedWordOf(upper)) {
    case ReservedWord::kElse:
      // ELSE pops nothing; it only needs some If to be open.
      if (scan.ifs.empty())
        Report(Severity::kWarning, site, scan.Shown(n), "ELSE without If (skips to the next ENDIF)");
      return;
    case ReservedWord::kEndIf: end_without(scan.ifs, "ENDIF without If"); return;
    case ReservedWord::kEndWhile: end_without(scan.whiles, "ENDWHILE without While"); return;
    case ReservedWord::kEndLoop: end_without(scan.loops, "ENDLOOP without Loop"); return;
    case ReservedWord::kDebugOff:
    case ReservedWord::kDebugOn: return;
    case ReservedWord::kNone: break;
  }
  // Looked up by the upper-cased word, so command names are case-insensitive.
  FoundAction found = rt_.Store().FindUpper(upper);
  if (!found) {
    // An embedded plug-in may supply the command at run time, so it is only a warning. Its
    // parameter kinds are unknown, so each one counts as both read and written, which keeps their
    // variables out of the "written nowhere" findings.
    if (has_plugins_) {
      Report(Severity::kWarning, site, scan.Shown(n),
             "unknown command " + Quoted(word) + " (unless an embedded plug-in supplies it)");
      SplitParams split;
      if (SplitParameters(line, &split))
        for (int i = 0; i < split.count; ++i) {
          NoteReads(split.params[i], site.place, scan.Shown(n));
          NoteWrite(split.params[i]);
        }
    } else {
      Report(Severity::kError, site, scan.Shown(n), "unknown command " + Quoted(word));
    }
    return;
  }
  CheckCommand(scan, n, line, found);
}

void Checker::CheckCommand(LineScan& scan, int n, std::string_view line, const FoundAction& found) {
  const ActionRec& a = *found.action;
  // Group kind 0 holds the built-in commands; the others get only the count check and the variable
  // bookkeeping.
  const bool builtin = found.group->kind == 0;
  const ActionSite& site = scan.site;
  const int shown = scan.Shown(n);
  auto error = [&](std::string m) { Report(Severity::kError, site, shown, std::move(m)); };

  // Openers are pushed before the parameters are checked, so an If with bad parameters still pairs
  // with its ENDIF.
  if (builtin) {
    switch (a.id) {
      case cmd::kIf:
      case cmd::kIfEx: scan.ifs.push_back(n); break;
      case cmd::kWhile:
      case cmd::kWhileEx: scan.whiles.push_back(n); break;
      case cmd::kLoop: scan.loops.push_back(n); break;
      case cmd::kExitWhile:
        if (scan.whiles.empty()) error("ExitWhile outside a While block");
        break;
      case cmd::kExitLoop:
        if (scan.loops.empty()) error("ExitLoop outside a Loop block");
        break;
      default: break;
    }
  }

  SplitParams split;
  if (!SplitParameters(line, &split)) {
    error("unclosed quote");
    return;
  }
  const int count = split.count;
  // Open-ended built-ins are checked only against the lower bound of 1 here.
  const bool open_ended = builtin && (a.facts & kFactOpenEnded);
  if (open_ended ? count < 1 : (count < a.min || count > a.max)) {
    std::string range = open_ended ? "1 to 10"
                        : a.min == a.max
                            ? std::to_string(a.min)
                            : std::to_string(a.min) + " to " + std::to_string(a.max);
    error(a.name + " takes " + range + " parameter(s), not " + std::to_string(count));
    return;
  }
  // Non-built-in commands: Variable parameters are written and all others read, with no name
  // lookups.
  if (!builtin) {
    for (int i = 0; i < count; ++i) {
      if (a.kinds[i] == kKindVariable)
        NoteWrite(split.params[i]);
      else
        NoteReads(split.params[i], site.place, shown);
    }
    return;
  }
  if (a.id == cmd::kCall) {
    CheckCall(scan, n, split);
    return;
  }

  for (int i = 0; i < count; ++i) {
    const std::string& p = split.params[i];
    const uint8_t kind = a.kinds[i];
    if (kind == kKindVariable) {
      NoteWrite(p);
    } else {
      NoteReads(p, site.place, shown);
      NoteFileTokens(p);
    }
    // Reads and writes were already noted above, so computed parameters still count in the
    // variable check.
    if (Computed(p)) continue;  // known at run time only
    if (kind == kKindObjName) {
      // An empty object name is accepted.
      if (!p.empty() && !HasObject(p)) error("no object named " + Quoted(p));
    } else if (kind == kKindMenuItem) {
      if (!HasMenuItem(p)) error("no menu item named " + Quoted(p));
    } else if (kind == kKindFileName || kind == kKindFileName2) {
      std::string name = p;
      // A name that carries the literal mark is not looked up as a file.
      if (!PrepareLiteral(name, kind)) CheckFileName(name, site, shown, "file");
    }
  }

  // Gives the prepared text of parameter i; false when it is absent or computed, meaning its value
  // exists only at run time.
  auto literal = [&](int i, uint8_t kind, std::string* out) {
    if (i >= count || Computed(split.params[i])) return false;
    *out = split.params[i];
    PrepareLiteral(*out, kind);
    return true;
  };
  // Index 0 is the master page, which cannot be a target; a found page is recorded in the scan's
  // targets for CheckReach.
  auto page_target = [&](const std::string& name, const char* what) {
    auto it = page_index_.find(UpperCase(name));
    if (it == page_index_.end())
      error(std::string(what) + " to a missing page " + Quoted(name));
    else if (it->second == 0)
      error(std::string(what) + " to the master page " + Quoted(name));
    else
      scan.targets.pages.push_back(it->second);
  };
  std::string t;
  switch (a.id) {
    case cmd::kIf:
    case cmd::kWhile:
      // The second parameter (index 1) is the operator, and code 0 means it is not one the
      // interpreter knows.
      if (literal(1, kKindText, &t) && ComparisonOperatorCode(t) == 0)
        error(Quoted(t) + " is not a comparison operator");
      break;
    case cmd::kLoop:
      // At most one "[" means a plain name or a single [name], not a computed one; if preparing it
      // as a Variable leaves nothing, there is no variable to count with.
      if (std::count(split.params[2].begin(), split.params[2].end(), '[') <= 1) {
        t = split.params[2];
        PrepareLiteral(t, kKindVariable);
        if (t.empty()) error("Loop without a variable");
      }
      break;
    case cmd::kGotoLine:
      if (literal(0, kKindMixed, &t)) {
        int target = 0;
        const int last = static_cast<int>(scan.lines.size());
        // A number is checked against the line count; for example, 5 lines and GotoLine 7 is an
        // error. Any other text is taken as a label.
        if (ReadClampedDecimal(t, &target)) {
          if (target > last)
            error("GotoLine to line " + std::to_string(target) + ", beyond the last line (" +
                  std::to_string(last) + ")");
        } else if (!scan.labels.count(UpperCase(LabelLineOf(t)))) {
          error("GotoLine to a missing label " + Quoted(TrimBlanks(t)));
        }
      }
      break;
    case cmd::kGoSub:
      // GoSub labels come from the subroutine action, not from the current text.
      if (literal(0, kKindText, &t) && !sub_labels_.count(UpperCase(LabelLineOf(t))))
        error("GoSub to a missing label " + Quoted(TrimBlanks(t)));
      break;
    case cmd::kGotoPage:
      // A computed target could be any page, so every page counts as reachable from here.
      if (literal(0, kKindText, &t))
        page_target(t, "GotoPage");
      else
        scan.targets.all = true;
      break;
    case cmd::kGotoPageNum:
      if (literal(0, kKindNumber, &t)) {
        int target = 0;
        if (!ReadClampedDecimal(t, &target)) target = 0;
        // Index 0 is the master page, so valid numbers run from 1 to size - 1; for example, 4
        // entries allow 1 to 3. An unreadable number becomes 0 and is reported.
        if (target <= 0 || target >= static_cast<int>(model_.pages.size()))
          error("GotoPageNum to page " + std::to_string(target) + ", which does not exist");
        else
          scan.targets.pages.push_back(target);
      } else {
        scan.targets.all = true;
      }
      break;
    case cmd::kGotoFirstPage: scan.targets.first = true; break;
    case cmd::kGotoLastPage: scan.targets.last = true; break;
    case cmd::kGotoNextPage: scan.targets.next = true; break;
    case cmd::kGotoPrevPage: scan.targets.prev = true; break;
    case cmd::kStartSlideShow:
      // "All" or a computed list reaches every page; otherwise each "|"-separated name is checked,
      // so "A|B" checks A, then B.
      if (!literal(0, kKindText, &t) || SameText(t, "All")) {
        scan.targets.all = true;
      } else {
        size_t start = 0;
        for (;;) {
          size_t bar = t.find('|', start);
          // On the last piece bar is npos, so substr takes the rest of the text.
          page_target(t.substr(start, bar - start), "StartSlideShow");
          if (bar == std::string::npos) break;
          start = bar + 1;
        }
      }
      break;
    case cmd::kMenu:
    case cmd::kMenuEx:
      if (literal(2, kKindShownText, &t)) {
        const int items = MenuItemCount(t);
        const int following = static_cast<int>(scan.lines.size()) - n;
        if (following < items)
          error(a.name + " with " + std::to_string(items) + " item(s) followed by " +
                std::to_string(following) + " line(s)");
      }
      break;
    // Once any action loads variables, CheckVariables reports nothing.
    case cmd::kLoadVariables: loads_variables_ = true; break;
    default: break;
  }
  // Page-changing commands are rejected where the site forbids them (page exit, page-change, drop
  // and changing actions).
  if ((a.facts & kFactPageChanging) && site.no_page_change)
    error(a.name + " where page changes are not allowed");
}

void Checker::CheckCall(LineScan& scan, int n, const SplitParams& split) {
  const ActionSite& site = scan.site;
  const int shown = scan.Shown(n);
  const FunctionFile* f = nullptr;
  std::string name = split.params[0];
  NoteReads(name, site.place, shown);
  // The first parameter is the function file; it is looked up only when it is neither computed nor
  // literal-marked, and Function parses it and checks its body.
  if (!Computed(name) && !PrepareLiteral(name, kKindFileName)) {
    if (const PackageEntry* e = CheckFileName(name, site, shown, "function file")) f = Function(*e);
  }
  const int args = split.count - 1;
  // Arity is checked only for a found file that declares parameters; one that declares none
  // accepts any count.
  if (f && !f->params.empty() && args != static_cast<int>(f->params.size()))
    Report(Severity::kError, site, shown,
           "Call of " + Quoted(name) + " with " + std::to_string(args) +
               " argument(s); the function declares " + std::to_string(f->params.size()));
  for (int i = 1; i < split.count; ++i) {
    const std::string& p = split.params[i];
    // Arguments of an unknown function, or beyond the declared ones, count as both written and
    // read.
    const bool known = f && i - 1 < static_cast<int>(f->params.size());
    // A Variable argument is passed by reference: the function writes it.
    if (!known || f->params[i - 1].kind == kKindVariable) NoteWrite(p);
    if (!known || f->params[i - 1].kind != kKindVariable) NoteReads(p, site.place, shown);
  }
}

}  // namespace folio
