/*
 * Implements a windowless host. Each dialog prints its title, prompt, buttons and answer to the
 * output stream, then returns the next queued answer or a default. Commands the interpreter hands
 * back are printed with their quoted parameters, and page commands also raise a page-not-found
 * error. Both the line budget, checked before each line, and the close request end runs through
 * the general abort.
 */
#include "actions/console_host.h"

#include "actions/command_registry.h"
#include "actions/interpreter.h"
#include "actions/variables.h"
#include "common/codepage.h"

namespace folio {

namespace {

// Number of buttons of a "|"-separated list (at most 50; empty list: none).
int ButtonCount(const std::string& buttons) {
  // Counts the separators plus one, stopping at 51 so that the result is capped at 50.
  // "Yes|No|Cancel" gives 3, and "a|" gives 2 because an empty last button still counts.
  if (buttons.empty()) return 0;
  int n = 1;
  for (char c : buttons)
    if (c == '|' && n < 51) ++n;
  return n > 50 ? 50 : n;
}

std::string Joined(CommandContext& ctx) {
  // Writes the action name, then each parameter in double quotes after a space, as in GotoPage
  // "Intro".
  std::string s(ctx.action ? ctx.action->name : std::string());
  for (int i = 1; i <= ctx.Count(); ++i) s += " \"" + ctx.Param(i) + "\"";
  return s;
}

bool IsObjectCommand(const ActionRec* a) {
  // A command is an object command when its first parameter kind is an object name.
  return a && a->max > 0 && a->kinds[0] == kKindObjName;
}

}  // namespace

void ConsoleHost::SetLanguageString(const std::string& key, const std::string& value) {
  strings_[UpperCase(key)] = value;
}

std::string ConsoleHost::LanguageString(std::string_view key) {
  std::string k = UpperCase(key);
  auto it = strings_.find(k);
  // Keys are stored upper-cased, so lookups ignore case. A stored entry overrides the five
  // defaults below, and any other unknown key yields an empty string.
  if (it != strings_.end()) return it->second;
  if (k == "L_OK") return "OK";
  if (k == "L_CANCEL") return "Cancel";
  if (k == "L_YES") return "Yes";
  if (k == "L_NO") return "No";
  if (k == "L_ERRORTITLE") return "Error";
  return {};
}

void ConsoleHost::Print(const std::string& text) {
  if (!out_) return;
  // Line breaks of any form print as one newline each.
  std::string t;
  t.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Both "\r\n" and a lone "\r" become one '\n'; a lone '\n' passes through unchanged.
    if (text[i] == '\r') {
      t += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      t += text[i];
    }
  }
  *out_ << ToUtf8(t) << '\n';
  out_->flush();
}

int ConsoleHost::NextAnswer(int fallback) {
  if (answers_.empty()) return fallback;
  int a = answers_.front();
  answers_.pop_front();
  return a;
}

int ConsoleHost::MessageDialog(const std::string& title, const std::string& prompt,
                               const std::string& buttons, const std::string& picture) {
  (void)picture;
  int count = ButtonCount(buttons);
  // With no queued answer, a dialog with buttons answers 1 and one without buttons answers 0; the
  // picture is ignored.
  int answer = NextAnswer(count > 0 ? 1 : 0);
  std::string text = prompt;
  // A "|" in the prompt marks a line break.
  for (char& c : text)
    if (c == '|') c = '\n';
  Print("[dialog] " + title);
  Print(text);
  Print("[buttons] " + buttons);
  Print("[answer] " + std::to_string(answer));
  return answer;
}

bool ConsoleHost::InputDialog(const std::string& title, const std::string& prompt,
                              const std::string& initial, const std::string& cancel_caption,
                              const std::string& ok_caption, std::string* text) {
  // Button 1 is OK and keeps the initial text; any other answer cancels.
  int answer = NextAnswer(1);
  Print("[input] " + title);
  Print(prompt);
  Print("[buttons] " + ok_caption + "|" + cancel_caption);
  Print("[answer] " + std::to_string(answer));
  if (answer == 1) {
    *text = initial;
    return true;
  }
  text->clear();
  return false;
}

void ConsoleHost::ErrorReport(const std::string& text) { Print("[error report] " + text); }

void ConsoleHost::UnhandledCommand(CommandContext& ctx) {
  int id = ctx.Id();
  if (IsPageChangingCommand(id)) {
    Print("[page] " + Joined(ctx));
    // There are no pages here: every page target is missing.
    if (id == cmd::kGotoPage || id == cmd::kGotoPageNum)
      ctx.Error(kErrPageNotFound, ctx.Param(1));
    else if (id != cmd::kPauseSlideShow && id != cmd::kStopSlideShow &&
             id != cmd::kStartSlideShow)
      ctx.Error(kErrPageNotFound, ctx.action->name);
    return;
  }
  if (IsObjectCommand(ctx.action)) {
    Print("[object] " + Joined(ctx));
    return;
  }
  Print("[not available] " + Joined(ctx));
}

void ConsoleHost::BeforeLine() {
  ++lines_;
  // The counter is raised before the check, so with a budget of 3 the fourth call sets the abort.
  if (budget_ && lines_ > budget_) SetGeneralAbort(true);
}

void ConsoleHost::CloseMainWindow() {
  Print("[close]");
  SetGeneralAbort(true);
}

void ConsoleHost::Wait(int ms, bool suspended, const std::function<bool()>& stop) {
  if (!instant_delay_) ActionHost::Wait(ms, suspended, stop);
}

void ConsoleHost::BusyWait(int ms, const std::function<bool()>& stop) {
  if (!instant_delay_) ActionHost::BusyWait(ms, stop);
}

}  // namespace folio
