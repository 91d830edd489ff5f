// The player's own command-line options (automation, data folders, help) and
// the pieces that make a run scriptable: the trace file, the events script
// and the queue of dialog answers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folio {

struct PlayerOptions {
  bool headless = false;    // --headless: Qt's offscreen platform
  std::string events_file;  // --events FILE
  std::string trace_file;   // --trace FILE
  std::string drive_c;      // --drive-c DIR: the folder of drive C:
  std::string data_dir;     // --data-dir DIR: the player's data folder
  bool help = false;        // --help
  bool version = false;     // --version
};

// Takes the player's own options out of `args` (the arguments after the
// program's name), wherever they stand; what remains is the publication's
// command line. False with *error for an option that lacks its value.
bool TakePlayerOptions(std::vector<std::string>& args, PlayerOptions* out, std::string* error);

// The --help text and the version number.
std::string PlayerUsage(const std::string& program);
const char* PlayerVersion();

// The Qt platform to ask for when none is set: "xcb" when a Wayland session
// also offers X11 (XWayland), else "" (Qt's own choice). Arguments are the
// values of QT_QPA_PLATFORM, WAYLAND_DISPLAY and DISPLAY (null: unset).
std::string DefaultQtPlatform(const char* qt_platform, const char* wayland_display,
                              const char* x_display);

// ---- trace ----------------------------------------------------------------

// JSON Lines, UTF-8, one event a line, flushed as it is written. Texts given
// here are code-page bytes. Does nothing while no file is open.
class TraceWriter {
 public:
  ~TraceWriter();
  bool Open(const std::string& path);
  bool IsOpen() const { return file_ != nullptr; }
  void Close();

  void Page(int index, std::string_view name);
  void Action(int source_kind, std::string_view name, int depth);
  // `name` with or without brackets, any case: written upper-cased without them.
  void Var(std::string_view name, std::string_view value);
  void Dialog(std::string_view kind, std::string_view title, std::string_view text,
              const std::vector<std::string>& buttons, int answer);
  void Exit(int code);
  // Any other event: `fields` is the JSON text after "ev" (starting with ",").
  void Raw(std::string_view ev, std::string_view fields);

 private:
  void Write(const std::string& line);
  std::FILE* file_ = nullptr;
};

// ---- events script ----------------------------------------------------------

struct EventStep {
  std::string verb;  // lower case: wait, click, rclick, dblclick, clickat, key,
                     // type, answer, answer-text, screenshot, close
  std::string arg;   // the rest of the line (UTF-8), blanks around it removed
  int line = 0;
};

struct EventScript {
  std::vector<EventStep> head_answers;  // answer lines before any other command
  std::vector<EventStep> steps;         // everything after them
};

// Parses an events file: one command a line, "#" starts a comment line, blank
// lines are skipped. False with *error (naming the line) for an unknown verb
// or a bad argument.
bool ParseEventScript(std::string_view text, EventScript* out, std::string* error);

// ---- dialog answers ---------------------------------------------------------

struct DialogAnswer {
  bool is_text = false;
  int button = 1;    // answer N
  std::string text;  // answer-text TEXT (code-page bytes)
};

// The answer of an "answer" or "answer-text" step.
DialogAnswer DialogAnswerOf(const EventStep& step);

// The answers queued by the events script, taken in turn by the dialogs.
class DialogAnswers {
 public:
  void Push(DialogAnswer a) { queue_.push_back(std::move(a)); }
  void Clear() { queue_.clear(); }
  bool Empty() const { return queue_.empty(); }
  // A message dialog: the front answer when it is a button number.
  std::optional<int> TakeButton();
  // An input, password or file dialog: any front answer.
  std::optional<DialogAnswer> TakeAny();

 private:
  std::deque<DialogAnswer> queue_;
};

}  // namespace folio
