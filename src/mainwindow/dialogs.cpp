/*
 * The runtime's message, input and password dialogs. Each free function turns its code-page
 * arguments into a request, with '|' in the prompt as a line break and the buttons split on '|'.
 * It then hands the request to the DialogBackend installed in g_backend, or to a short-lived
 * QtDialogBackend when none is installed. QtDialogBackend builds modal QDialogs and converts texts
 * between code-page bytes and QString through UTF-8.
 */
#include "mainwindow/dialogs.h"

#include <utility>

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/codepage.h"
#include "mainwindow/dialog_backend.h"
#include "objects/picture_loader.h"

namespace folio {

namespace {

// Installed for a run by whoever runs the player; null: the real dialogs.
DialogBackend* g_backend = nullptr;

QString Q(const std::string& codepage) { return QString::fromStdString(ToUtf8(codepage)); }

// For example, "Line one|Line two" shows as two lines.
std::string PromptText(std::string prompt) {
  for (char& c : prompt)
    if (c == '|') c = '\n';
  return prompt;
}

// Calls `show` with the installed backend, or with the real dialogs.
template <typename Show>
auto WithBackend(Show&& show) {
  // The real backend holds no state, so a new one per call is enough.
  if (g_backend) return show(*g_backend);
  QtDialogBackend real;
  return show(real);
}

}  // namespace

const char* InputDialogKindName(InputDialogKind kind) {
  return kind == InputDialogKind::kPassword ? "password" : "input";
}

DialogBackend* InstallDialogBackend(DialogBackend* backend) {
  // The previous backend comes back so that the caller can reinstall it when its run ends.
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
  // Any kind other than exactly "password" gives an input dialog.
  const InputDialogRequest dialog{.kind = std::string_view(kind) == "password"
                                           ? InputDialogKind::kPassword
                                           : InputDialogKind::kInput,
                               .title = title,
                               .text = PromptText(prompt),
                               .initial = initial,
                               .ok_caption = ok_caption,
                               .cancel_caption = cancel_caption};
  std::string result;
  // `text` is cleared on Cancel and receives the entry only after OK.
  if (!WithBackend([&](DialogBackend& b) { return b.Input(parent, dialog, &result); })) {
    text->clear();
    return false;
  }
  *text = std::move(result);
  return true;
}

// Returns 2 on Cancel, 6 when the entry matches `password` byte for byte after conversion back to
// code-page bytes, and 7 otherwise.
int AskPassword(QWidget* parent, const std::string& title, const std::string& prompt,
                const std::string& password, const std::string& ok_caption,
                const std::string& cancel_caption) {
  std::string entered;
  if (!RunInputDialog(parent, "password", title, prompt, {}, cancel_caption, ok_caption,
                      &entered))
    return 2;
  return entered == password ? 6 : 7;
}

// Splits on '|' and keeps empty pieces; an empty string gives no buttons. For example, "Yes||No"
// gives "Yes", "" and "No", and "A|" gives "A" and "". Splitting stops once 50 pieces exist, so
// text past the fiftieth piece is dropped.
std::vector<std::string> SplitButtons(std::string_view buttons) {
  std::vector<std::string> out;
  if (buttons.empty()) return out;
  size_t pos = 0;
  while (out.size() < 50) {
    size_t bar = buttons.find('|', pos);
    out.emplace_back(buttons.substr(pos, bar == std::string_view::npos ? buttons.npos : bar - pos));
    if (bar == std::string_view::npos) break;
    pos = bar + 1;
  }
  return out;
}

// ---- the real dialogs -----------------------------------------------------------

int QtDialogBackend::Message(QWidget* parent, const MessageDialogRequest& d) {
  const int count = static_cast<int>(d.buttons.size());
  QDialog dlg(parent);
  dlg.setWindowTitle(Q(d.title));
  // The layouts and widgets are owned through `dlg` and are freed when it goes out of scope.
  auto* outer = new QVBoxLayout(&dlg);
  auto* top = new QHBoxLayout();
  // A picture that cannot be loaded simply leaves out the picture label.
  QImage image = d.picture.empty() ? QImage() : LoadPicture(d.picture);
  if (!image.isNull()) {
    auto* pic = new QLabel(&dlg);
    pic->setPixmap(QPixmap::fromImage(image));
    top->addWidget(pic);
  }
  auto* label = new QLabel(Q(d.text), &dlg);
  label->setWordWrap(true);
  top->addWidget(label, 1);
  outer->addLayout(top);
  auto* row = new QHBoxLayout();
  row->addStretch();
  for (int i = 0; i < count; ++i) {
    // The '&' is doubled so that Qt shows it as written instead of making a mnemonic.
    auto* b = new QPushButton(Q(d.buttons[size_t(i)]).replace('&', "&&"), &dlg);
    // Return therefore picks button 1.
    if (i == 0) b->setDefault(true);
    // Button i ends the dialog with i + 1, so the result is 1-based.
    QObject::connect(b, &QPushButton::clicked, &dlg, [&dlg, i] { dlg.done(i + 1); });
    row->addWidget(b);
  }
  row->addStretch();
  outer->addLayout(row);
  const int answer = dlg.exec();
  // Escape or closing the window rejects with 0, and any result outside 1..count is also reported
  // as 0.
  return answer < 0 || answer > count ? 0 : answer;
}

bool QtDialogBackend::Input(QWidget* parent, const InputDialogRequest& d, std::string* text) {
  QDialog dlg(parent);
  dlg.setWindowTitle(Q(d.title));
  auto* outer = new QVBoxLayout(&dlg);
  outer->addWidget(new QLabel(Q(d.text), &dlg));
  auto* edit = new QLineEdit(Q(d.initial), &dlg);
  if (d.kind == InputDialogKind::kPassword) edit->setEchoMode(QLineEdit::Password);
  outer->addWidget(edit);
  auto* row = new QHBoxLayout();
  row->addStretch();
  // Empty captions fall back to "OK" and "Cancel".
  auto* ok = new QPushButton(Q(d.ok_caption.empty() ? "OK" : d.ok_caption), &dlg);
  auto* cancel = new QPushButton(Q(d.cancel_caption.empty() ? "Cancel" : d.cancel_caption), &dlg);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &dlg, &QDialog::reject);
  row->addWidget(ok);
  row->addWidget(cancel);
  outer->addLayout(row);
  // Escape or closing the window counts as Cancel.
  if (dlg.exec() != QDialog::Accepted) return false;
  *text = FromUtf8(edit->text().toStdString());
  return true;
}

}  // namespace folio
