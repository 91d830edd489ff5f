/*
 * Builds dialog requests from the runtime's arguments and passes each one to the installed
 * backend, or to a real Qt backend made for that call. The runtime's texts are code-page bytes:
 * they are turned into UTF-8 for Qt, and typed text is turned back. The real backend catches any
 * exception thrown while a form is built or shown, reports it through the current runtime's error
 * report, and answers as a cancel.
 */
#include "dialogs/dialogs.h"

#include <utility>

#include <memory>
#include <new>

#include <QLineEdit>

#include "actions/host.h"
#include "actions/runtime.h"
#include "common/codepage.h"
#include "common/messages.h"
#include "dialogs/dialog_backend.h"
#include "dialogs/file_choosers.h"
#include "dialogs/forms.h"

namespace folio {

namespace {

// Installed for a run by whoever runs the player; null: the real dialogs.
DialogBackend* g_backend = nullptr;

QString Q(const std::string& codepage) { return QString::fromStdString(ToUtf8(codepage)); }

// Each "|" becomes a line break, so "Line one|Line two" shows as two lines.
std::string PromptText(std::string prompt) {
  for (char& c : prompt)
    if (c == '|') c = '\n';
  return prompt;
}

// Calls `show` with the installed backend, or with the real dialogs.
template <typename Show>
auto WithBackend(Show&& show) {
  // With no installed backend, a stack-local QtDialogBackend serves this single call. The lambda's
  // own return type is what the caller gets.
  if (g_backend) return show(*g_backend);
  QtDialogBackend real;
  return show(real);
}

// A form that cannot be built or shown: the runtime's error report, with
// the memory message when memory ran out.
void ReportDialogFailure(const std::exception& e) {
  Runtime* rt = Runtime::CurrentOrNull();
  // Before any runtime exists, such as during start-up errors, the failure is dropped silently.
  if (!rt) return;
  const bool memory = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
  rt->Host().ErrorReport(memory ? Message(209) : std::string(e.what()));
}

}  // namespace

const char* InputDialogKindName(InputDialogKind kind) {
  return kind == InputDialogKind::kPassword ? "password" : "input";
}

DialogBackend* InstallDialogBackend(DialogBackend* backend) {
  // Gives back the previous backend so the caller can put it back after its run.
  return std::exchange(g_backend, backend);
}

// ---- the runtime's dialogs ------------------------------------------------------

int RunMessageDialog(QWidget* parent, const std::string& title, const std::string& prompt,
                     const std::string& buttons, const std::string& picture) {
  const MessageDialogRequest dialog{.title = title,
                                 .text = PromptText(prompt),
                                 .buttons = SplitButtons(buttons),
                                 .picture = picture};
  return WithBackend([&](DialogBackend& b) { return b.Message(parent, dialog); });
}

bool RunInputDialog(QWidget* parent, const char* kind, const std::string& title,
                    const std::string& prompt, const std::string& initial,
                    const std::string& cancel_caption, const std::string& ok_caption,
                    std::string* text) {
  // Any kind string other than "password" gives an input form.
  const InputDialogRequest dialog{.kind = std::string_view(kind) == "password"
                                           ? InputDialogKind::kPassword
                                           : InputDialogKind::kInput,
                               .title = title,
                               .text = PromptText(prompt),
                               .initial = initial,
                               .ok_caption = ok_caption,
                               .cancel_caption = cancel_caption,
                               .prompt = {}};
  std::string result;
  // On Cancel the output is cleared, so the caller never keeps text from an earlier dialog.
  if (!WithBackend([&](DialogBackend& b) { return b.Input(parent, dialog, &result); })) {
    text->clear();
    return false;
  }
  *text = std::move(result);
  return true;
}

int AskPassword(QWidget* parent, const PasswordTexts& t, const std::string& password) {
  const InputDialogRequest dialog{.kind = InputDialogKind::kPassword,
                                  .title = t.title,
                                  .text = PromptText(t.message),
                                  .initial = {},
                                  .ok_caption = t.ok,
                                  .cancel_caption = t.cancel,
                                  .prompt = t.prompt};
  std::string entered;
  if (!WithBackend([&](DialogBackend& b) { return b.Input(parent, dialog, &entered); })) return 2;
  // Both sides are compared as Unicode, so case folding also covers letters outside ASCII; for
  // example, "secret" matches "SECRET" and returns 6.
  if (Q(entered).compare(Q(password), Qt::CaseInsensitive) == 0) return 6;
  // The error box has one button, labelled with the OK caption, and its answer is ignored.
  RunMessageDialog(parent, t.title, t.error, t.ok, t.error_picture);
  return 7;
}

std::vector<std::string> SplitButtons(std::string_view buttons) {
  std::vector<std::string> out;
  if (buttons.empty()) return out;
  size_t pos = 0;
  // Every "|" starts a new field, empty ones included: "Yes||No" gives three buttons, and "A|"
  // gives "A" and "". Once 50 buttons are collected, the rest of the list is dropped.
  while (out.size() < 50) {
    size_t bar = buttons.find('|', pos);
    out.emplace_back(buttons.substr(pos, bar == std::string_view::npos ? buttons.npos : bar - pos));
    if (bar == std::string_view::npos) break;
    pos = bar + 1;
  }
  return out;
}

// ---- the real dialogs -----------------------------------------------------------

bool QtDialogBackend::Choose(QWidget* parent, const ChooserRequest& r, std::string* paths) {
  try {
    // Anything thrown while building or running the chooser is reported and treated as a cancel.
    return RunChooser(parent, r, paths);
  } catch (const std::exception& e) {
    ReportDialogFailure(e);
    return false;
  }
}

bool RunChooserDialog(QWidget* parent, const ChooserRequest& request, std::string* paths) {
  std::string result;
  if (!WithBackend([&](DialogBackend& b) { return b.Choose(parent, request, &result); })) {
    paths->clear();
    return false;
  }
  *paths = std::move(result);
  return true;
}

int QtDialogBackend::Message(QWidget* parent, const MessageDialogRequest& d) {
  try {
    TQueryForm form(parent, d);
    return form.Answer();
  } catch (const std::exception& e) {
    ReportDialogFailure(e);
    return 0;  // a form that cannot be built answers as cancelled
  }
}

bool QtDialogBackend::Input(QWidget* parent, const InputDialogRequest& d, std::string* text) {
  try {
    // The form owns its line edit, and `edit` points into it. The text is therefore read before
    // `form` goes out of scope and deletes the dialog.
    std::unique_ptr<PlayerDialog> form;
    QLineEdit* edit = nullptr;
    if (d.kind == InputDialogKind::kPassword) {
      auto* f = new TPasswordEntryForm(parent, d);
      edit = f->Password();
      form.reset(f);
    } else {
      auto* f = new TInputBoxForm(parent, d);
      edit = f->EditBox();
      form.reset(f);
    }
    if (form->Run() != QDialog::Accepted) return false;
    *text = FromUtf8(edit->text().toStdString());
    return true;
  } catch (const std::exception& e) {
    ReportDialogFailure(e);
    return false;  // a password dialog answers Cancel (2)
  }
}

}  // namespace folio
