// The dialog forms: the message layout as a table of pinned metrics, the
// forms answering real key and button events offscreen, the password
// results, and the file filters.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "dialogs/dialog_backend.h"
#include "dialogs/dialog_font.h"
#include "dialogs/dialogs.h"
#include "dialogs/file_choosers.h"
#include "dialogs/forms.h"
#include "dialogs/message_layout.h"

namespace folio {
namespace {

// ---- layout -----------------------------------------------------------------------

MessageMetrics Pinned(int buttons, QSize prompt = {100, 13}) {
  MessageMetrics m;
  m.m_height = 13;
  m.caption_widths.assign(size_t(buttons), 30);
  m.prompt = prompt;
  m.wrapped_height = [](int width) { return 13 * ((1000 + width - 1) / width); };
  m.screen_width = 800;
  m.frame_width = 8;
  return m;
}

TEST(MessageLayout, Table) {
  struct Case {
    const char* name;
    MessageMetrics m;
    QSize client;
    QRect panel, prompt;
    int buttons;
    QRect first_button;
  } cases[] = {
      // No buttons: the height closes 16 below the panel.
      {"none", Pinned(0), {164, 64}, {12, 16, 32, 32}, {52, 26, 100, 13}, 0, {}},
      // One button (caption 30 + 16 wide), centred under the text: the row
      // of 78 moves by 164 / 2 - 78 / 2.
      {"one", Pinned(1), {164, 113}, {12, 16, 32, 32}, {52, 26, 100, 13}, 1, {55, 72, 46, 25}},
      // Three: the row (186) is wider than the text, which moves by half the
      // difference.
      {"three", Pinned(3), {186, 113}, {23, 16, 32, 32}, {63, 26, 100, 13}, 3, {12, 72, 46, 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MessageLayout l = LayOutMessage(c.m);
    EXPECT_EQ(l.client, c.client);
    EXPECT_EQ(l.panel, c.panel);
    EXPECT_EQ(l.prompt, c.prompt);
    ASSERT_EQ(int(l.buttons.size()), c.buttons);
    if (c.buttons) {
      EXPECT_EQ(l.buttons.front(), c.first_button);
    }
    EXPECT_FALSE(l.wrap);
  }
  // Fifty-one captions are fifty buttons once split; widths follow the
  // widest caption.
  MessageMetrics many = Pinned(0);
  many.caption_widths = {10, 80, 10};
  const MessageLayout wide = LayOutMessage(many);
  EXPECT_EQ(wide.buttons[0].width(), 96);
  EXPECT_EQ(wide.buttons[2].left() - wide.buttons[1].left(), 104);
  EXPECT_EQ(SplitButtons(std::string(51, 'x') + std::string(50, '|')).size(), 50u);
  // A prompt wider than the screen wraps to the screen's width.
  const MessageLayout wrapped = LayOutMessage(Pinned(1, {2000, 13}));
  EXPECT_TRUE(wrapped.wrap);
  EXPECT_EQ(wrapped.prompt.width(), 800 - 8 - 52 - 12);
  EXPECT_EQ(wrapped.client.width(), 800 - 8);
  EXPECT_EQ(wrapped.prompt.height(), 13 * 2);
  // A tall picture: the prompt is centred on it.
  MessageMetrics tall = Pinned(1);
  tall.panel = QSize(40, 100);
  const MessageLayout pic = LayOutMessage(tall);
  EXPECT_EQ(pic.panel, QRect(12, 16, 40, 100));
  EXPECT_EQ(pic.prompt.top(), 16 + 50 - 6);
  EXPECT_EQ(pic.client.height(), 116 + 25 + 40);
}

TEST(FileFilters, Translation) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Text|*.txt;*.log|All|*.*", "Text (*.txt *.log);;All (*)"},
      {"Pictures|*.bmp", "Pictures (*.bmp)"},
      {"Anything", "Anything (*)"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(QtFileFilter(c.in).toStdString(), c.out) << c.in;
  EXPECT_EQ(WithoutTrailingDots("C:\\a\\name..."), "C:\\a\\name");
  std::string folder, file;
  SplitSaveTarget("C:", &folder, &file);
  EXPECT_EQ(folder, "C:");
  EXPECT_EQ(file, "");
  SplitSaveTarget("Q:\\nowhere\\report.txt", &folder, &file);
  EXPECT_EQ(folder, "Q:\\nowhere\\");
  EXPECT_EQ(file, "report.txt");
}

// ---- forms through events ----------------------------------------------------------

// Once a modal dialog is up, runs `act` on it.
void WhenModal(std::function<void(QWidget*)> act) {
  auto* poll = new QTimer();
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) return;
    poll->stop();
    poll->deleteLater();
    act(dialog);
  });
  poll->start(5);
}

void PressKey(QWidget* w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
}

TEST(Forms, MessageButtonsAndEscape) {
  ASSERT_EQ(InstallDialogBackend(nullptr), nullptr);
  WhenModal([](QWidget* d) { d->findChildren<QPushButton*>()[2]->click(); });
  EXPECT_EQ(RunMessageDialog(nullptr, "T", "Pick one|of three", "A|B|C"), 3);
  WhenModal([](QWidget* d) { PressKey(d, Qt::Key_Escape); });
  EXPECT_EQ(RunMessageDialog(nullptr, "T", "No buttons", ""), 0);
  // Three captions: three buttons of one width.
  MessageDialogRequest r{.title = "T", .text = "x", .buttons = {"a", "longer caption", "b"},
                         .picture = {}};
  TQueryForm form(nullptr, r);
  ASSERT_EQ(form.Buttons().size(), 3u);
  EXPECT_EQ(form.Buttons()[0]->width(), form.Buttons()[1]->width());
  EXPECT_EQ(form.font().bold(), true);  // the dialog font
}

TEST(Forms, InputAndPassword) {
  WhenModal([](QWidget* d) { d->findChildren<QPushButton*>()[1]->click(); });
  std::string text = "old";
  EXPECT_FALSE(RunInputDialog(nullptr, "input", "T", "Name", "kept", "Cancel", "OK", &text));
  EXPECT_EQ(text, "");  // Cancel empties

  struct Case {
    const char* typed;
    int button;  // 1 OK, 2 Cancel
    int result;
  } cases[] = {{"SeSaMe", 1, 6}, {"wrong", 1, 7}, {"sesame", 2, 2}};
  for (const Case& c : cases) {
    WhenModal([c](QWidget* d) {
      auto* edit = d->findChild<QLineEdit*>();
      auto* ok = d->findChildren<QPushButton*>()[0];
      EXPECT_FALSE(ok->isEnabled());  // nothing typed yet
      edit->setText(c.typed);
      EXPECT_TRUE(ok->isEnabled());
      if (c.result == 7) WhenModal([](QWidget* box) { box->findChildren<QPushButton*>()[0]->click(); });
      d->findChildren<QPushButton*>()[size_t(c.button - 1)]->click();
    });
    PasswordTexts t;
    t.title = "Password";
    t.message = "Enter it";
    t.prompt = "Password:";
    t.error = "Wrong";
    t.ok = "OK";
    t.cancel = "Cancel";
    EXPECT_EQ(AskPassword(nullptr, t, "sesame"), c.result) << c.typed;
  }
}

}  // namespace
}  // namespace folio
