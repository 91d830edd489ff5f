/*
 * Handles the player's automation support: it takes its own options out of the command line,
 * writes JSON Lines trace events, parses event scripts, and queues answers for dialogs.
 * `ParseEventScript` checks each line and splits leading `answer` or `answer-text` lines from the
 * steps that follow. `DialogAnswerOf` turns an answer step into a `DialogAnswer`, and
 * `DialogAnswers` hands these out in order, either as button answers or as any answer. Every
 * `TraceWriter` event builds one JSON object and writes it through `Write`, which does nothing
 * until `Open` has succeeded.
 */
#include "startup/app/automation.h"

#include <cctype>
#include <cstdlib>

#include "common/codepage.h"
#include "common/json.h"
#include "common/number_read.h"

namespace folio {

namespace {

std::string Trimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

bool IsInteger(std::string_view s, bool allow_negative = false) {
  if (s.empty()) return false;
  size_t i = 0;
  if (allow_negative && s[0] == '-') i = 1;
  // At most 9 digits after an optional minus sign, so the value always fits in an int. "-" alone
  // and "1234567890" are both rejected.
  if (i >= s.size() || s.size() - i > 9) return false;
  for (; i < s.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

}  // namespace

bool TakePlayerOptions(std::vector<std::string>& args, PlayerOptions* out, std::string* error) {
  std::vector<std::string> rest;
  rest.reserve(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string* target) {
      // A missing value stops parsing at once with `args` unchanged; fields already set in `out`
      // stay set.
      if (i + 1 >= args.size()) {
        if (error) *error = "option " + a + " needs a value";
        return false;
      }
      *target = args[++i];
      return true;
    };
    if (a == "--headless") {
      out->headless = true;
    } else if (a == "--events") {
      if (!value(&out->events_file)) return false;
    } else if (a == "--trace") {
      if (!value(&out->trace_file)) return false;
    } else if (a == "--drive-c") {
      if (!value(&out->drive_c)) return false;
    } else if (a == "--data-dir") {
      if (!value(&out->data_dir)) return false;
    } else if (a == "--help") {
      out->help = true;
    } else if (a == "--version") {
      out->version = true;
    } else {
      rest.push_back(a);
    }
  }
  // Unrecognised arguments remain, in their original order, for the publication's own command
  // line.
  args.swap(rest);
  return true;
}

const char* PlayerVersion() { return "5.0.0"; }

std::string DefaultQtPlatform(const char* qt_platform, const char* wayland_display,
                              const char* x_display) {
  auto set = [](const char* v) { return v && *v; };
  // Chooses "xcb" only when no Qt platform is set and an X display exists without a Wayland
  // display; an empty result leaves the choice to Qt.
  if (set(qt_platform) || !set(wayland_display) || !set(x_display)) return {};
  return "xcb";
}

std::string PlayerUsage(const std::string& program) {
  return "usage: " + program +
         " /R PACKAGE [publication arguments] [options]\n"
         "Plays a publication package (a compiled publication plays its own package).\n"
         "Publication switches: /K<page> start page, /B bypass the print dialog.\n"
         "options:\n"
         "  --headless        run without a display\n"
         "  --events FILE     play the commands of FILE (wait, click, key, answer, ...)\n"
         "  --trace FILE      write page, action, var, dialog and exit events (JSON Lines)\n"
         "  --drive-c DIR     the folder that stands for drive C:\n"
         "  --data-dir DIR    the player's data folder (registry store, drive C:)\n"
         "  --help            this text\n"
         "  --version         the version number\n";
}

// ---- trace ----------------------------------------------------------------

TraceWriter::~TraceWriter() { Close(); }

bool TraceWriter::Open(const std::string& path) {
  // Any earlier trace is closed first; "w" truncates an existing file.
  Close();
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

void TraceWriter::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void TraceWriter::Write(const std::string& line) {
  if (!file_) return;
  std::fputs(line.c_str(), file_);
  std::fputc('\n', file_);
  // Flushed after every line, so the file holds every event written so far even if the process
  // ends abruptly.
  std::fflush(file_);
}

void TraceWriter::Page(int index, std::string_view name) {
  if (!file_) return;
  std::string s = "{\"ev\":\"page\",\"index\":" + std::to_string(index) + ",\"name\":";
  AppendJsonString(s, ToUtf8(name));
  Write(s + "}");
}

void TraceWriter::Action(int source_kind, std::string_view name, int depth) {
  if (!file_) return;
  std::string s = "{\"ev\":\"action\",\"source\":" + std::to_string(source_kind) + ",\"name\":";
  AppendJsonString(s, ToUtf8(name));
  Write(s + ",\"depth\":" + std::to_string(depth) + "}");
}

void TraceWriter::Var(std::string_view name, std::string_view value) {
  if (!file_) return;
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
    name = name.substr(1, name.size() - 2);
  std::string s = "{\"ev\":\"var\",\"name\":";
  AppendJsonString(s, ToUtf8(UpperCase(name)));
  s += ",\"value\":";
  AppendJsonString(s, ToUtf8(value));
  Write(s + "}");
}

void TraceWriter::Dialog(std::string_view kind, std::string_view title, std::string_view text,
                         const std::vector<std::string>& buttons, int answer) {
  if (!file_) return;
  std::string s = "{\"ev\":\"dialog\",\"kind\":";
  AppendJsonString(s, kind);
  s += ",\"title\":";
  AppendJsonString(s, ToUtf8(title));
  s += ",\"text\":";
  AppendJsonString(s, ToUtf8(text));
  s += ",\"buttons\":[";
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (i) s += ',';
    AppendJsonString(s, ToUtf8(buttons[i]));
  }
  Write(s + "],\"answer\":" + std::to_string(answer) + "}");
}

void TraceWriter::Exit(int code) {
  Write("{\"ev\":\"exit\",\"code\":" + std::to_string(code) + "}");
}

void TraceWriter::Raw(std::string_view ev, std::string_view fields) {
  if (!file_) return;
  std::string s = "{\"ev\":";
  AppendJsonString(s, ev);
  // `fields` is appended verbatim, so it must start with a comma, as in ",\"k\":1".
  s += fields;
  Write(s + "}");
}

// ---- events script ----------------------------------------------------------

bool ParseEventScript(std::string_view text, EventScript* out, std::string* error) {
  *out = EventScript{};
  int line_no = 0;
  bool head = true;
  size_t pos = 0;
  // Using <= lets the last line be read even without a final newline; the empty piece after a
  // trailing newline is skipped as a blank line.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view raw = text.substr(pos, nl == std::string_view::npos ? text.npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    // Blank and '#' lines still count, so error numbers match the file's line numbers.
    ++line_no;
    std::string line = Trimmed(raw);
    if (line.empty() || line[0] == '#') continue;
    size_t sp = 0;
    while (sp < line.size() && !std::isspace(static_cast<unsigned char>(line[sp]))) ++sp;
    EventStep step;
    step.line = line_no;
    step.verb = line.substr(0, sp);
    for (char& c : step.verb) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    step.arg = Trimmed(std::string_view(line).substr(sp));
    auto fail = [&](const std::string& why) {
      if (error) *error = "events line " + std::to_string(line_no) + ": " + why;
      return false;
    };
    const std::string& v = step.verb;
    if (v == "wait" || v == "answer") {
      if (!IsInteger(step.arg)) return fail(v + " wants a number");
    } else if (v == "clickat") {
      size_t s2 = step.arg.find_first_of(" \t");
      if (s2 == std::string::npos || !IsInteger(step.arg.substr(0, s2), true) ||
          !IsInteger(Trimmed(std::string_view(step.arg).substr(s2)), true))
        return fail("clickat wants X Y");
    } else if (v == "click" || v == "rclick" || v == "dblclick" || v == "key" ||
               v == "screenshot") {
      if (step.arg.empty()) return fail(v + " wants an argument");
    } else if (v == "type" || v == "answer-text" || v == "close") {
      // any text, possibly empty
    } else {
      return fail("unknown command \"" + v + "\"");
    }
    // Answers before the first other command go to `head_answers`. For "answer 6", "wait 100",
    // "answer 7", only "answer 6" is a head answer and "answer 7" becomes a step. Comment lines do
    // not end the head.
    if (head && (v == "answer" || v == "answer-text")) {
      out->head_answers.push_back(std::move(step));
    } else {
      head = false;
      out->steps.push_back(std::move(step));
    }
  }
  return true;
}

// ---- dialog answers ---------------------------------------------------------

DialogAnswer DialogAnswerOf(const EventStep& step) {
  // A text answer always carries button 1; a button answer reads the leading integer, or 0 when
  // there is none.
  if (step.verb == "answer-text") return {true, 1, FromUtf8(step.arg)};
  return {false, LeadingInteger(step.arg, 0), {}};
}

std::optional<int> DialogAnswers::TakeButton() {
  // A text answer at the front is left queued, so it is never taken as a button.
  if (queue_.empty() || queue_.front().is_text) return std::nullopt;
  int b = queue_.front().button;
  queue_.pop_front();
  return b;
}

std::optional<DialogAnswer> DialogAnswers::TakeAny() {
  if (queue_.empty()) return std::nullopt;
  DialogAnswer a = std::move(queue_.front());
  queue_.pop_front();
  return a;
}

}  // namespace folio
