/*
 * Checks the automation helpers of the player one at a time, using literal inputs and exact
 * expected outputs. The helpers cover pulling player options out of the argument list, choosing a
 * default Qt platform, parsing event scripts into leading dialog answers and played steps,
 * queueing dialog answers, reading key specifications, and writing the JSON-lines trace. The
 * expected values therefore also spell out the formats: the script grammar, the key syntax and the
 * shape of each trace line.
 */
#include "startup/app/automation.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "startup/app/event_player.h"

namespace folio {
namespace {

// The long options and their values are removed in place wherever they sit, and the remaining
// arguments keep their relative order. --headless takes no value, while --trace, --events and
// --drive-c each consume the argument after them.
TEST(PlayerOptions, TakenOutWhereverTheyStand) {
  std::vector<std::string> args{"--trace", "t.jsonl", "/R", "a.pkg", "--headless", "/Kx",
                                "--events", "e.txt", "--drive-c", "/tmp/c", "more"};
  PlayerOptions o;
  std::string error;
  ASSERT_TRUE(TakePlayerOptions(args, &o, &error));
  EXPECT_EQ(args, (std::vector<std::string>{"/R", "a.pkg", "/Kx", "more"}));
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.trace_file, "t.jsonl");
  EXPECT_EQ(o.events_file, "e.txt");
  EXPECT_EQ(o.drive_c, "/tmp/c");
  EXPECT_FALSE(o.help);

  // A value option as the last argument has nothing to consume, so parsing fails and the error
  // message names that option.
  std::vector<std::string> bad{"/R", "a.pkg", "--events"};
  EXPECT_FALSE(TakePlayerOptions(bad, &o, &error));
  EXPECT_NE(error.find("--events"), std::string::npos);
}

// The three inputs are an existing platform choice, a Wayland display and an X display. "xcb"
// comes back only when both displays are present and no platform is chosen; the last case shows
// that an empty choice counts as none.
TEST(PlayerOptions, X11WhenWaylandOffersIt) {
  struct {
    const char *qt, *wayland, *x;
    const char* out;
  } cases[] = {
      {nullptr, "wayland-0", ":0", "xcb"},     // XWayland offered
      {nullptr, "wayland-0", nullptr, ""},     // pure Wayland
      {nullptr, nullptr, ":0", ""},            // X11 already
      {"wayland", "wayland-0", ":0", ""},      // the user's choice stands
      {"", "wayland-0", ":0", "xcb"},
  };
  for (const auto& t : cases) EXPECT_EQ(DefaultQtPlatform(t.qt, t.wayland, t.x), t.out);
}

// Answer lines before the first other command become head_answers; the same verbs after a command
// stay in steps and are played in order. Comment lines, blank lines and CRLF endings are accepted.
// An argument loses its surrounding spaces but keeps inner ones, so "click  Next Button " yields
// "Next Button".
TEST(EventScript, HeadAnswersAndSteps) {
  EventScript s;
  std::string error;
  ASSERT_TRUE(ParseEventScript("# start password\r\nanswer-text secret\nanswer 2\n\n"
                               "wait 100\nclick  Next Button \nanswer 1\nkey Ctrl+S\n"
                               "clickat 10 -3\nclose\n",
                               &s, &error))
      << error;
  ASSERT_EQ(s.head_answers.size(), 2u);
  EXPECT_EQ(s.head_answers[0].verb, "answer-text");
  EXPECT_EQ(s.head_answers[0].arg, "secret");
  ASSERT_EQ(s.steps.size(), 6u);
  EXPECT_EQ(s.steps[1].arg, "Next Button");
  EXPECT_EQ(s.steps[2].verb, "answer");  // after other commands: played in turn
  // Line numbers are 1-based and count the comment line and the blank line, so the click on the
  // sixth physical line reports 6.
  EXPECT_EQ(s.steps[1].line, 6);
}

// Each malformed script makes parsing fail with an error containing the expected text; the first
// two cases also pin the "line N:" prefix. A wait of 99999999999 is rejected with the same message
// as a missing number.
TEST(EventScript, BadLinesNameTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"wait\n", "line 1: wait wants a number"},
      {"wait 1\njump 3\n", "line 2: unknown command \"jump\""},
      {"clickat 10\n", "clickat wants X Y"},
      {"answer x\n", "answer wants a number"},
      {"screenshot\n", "screenshot wants an argument"},
      {"wait 99999999999\n", "wait wants a number"},
  };
  for (const Case& c : cases) {
    EventScript s;
    std::string error;
    EXPECT_FALSE(ParseEventScript(c.text, &s, &error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// TakeButton takes only a button answer at the head of the queue, while TakeAny takes whatever is
// first. Here the text answer blocks TakeButton until TakeAny removes it; the button answer 2 then
// comes out and the queue is left empty.
TEST(DialogAnswers, MessageDialogsTakeOnlyButtons) {
  DialogAnswers a;
  a.Push({true, 1, "text"});
  a.Push({false, 2, {}});
  EXPECT_FALSE(a.TakeButton());  // a text answer waits for its input dialog
  std::optional<DialogAnswer> any = a.TakeAny();
  ASSERT_TRUE(any);
  EXPECT_EQ(any->text, "text");
  EXPECT_EQ(a.TakeButton(), 2);
  EXPECT_TRUE(a.Empty());
}

// Names are matched without regard to case and include aliases such as pgup. Modifiers are joined
// with '+', and a '+' after the last separator is the key itself, so "Alt++" is Alt with Plus. F0
// and F25 are rejected, as are an unknown modifier, an unknown name and the empty string.
TEST(KeySpec, NamesAndModifiers) {
  struct Case {
    const char* keys;
    int key;
    Qt::KeyboardModifiers mods;
  } cases[] = {
      {"Escape", Qt::Key_Escape, Qt::NoModifier},
      {"PageDown", Qt::Key_PageDown, Qt::NoModifier},
      {"pgup", Qt::Key_PageUp, Qt::NoModifier},
      {"F1", Qt::Key_F1, Qt::NoModifier},
      {"F12", Qt::Key_F12, Qt::NoModifier},
      {"Ctrl+S", Qt::Key_S, Qt::ControlModifier},
      {"ctrl+shift+a", Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier},
      {"Alt++", Qt::Key_Plus, Qt::AltModifier},
      {"+", Qt::Key_Plus, Qt::NoModifier},
  };
  for (const Case& c : cases) {
    int key = 0;
    Qt::KeyboardModifiers mods;
    ASSERT_TRUE(ParseKeySpec(c.keys, &key, &mods)) << c.keys;
    EXPECT_EQ(key, c.key) << c.keys;
    EXPECT_EQ(mods, c.mods) << c.keys;
  }
  int key = 0;
  Qt::KeyboardModifiers mods;
  for (const char* bad : {"Hyper+A", "F25", "F0", "Nothing", ""})
    EXPECT_FALSE(ParseKeySpec(bad, &key, &mods)) << bad;
}

// Each call writes one JSON object on its own line, in call order. Quotes, CR and LF are escaped,
// and code-page text is turned into UTF-8. Variable names lose their square brackets and are
// upper-cased ("[myVar]" becomes "MYVAR"). A dialog line carries its kind, title, text as given,
// the button list and the answer.
TEST(TraceWriter, EventsAsJsonLines) {
  std::string path = testing::TempDir() + "trace_test.jsonl";
  TraceWriter t;
  ASSERT_TRUE(t.Open(path));
  t.Page(2, "Pr\xE9sentation");  // code-page text becomes UTF-8
  t.Action(50, "Page \"1\"", 1);
  t.Var("[myVar]", "a\r\nb");
  t.Var("other", "");
  t.Dialog("message", "T", "x|y", {"Yes", "No"}, 2);
  t.Exit(0);
  t.Close();
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(),
            "{\"ev\":\"page\",\"index\":2,\"name\":\"Pr\xC3\xA9sentation\"}\n"
            "{\"ev\":\"action\",\"source\":50,\"name\":\"Page \\\"1\\\"\",\"depth\":1}\n"
            "{\"ev\":\"var\",\"name\":\"MYVAR\",\"value\":\"a\\r\\nb\"}\n"
            "{\"ev\":\"var\",\"name\":\"OTHER\",\"value\":\"\"}\n"
            "{\"ev\":\"dialog\",\"kind\":\"message\",\"title\":\"T\",\"text\":\"x|y\","
            "\"buttons\":[\"Yes\",\"No\"],\"answer\":2}\n"
            "{\"ev\":\"exit\",\"code\":0}\n");
  std::remove(path.c_str());
}

}  // namespace
}  // namespace folio
