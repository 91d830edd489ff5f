// The player observer of an automated run: writes what the main window and
// the dialogs report to the trace, one JSON line an event.
#pragma once

#include "common/codepage.h"
#include "common/json.h"
#include "mainwindow/player_observer.h"
#include "startup/app/automation.h"

namespace folio {

// Each override turns one player notification into one trace event. Page, variable and dialog
// events go through TraceWriter's own methods, while the others are built here as a string of JSON
// fields handed to Raw.
class TraceObserver final : public PlayerObserver {
 public:
  explicit TraceObserver(TraceWriter& trace) : trace_(trace) {}

  void PageChanged(int index, const std::string& name) override { trace_.Page(index, name); }
  void VariableBroadcast(const std::string& name, const std::string& value) override {
    trace_.Var(name, value);
  }
  void DialogAnswered(std::string_view kind, const std::string& title, const std::string& text,
                      const std::vector<std::string>& buttons, int answer) override {
    trace_.Dialog(kind, title, text, buttons, answer);
  }
  void MediaEvent(std::string_view op, const std::string& file) override {
    // Fields are built with a leading comma, e.g. ,"op":"play","file":"a.wav"; the file name
    // passes through ToUtf8 before JSON quoting.
    std::string fields = ",\"op\":" + JsonString(op) + ",\"file\":" + JsonString(ToUtf8(file));
    trace_.Raw("media", fields);
  }
  void WindowEvent(std::string_view op, const std::string& name) override {
    trace_.Raw("window", ",\"op\":" + JsonString(op) + ",\"name\":" + JsonString(ToUtf8(name)));
  }
  void PopupClosed(std::string_view kind, const std::string& text,
                   const std::vector<std::string>& items, int answer) override {
    std::string fields = ",\"kind\":" + JsonString(kind) + ",\"text\":" + JsonString(ToUtf8(text));
    // Only a menu popup logs its items and the chosen answer; other kinds log just kind and text.
    if (kind == "menu") {
      fields += ",\"items\":[";
      for (size_t i = 0; i < items.size(); ++i)
        fields += (i ? "," : "") + JsonString(ToUtf8(items[i]));
      fields += "],\"answer\":" + std::to_string(answer);
    }
    trace_.Raw("popup", fields);
  }
  void CartoonEvent(std::string_view op, const std::string& file) override {
    trace_.Raw("cartoon", ",\"op\":" + JsonString(op) + ",\"file\":" + JsonString(ToUtf8(file)));
  }

 private:
  // Held by reference, so the writer has to outlive the observer.
  TraceWriter& trace_;
};

}  // namespace folio
