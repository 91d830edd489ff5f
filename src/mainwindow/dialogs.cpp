#include "mainwindow/dialogs.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/codepage.h"
#include "pages/picture_loader.h"
#include "startup/app/automation.h"

namespace folio {

namespace {

QString Q(const std::string& codepage) { return QString::fromStdString(ToUtf8(codepage)); }

std::string PromptText(std::string prompt) {
  for (char& c : prompt)
    if (c == '|') c = '\n';
  return prompt;
}

}  // namespace

int RunMessageDialog(QWidget* parent, const std::string& title, const std::string& prompt,
                     const std::string& buttons, const std::string& picture) {
  std::vector<std::string> list = SplitButtons(buttons);
  const int count = static_cast<int>(list.size());
  const std::string text = PromptText(prompt);
  int answer = 0;
  if (Answers().automatic) {
    answer = Answers().TakeButton().value_or(count > 0 ? 1 : 0);
    if (answer < 0 || answer > count) answer = 0;
  } else {
    QDialog dlg(parent);
    dlg.setWindowTitle(Q(title));
    auto* outer = new QVBoxLayout(&dlg);
    auto* top = new QHBoxLayout();
    QImage image = picture.empty() ? QImage() : LoadPicture(picture);
    if (!image.isNull()) {
      auto* pic = new QLabel(&dlg);
      pic->setPixmap(QPixmap::fromImage(image));
      top->addWidget(pic);
    }
    auto* label = new QLabel(Q(text), &dlg);
    label->setWordWrap(true);
    top->addWidget(label, 1);
    outer->addLayout(top);
    auto* row = new QHBoxLayout();
    row->addStretch();
    for (int i = 0; i < count; ++i) {
      auto* b = new QPushButton(Q(list[size_t(i)]).replace('&', "&&"), &dlg);
      if (i == 0) b->setDefault(true);
      QObject::connect(b, &QPushButton::clicked, &dlg, [&dlg, i] { dlg.done(i + 1); });
      row->addWidget(b);
    }
    row->addStretch();
    outer->addLayout(row);
    answer = dlg.exec();
    if (answer < 0 || answer > count) answer = 0;
  }
  Trace().Dialog("message", title, text, list, answer);
  return answer;
}

bool RunInputDialog(QWidget* parent, const char* kind, const std::string& title,
                    const std::string& prompt, const std::string& initial,
                    const std::string& cancel_caption, const std::string& ok_caption,
                    std::string* text) {
  const bool password = std::string_view(kind) == "password";
  std::vector<std::string> buttons{ok_caption, cancel_caption};
  int answer = 0;
  std::string result = initial;
  if (Answers().automatic) {
    std::optional<DialogAnswer> a = Answers().TakeAny();
    if (!a) {
      answer = 1;
    } else if (a->is_text) {
      answer = 1;
      result = a->text;
    } else {
      answer = a->button == 1 ? 1 : 0;
    }
  } else {
    QDialog dlg(parent);
    dlg.setWindowTitle(Q(title));
    auto* outer = new QVBoxLayout(&dlg);
    outer->addWidget(new QLabel(Q(PromptText(prompt)), &dlg));
    auto* edit = new QLineEdit(Q(initial), &dlg);
    if (password) edit->setEchoMode(QLineEdit::Password);
    outer->addWidget(edit);
    auto* row = new QHBoxLayout();
    row->addStretch();
    auto* ok = new QPushButton(Q(ok_caption.empty() ? "OK" : ok_caption), &dlg);
    auto* cancel = new QPushButton(Q(cancel_caption.empty() ? "Cancel" : cancel_caption), &dlg);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dlg, &QDialog::reject);
    row->addWidget(ok);
    row->addWidget(cancel);
    outer->addLayout(row);
    answer = dlg.exec() == QDialog::Accepted ? 1 : 0;
    if (answer == 1) result = FromUtf8(edit->text().toStdString());
  }
  // A password is never written to the trace.
  Trace().Dialog(kind, title, PromptText(prompt), buttons, answer);
  if (answer != 1) {
    text->clear();
    return false;
  }
  *text = result;
  return true;
}

int AskPassword(QWidget* parent, const std::string& title, const std::string& prompt,
                const std::string& password, const std::string& ok_caption,
                const std::string& cancel_caption) {
  std::string entered;
  if (!RunInputDialog(parent, "password", title, prompt, {}, cancel_caption, ok_caption,
                      &entered))
    return 2;
  return entered == password ? 6 : 7;
}

}  // namespace folio
