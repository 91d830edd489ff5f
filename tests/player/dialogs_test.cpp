// The runtime's dialogs: the real Qt backend, the scripted backend of an
// automated run, and the trace an automation run writes.
#include <fstream>
#include <sstream>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "dialogs/dialog_backend.h"
#include "dialogs/dialogs.h"
#include "startup/app/automation_run.h"
#include "startup/app/scripted_dialogs.h"

namespace folio {
namespace {

// Answers with fixed values and counts its calls.
struct FakeDialogs : DialogBackend {
  // These are the answers every fake dialog returns. Tests change them between calls; calls shows
  // whether a scripted backend fell through to this one.
  int button = 2;
  bool accept = true;
  std::string typed = "typed";
  int calls = 0;
  int Message(QWidget*, const MessageDialogRequest&) override {
    ++calls;
    return button;
  }
  bool Input(QWidget*, const InputDialogRequest&, std::string* text) override {
    ++calls;
    *text = typed;
    return accept;
  }
  bool Choose(QWidget*, const ChooserRequest&, std::string* paths) override {
    ++calls;
    *paths = typed;
    return accept;
  }
};

// Keeps each reported dialog as one line: kind, title, text, buttons, answer.
struct DialogRecorder : PlayerObserver {
  // Each button is followed by a comma, so an empty caption stays visible in the line, as in
  // "[,Stop,]".
  std::vector<std::string> dialogs;
  void DialogAnswered(std::string_view kind, const std::string& title, const std::string& text,
                      const std::vector<std::string>& buttons, int answer) override {
    std::string line = std::string(kind) + " " + title + " " + text + " [";
    for (const std::string& b : buttons) line += b + ",";
    dialogs.push_back(line + "] " + std::to_string(answer));
  }
};

// A two-button message used as the base request; the automatic-message cases replace its buttons.
MessageDialogRequest YesNo() {
  return {.title = "T", .text = "Go?", .buttons = {"Yes", "No"}, .picture = {}};
}

// An input form with the initial text "ini". The kind decides the name the recorder logs: "input"
// or "password".
InputDialogRequest NameForm(InputDialogKind kind = InputDialogKind::kInput) {
  return {.kind = kind, .title = "T", .text = "Name", .initial = "ini", .ok_caption = "OK",
          .cancel_caption = "Cancel", .prompt = {}};
}

// Splitting on '|' keeps empty pieces, so "a||" gives three buttons, while the empty string gives
// none. Eighty bars would make 81 pieces, but only 50 are kept.
TEST(Buttons, SplitAtBars) {
  EXPECT_TRUE(SplitButtons("").empty());
  EXPECT_EQ(SplitButtons("Yes|No"), (std::vector<std::string>{"Yes", "No"}));
  EXPECT_EQ(SplitButtons("a||"), (std::vector<std::string>{"a", "", ""}));
  EXPECT_EQ(SplitButtons(std::string(80, '|')).size(), 50u);
}

// In automatic mode the real backend is never asked. A queued button answer within range is
// returned. An empty queue picks 1 when there are buttons and 0 when there are none. A queued 5
// with two buttons, or a queued 0, gives 0 and is used up. A queued text answer stays queued while
// button 1 is taken. Each call is reported once, with the answer it returned.
TEST(ScriptedDialogs, AutomaticMessagesTakeQueuedButtonsOrTheFirst) {
  const DialogAnswer text{true, 1, "words"};
  struct Case {
    std::vector<DialogAnswer> queued;
    std::vector<std::string> buttons;
    int answer;
    bool left_queued;
  } cases[] = {
      {{{false, 2, {}}}, {"Yes", "No"}, 2, false},
      {{}, {"Yes", "No"}, 1, false},
      {{}, {}, 0, false},                       // no buttons: closed
      {{{false, 5, {}}}, {"Yes", "No"}, 0, false},  // beyond the buttons: closed
      {{{false, 0, {}}}, {"Yes"}, 0, false},
      {{text}, {"Yes", "No"}, 1, true},  // a text answer waits for its input form
  };
  for (const Case& c : cases) {
    FakeDialogs real;
    DialogAnswers answers;
    for (const DialogAnswer& a : c.queued) answers.Push(a);
    DialogRecorder recorder;
    ScriptedDialogs dialogs(real, answers, recorder, /*automatic=*/true);
    MessageDialogRequest request = YesNo();
    request.buttons = c.buttons;
    EXPECT_EQ(dialogs.Message(nullptr, request), c.answer);
    EXPECT_EQ(real.calls, 0);
    // left_queued is compared with "not empty", so it says whether an answer was left for a later
    // dialog.
    EXPECT_EQ(!answers.Empty(), c.left_queued);
    std::string buttons;
    for (const std::string& b : c.buttons) buttons += b + ",";
    EXPECT_EQ(recorder.dialogs, std::vector<std::string>{"message T Go? [" + buttons + "] " +
                                                         std::to_string(c.answer)});
  }
}

// An input form takes whatever answer is first. Text is typed in and accepted. Button 1 accepts
// the initial text. Button 2 or 0 cancels, and the "old" text becomes empty. An empty queue
// accepts the initial text, and every queued answer is used up.
TEST(ScriptedDialogs, AutomaticInputFormsTakeAnyQueuedAnswer) {
  struct Case {
    std::vector<DialogAnswer> queued;
    bool ok;
    std::string text;
  } cases[] = {
      {{}, true, "ini"},  // nothing queued: OK with the initial text
      {{{true, 1, "abc"}}, true, "abc"},
      {{{false, 1, {}}}, true, "ini"},
      {{{false, 2, {}}}, false, ""},
      {{{false, 0, {}}}, false, ""},
  };
  for (const Case& c : cases) {
    FakeDialogs real;
    DialogAnswers answers;
    for (const DialogAnswer& a : c.queued) answers.Push(a);
    DialogRecorder recorder;
    ScriptedDialogs dialogs(real, answers, recorder, /*automatic=*/true);
    // InstallDialogBackend returns the backend it replaces. The scripted one is installed only
    // around the call and the previous one put back, because dialogs is destroyed at the end of
    // each loop pass.
    DialogBackend* before = InstallDialogBackend(&dialogs);
    std::string text = "old";
    EXPECT_EQ(RunInputDialog(nullptr, "input", "T", "Name", "ini", "Cancel", "OK", &text), c.ok);
    InstallDialogBackend(before);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(real.calls, 0);
    EXPECT_TRUE(answers.Empty());
    // The answer is reported as 1 when the form is accepted and 0 when it is cancelled, with OK
    // listed before Cancel.
    EXPECT_EQ(recorder.dialogs,
              std::vector<std::string>{std::string("input T Name [OK,Cancel,] ") +
                                       (c.ok ? "1" : "0")});
  }
}

// With automatic off, every dialog goes to the real backend; its answer is passed back unchanged
// and reported. The queued button answer stays in the queue.
TEST(ScriptedDialogs, ManualRunsAskTheRealBackendAndReport) {
  FakeDialogs real;
  DialogAnswers answers;
  answers.Push({false, 1, {}});
  DialogRecorder recorder;
  ScriptedDialogs dialogs(real, answers, recorder, /*automatic=*/false);

  EXPECT_EQ(dialogs.Message(nullptr, YesNo()), 2);
  std::string text;
  EXPECT_TRUE(dialogs.Input(nullptr, NameForm(InputDialogKind::kPassword), &text));
  EXPECT_EQ(text, "typed");
  real.accept = false;
  EXPECT_FALSE(dialogs.Input(nullptr, NameForm(), &text));

  EXPECT_EQ(real.calls, 3);
  EXPECT_FALSE(answers.Empty());  // the queue is for automatic runs only
  EXPECT_EQ(recorder.dialogs, (std::vector<std::string>{
                                  "message T Go? [Yes,No,] 2",
                                  "password T Name [OK,Cancel,] 1",  // never the text
                                  "input T Name [OK,Cancel,] 0",
                              }));
}

// While the run lives, its observer writes page and variable events to the trace, and the free
// dialog functions go through its scripted backend. That backend answers from Answers() and logs
// to the same trace. Finish writes the exit event and returns the code it was given.
TEST(AutomationRun, ObserverAndDialogsWriteTheTrace) {
  const std::string path = ::testing::TempDir() + "automation_run_trace.jsonl";
  {
    AutomationRun run(/*automatic=*/true);
    ASSERT_TRUE(run.Trace().Open(path));
    run.Observer().PageChanged(2, "Pr\xE9sentation");
    run.Observer().VariableBroadcast("[myVar]", "a\r\nb");
    run.Answers().Push({false, 2, {}});
    // Through the dialog path the bar in the message text becomes a newline in the trace.
    // TraceWriter::Dialog called directly, as in the automation test, writes the text as given.
    EXPECT_EQ(RunMessageDialog(nullptr, "Title", "one|two", "Yes|No"), 2);
    run.Answers().Push({true, 1, "secret"});
    PasswordTexts texts;
    texts.title = "P";
    texts.message = "Password?";
    texts.cancel = "Stop";
    // The queued text "secret" is compared with "SECRET" and the call returns 6. The trace records
    // answer 1 with an empty first caption and the cancel caption, and leaves out the typed text.
    EXPECT_EQ(AskPassword(nullptr, texts, "SECRET"), 6);  // without regard to case
    EXPECT_EQ(run.Finish(3), 3);
  }
  EXPECT_EQ(InstallDialogBackend(nullptr), nullptr);  // the run put the real dialogs back
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(),
            "{\"ev\":\"page\",\"index\":2,\"name\":\"Pr\xC3\xA9sentation\"}\n"
            "{\"ev\":\"var\",\"name\":\"MYVAR\",\"value\":\"a\\r\\nb\"}\n"
            "{\"ev\":\"dialog\",\"kind\":\"message\",\"title\":\"Title\",\"text\":\"one\\ntwo\","
            "\"buttons\":[\"Yes\",\"No\"],\"answer\":2}\n"
            "{\"ev\":\"dialog\",\"kind\":\"password\",\"title\":\"P\",\"text\":\"Password?\","
            "\"buttons\":[\"\",\"Stop\"],\"answer\":1}\n"
            "{\"ev\":\"exit\",\"code\":3}\n");
  std::remove(path.c_str());
}

// Once the modal dialog is up, types into its line edit (when it has one)
// and clicks its button number `button` (1-based).
void AnswerModalDialog(int button, const QString& typed = {}) {
  // The dialog appears only after the caller blocks in its modal loop, so a timer polls every 10
  // ms. On the first tick that finds a modal widget, the lambda stops the timer and frees it. If
  // there are too few buttons, the dialog is closed after the failure is recorded, so the blocking
  // call still returns.
  auto* poll = new QTimer();
  QObject::connect(poll, &QTimer::timeout, [poll, button, typed] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) return;
    poll->stop();
    poll->deleteLater();
    if (auto* edit = dialog->findChild<QLineEdit*>()) edit->setText(typed);
    QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
    // button is 1-based, so a dialog with exactly button push buttons passes the check and index
    // button - 1 is clicked.
    if (buttons.size() >= button) {
      buttons[button - 1]->click();
    } else {
      ADD_FAILURE() << "the dialog has " << buttons.size() << " buttons";
      dialog->close();
    }
  });
  poll->start(10);
}

// With nothing installed, the real Qt dialogs are shown. Button 2 of three returns 2. The first
// push button found on the input dialog accepts, and the UTF-8 text typed into it comes back in
// the code page. The second push button cancels and leaves the text empty.
TEST(RealDialogs, ShownAndAnsweredWhenNothingIsInstalled) {
  ASSERT_EQ(InstallDialogBackend(nullptr), nullptr);
  AnswerModalDialog(2);
  EXPECT_EQ(RunMessageDialog(nullptr, "T", "Go?", "Yes|No|Maybe"), 2);

  AnswerModalDialog(1, QString::fromUtf8("caf\xC3\xA9"));
  std::string text;
  EXPECT_TRUE(RunInputDialog(nullptr, "input", "T", "Name", "ini", "", "", &text));
  EXPECT_EQ(text, "caf\xE9");  // back in the code page

  AnswerModalDialog(2, "typed");
  EXPECT_FALSE(RunInputDialog(nullptr, "input", "T", "Name", "ini", "", "", &text));
  EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace folio
