// A host without a window: dialogs print to a stream and take queued
// answers, page and object commands print what they would do. Used by
// folio-script, the fuzzer and tests.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <ostream>
#include <string>

#include "actions/host.h"

namespace folio {

class ConsoleHost : public ActionHost {
 public:
  // out: where dialogs and notes go (UTF-8); null for silence.
  explicit ConsoleHost(std::ostream* out) : out_(out) {}

  // The next message dialogs answer these button numbers, in order; then 1
  // (0 for a dialog without buttons).
  void QueueAnswer(int button) { answers_.push_back(button); }
  // Stops every run (general abort) after this many lines; 0: no bound.
  void SetLineBudget(uint64_t lines) { budget_ = lines; }
  uint64_t LinesRun() const { return lines_; }
  // Delay returns at once instead of waiting.
  void SetInstantDelay(bool on) { instant_delay_ = on; }
  // Language strings and dialog pictures of the publication. Defaults:
  // L_OK "OK", L_CANCEL "Cancel", L_YES "Yes", L_NO "No", L_ERRORTITLE "Error".
  void SetLanguageString(const std::string& key, const std::string& value);

  int MessageDialog(const std::string& title, const std::string& prompt,
                    const std::string& buttons, const std::string& picture) override;
  bool InputDialog(const std::string& title, const std::string& prompt,
                   const std::string& initial, const std::string& cancel_caption,
                   const std::string& ok_caption, std::string* text) override;
  void ErrorReport(const std::string& text) override;
  std::string LanguageString(std::string_view key) override;
  void UnhandledCommand(CommandContext& ctx) override;
  void BeforeLine() override;
  // Exit and a debugger stop: every run ends (general abort).
  void CloseMainWindow() override;
  void Wait(int ms, bool suspended, const std::function<bool()>& stop) override;
  void BusyWait(int ms, const std::function<bool()>& stop) override;

 private:
  void Print(const std::string& codepage_text);
  int NextAnswer(int fallback);

  std::ostream* out_;
  std::deque<int> answers_;
  std::map<std::string, std::string> strings_;
  uint64_t budget_ = 0;
  uint64_t lines_ = 0;
  bool instant_delay_ = false;
};

}  // namespace folio
