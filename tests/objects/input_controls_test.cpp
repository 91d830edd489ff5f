// Input controls: the mask language, list selections and item commands,
// track-bar arithmetic as tables; typing, pasting, variables and actions
// through real events offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

#include "actions/command_table.h"
#include "actions/interpreter.h"
#include "actions/runtime.h"
#include "actions/variables.h"
#include "common/messages.h"
#include "objects/colors.h"
#include "objects/edit_mask.h"
#include "objects/input_controls.h"
#include "objects/item_selection.h"
#include "objects/kind_registry.h"
#include "objects/track_geometry.h"
#include "publication/keywords.h"
#include "qt_app.h"
#include "test_page.h"

namespace folio {
namespace {

// Keys as the keyboard sends them.
void KeyClick(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
              const QString& text = {}) {
  // sendEvent delivers the press and the release synchronously, so the widget has handled both
  // before KeyClick returns.
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QCoreApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QCoreApplication::sendEvent(w, &release);
}
void KeyClicks(QWidget* w, const QString& text) {
  // The key code comes from the upper-case character, as letter keys report it, while the event
  // text keeps the typed character, so "a" still types a lower-case letter.
  for (QChar c : text) KeyClick(w, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

using testing::DragTo;
using testing::PressAt;
using testing::ReleaseAt;

// ---- masks -----------------------------------------------------------------------

TEST(EditMasks, TranslationToQtAndOwnChecking) {
  // Each row gives a mask in the program's own notation, the Qt mask it must translate to, whether
  // literals are stored, a text as displayed, whether that text passes, and the value stored from
  // it.
  struct Case {
    const char* mask;
    const char* qt;
    bool save_literals;
    const char* display;  // as the field shows it
    bool accepts;
    const char* value;
  } cases[] = {
      // Required digits are 0 here and 9 in Qt; optional ones the reverse.
      {"000-9999;1;_", "999-0000;_", true, "123-45__", true, "123-45"},
      {"000-9999;1;_", "999-0000;_", true, "12_-4567", false, "12 -4567"},
      {"000-9999;0;_", "999-0000;_", false, "123-4567", true, "1234567"},
      // L letter, A letter or digit, C any: Qt's A, N, X.
      {"LLA;1;*", "AAN;*", true, "ab7", true, "ab7"},
      {"LLA;1;*", "AAN;*", true, "a1x", false, "a1x"},
      {"lac", "anx;_", true, "___", true, ""},
      // Case markers, an escaped literal, literals that are Qt letters.
      {">LL<ll", ">AA<aa;_", true, "ABcd", true, "ABcd"},
      {"\\0D-00", "\\0\\D-99;_", true, "0D-12", true, "0D-12"},
      {"#99", "#00;_", true, "-1_", true, "-1"},
      {"#99", "#00;_", true, "x1_", false, "x1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " / " + c.display);
    // Each mask must parse. Only the empty mask and a mask made of case markers alone are refused,
    // as the checks after the loop show.
    const auto m = ParseEditMask(c.mask);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->qt_mask, c.qt);
    EXPECT_EQ(m->save_literals, c.save_literals);
    // Row one passes because only the optional digits are blank; row two fails because a required
    // digit is blank. Its value keeps that blank as a space.
    EXPECT_EQ(m->Accepts(c.display), c.accepts);
    // The third field "0" drops the literal "-" from the value, as row three shows with "1234567".
    // A mask with no fields, such as "lac", keeps literals and uses "_" as the blank.
    EXPECT_EQ(m->ValueOf(c.display), c.value);
  }
  EXPECT_FALSE(ParseEditMask("").has_value());
  EXPECT_FALSE(ParseEditMask(">").has_value());  // markers only: no positions
}

// ---- items and selections -----------------------------------------------------------

TEST(ItemSelection, ValuesAndSelections) {
  const std::vector<std::string> items = {"Apple", "banana", "Cherry"};
  // Splitting happens on CR LF or a bare LF. The empty line in the middle stays an item; nothing
  // follows the final line break.
  EXPECT_EQ(ItemsFromLines("a\r\nb\n\nc\r\n"), (std::vector<std::string>{"a", "b", "", "c"}));
  // A list splits on "|" and on line breaks alike, and empty items are dropped.
  EXPECT_EQ(ItemsFromList("x|y\r\nz||"), (std::vector<std::string>{"x", "y", "z"}));
  // Each row gives the current row, the value written, whether that value is a 1-based number, and
  // the row expected.
  struct Single {
    int current;
    const char* value;
    bool by_index;
    int want;
  } singles[] = {
      {-1, "BANANA", false, 1}, {2, "cherry", false, 2}, {0, "Kiwi", false, -1},
      {-1, "3", true, 2},       {1, "0", true, -1},      {1, "abc", true, -1}, {1, "4", true, -1},
  };
  // By name, "BANANA" finds row 1 despite its case, and "Kiwi" finds none. By number, "3" is row
  // 2, while "0", "abc" and "4" lie outside 1..3 and give -1 even when a row was selected before.
  for (const Single& s : singles)
    EXPECT_EQ(SelectionForValue(items, s.current, s.value, s.by_index), s.want) << s.value;
  // Multiple selection: items 1 and 3 write "1" CR "3"; "1|3" or CR LF
  // select them again and equal the current selection (no rewrite).
  EXPECT_EQ(SelectionText(items, {0, 2}, true, "\r"), "1\r3");
  // By name, the item texts are joined with the given separator instead of their numbers.
  EXPECT_EQ(SelectionText(items, {0, 2}, false, "\r"), "Apple\rCherry");
  EXPECT_FALSE(MultiSelectionForValue(items, {0, 2}, "1|3", true).change);
  EXPECT_FALSE(MultiSelectionForValue(items, {0, 2}, "1\r\n3", true).change);
  // Names match without regard to case, CR and "|" may be mixed, and the unknown "kiwi" is
  // skipped. The selection changes because it was empty before.
  const MultiSelection m = MultiSelectionForValue(items, {}, "apple\rcherry|kiwi", false);
  EXPECT_TRUE(m.change);
  EXPECT_EQ(m.rows, (std::vector<int>{0, 2}));
  // The text is a 1-based number and the result is 0-based. Anything out of range or not a number
  // gives -1.
  EXPECT_EQ(ItemIndex("2", 3), 1);
  EXPECT_EQ(ItemIndex("4", 3), -1);
  EXPECT_EQ(ItemIndex("x", 3), -1);
  std::vector<std::string> sorted = {"b", "A", "c", "a"};
  // The sort ignores case, so "A" and "a" end up together ahead of "b".
  SortItems(sorted);
  EXPECT_EQ(sorted, (std::vector<std::string>{"A", "a", "b", "c"}));
  EXPECT_EQ(SortedPosition(sorted, "B"), 3);
}

// ---- track bars -----------------------------------------------------------------------

TEST(TrackGeometry, ThumbPlacesAndPointerValues) {
  // A bar 110 wide with a 10-wide thumb leaves 100 pixels of travel for the range 0..100, exactly
  // one pixel per unit.
  const QSize size(110, 20);
  const TrackSizes s{3, 10};
  const TrackRange r{0, 100};
  // The 3-pixel track is centred across the 20-pixel height: (20 - 3) / 2 = 8.5, placed at 8.
  EXPECT_EQ(TrackRect(size, false, s), QRect(0, 8, 110, 3));
  EXPECT_EQ(ThumbRect(size, false, s, r, 0), QRect(0, 0, 10, 20));
  EXPECT_EQ(ThumbRect(size, false, s, r, 100), QRect(100, 0, 10, 20));
  EXPECT_EQ(ThumbRect(size, false, s, r, 25).left(), 25);
  // Halves round to even: 0.5 of 5 pixels.
  EXPECT_EQ(ThumbRect(QSize(15, 20), false, s, r, 50).left(), 2);
  // With 7 pixels of travel, half is 3.5, which rounds to the even 4.
  EXPECT_EQ(ThumbRect(QSize(17, 20), false, s, r, 50).left(), 4);
  // A vertical bar has its maximum at the top.
  EXPECT_EQ(ThumbRect(QSize(20, 110), true, s, r, 100), QRect(0, 0, 20, 10));
  // The minimum sits at the bottom, at 110 - 10 = 100.
  EXPECT_EQ(ThumbRect(QSize(20, 110), true, s, r, 0), QRect(0, 100, 20, 10));
  // Minimum = maximum: the thumb at the start, any drag gives that value.
  const TrackRange one{7, 7};
  EXPECT_EQ(ThumbRect(size, false, s, one, 7).left(), 0);
  // On a vertical bar the start is the bottom, so the single value sits at 100.
  EXPECT_EQ(ThumbRect(QSize(20, 110), true, s, one, 7).top(), 100);
  EXPECT_EQ(one.Clamp(ValueAtPointer(size, false, s, one, 60, 5)), 7);
  // The pointer at 55 less 5 puts the thumb's leading edge 50 pixels into 100 of travel, giving
  // 50. On the vertical bar, 50 from the top is also 50, because the maximum is at the top.
  EXPECT_EQ(ValueAtPointer(size, false, s, r, 55, 5), 50);
  EXPECT_EQ(ValueAtPointer(QSize(20, 110), true, s, r, 55, 5), 50);
}

// ---- behaviour ---------------------------------------------------------------------------

ObjectDesc Control(int type, const std::string& name, int x, int y, int w, int h) {
  ObjectDesc d;
  d.type = type;
  d.name = name;
  d.x = x, d.y = y, d.w = w, d.h = h;
  // Every control gets a white fill.
  d.fill_color = WinRgb(255, 255, 255);
  return d;
}

using testing::Keyword;

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApp();
    bg.SetStage(&stage);
    bg.resize(300, 200);
    // Variable errors are not shown while the tests run.
    Runtime::Current().Vars().SetShowErrors(false);
    // The page listens for variable changes, so SetVariable reaches the controls on it.
    bg.HearVariables();
  }
  template <class T>
  T* Add(const ObjectDesc& d) {
    // OnInitialize writes the starting state, for example the edit field's text into its variable,
    // as the first check in the edit-field test expects.
    auto* obj = qobject_cast<T*>(CreateFolioObject(d, &bg));
    obj->OnInitialize();
    return obj;
  }
  // Change actions are posted rather than run at once. The posted work has to run before their
  // effects on variables can be checked.
  void Flush() { stage.RunPosted(); }
  void Command(TFolioObj* obj, int id, const std::string& p2, const std::string& p3 = {}) {
    obj->KindCommand(id, p2, p3, Runtime::Current());
  }

  // Members are built in declaration order. Declaring this first creates the application before
  // the stage and the page widget are constructed.
  struct AppFirst {
    AppFirst() { testing::EnsureApp(); }
  } app_first;
  testing::FakeStage stage;
  testing::TestPage bg;
};

TEST_F(InputTest, EditFieldFollowsItsVariableAndRunsItsChangeAction) {
  ObjectDesc d = Control(9, "Name", 10, 10, 120, 24);
  Keyword(d, KW_TEXT, "start");
  Keyword(d, KW_VARNAME, "[name]");
  // Each run appends "+", so the length of [changes] counts the runs.
  Keyword(d, KW_OBJACTION, "SetVar \"[changes]\" \"[changes]+\"");
  auto* e = Add<TFolioEditField>(d);
  EXPECT_EQ(GetVariable("name"), "start");  // written at initialisation
  Flush();
  // The count is reset after the posted initialisation work has run, so that work cannot add to
  // it.
  SetVariable("changes", "");
  auto* line = qobject_cast<QLineEdit*>(e->Edit());
  ASSERT_NE(line, nullptr);
  line->setFocus();
  KeyClicks(line, "ab");
  Flush();
  EXPECT_EQ(GetVariable("name"), "startab");
  EXPECT_EQ(GetVariable("changes"), "++");  // once per change by the reader
  // The variable written by an action: no change action; the same text
  // leaves the caret where it is.
  line->setCursorPosition(2);
  SetVariable("name", "startab");
  EXPECT_EQ(line->cursorPosition(), 2);
  // New text moves the caret to the end, at 5, the length of "other". Being written by an action,
  // the change adds no "+".
  SetVariable("name", "other");
  Flush();
  EXPECT_EQ(line->text(), "other");
  EXPECT_EQ(line->cursorPosition(), 5);
  EXPECT_EQ(GetVariable("changes"), "++");
  // SetObjectCaption runs it.
  e->SetCaptionText("set");
  Flush();
  EXPECT_EQ(GetVariable("changes"), "+++");
  EXPECT_EQ(e->Info(ObjectInfo::kCaption), "set");
  line->setSelection(1, 2);
  EXPECT_EQ(e->Info(ObjectInfo::kSelectedText), "et");
  // setSelection(1, 2) leaves Qt's caret at 3, and the reported position is one more, at 4.
  EXPECT_EQ(e->Info(ObjectInfo::kCursorPosition), "4");
}

TEST_F(InputTest, MaskedTypingEscapeAndTheInvalidEntryMessage) {
  ObjectDesc d = Control(9, "Code", 10, 10, 120, 24);
  // Three required digits, literals stored, "_" as the blank.
  d.edit_mask = "000;1;_";
  Keyword(d, KW_VARNAME, "[code]");
  auto* e = Add<TFolioEditField>(d);
  auto* line = qobject_cast<QLineEdit*>(e->Edit());
  // The "a" is refused by the mask, so only "1" and "2" land, and the third place stays blank.
  KeyClicks(line, "1a2");
  EXPECT_EQ(line->displayText().toStdString(), "12_") << line->inputMask().toStdString();
  EXPECT_EQ(GetVariable("code"), "12");  // the letter did not fit the mask
  EXPECT_FALSE(e->PassesMask());
  SetVariable("LastError", "");
  // The failed check stores a message in LastError but leaves the partial text in place.
  e->CheckMaskOnExit();
  EXPECT_EQ(GetVariable("LastError"), Message(320));
  EXPECT_EQ(line->text(), "12");  // kept
  KeyClick(line, Qt::Key_Escape);  // restores the text from before
  EXPECT_EQ(GetVariable("code"), "");
  KeyClicks(line, "123");
  EXPECT_TRUE(e->PassesMask());
}

TEST_F(InputTest, NumbersOnlyCaseAndPasswords) {
  ObjectDesc d = Control(9, "N", 10, 10, 120, 24);
  d.digits_only = true;
  Keyword(d, KW_VARNAME, "[n]");
  auto* e = Add<TFolioEditField>(d);
  auto* line = qobject_cast<QLineEdit*>(e->Edit());
  line->setFocus();
  // digits_only drops the "x".
  KeyClicks(line, "4x2");
  EXPECT_EQ(GetVariable("n"), "42");
  // Trimmed and read as hexadecimal, " 0x1F" is 31, so "31" is inserted after "42".
  QApplication::clipboard()->setText(" 0x1F");  // a whole number: pasted in decimal
  KeyClick(line, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(GetVariable("n"), "4231");
  // "12a" is not a whole number, so the paste is refused outright instead of keeping its digits.
  QApplication::clipboard()->setText("12a");
  KeyClick(line, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(GetVariable("n"), "4231");

  ObjectDesc u = Control(9, "U", 10, 40, 120, 24);
  Keyword(u, KW_EDITCASE, "1", 1);
  Keyword(u, KW_VARNAME, "[u]");
  auto* upper = Add<TFolioEditField>(u);
  KeyClicks(upper->Edit(), "abC");
  EXPECT_EQ(GetVariable("u"), "ABC");

  ObjectDesc p = Control(9, "P", 10, 70, 120, 24);
  // The variable receives the plain text, while the field only echoes it as a password.
  p.password_char = '*';
  Keyword(p, KW_VARNAME, "[secret]");
  auto* pw = Add<TFolioEditField>(p);
  KeyClicks(pw->Edit(), "pw");
  EXPECT_EQ(GetVariable("secret"), "pw");
  EXPECT_EQ(qobject_cast<QLineEdit*>(pw->Edit())->echoMode(), QLineEdit::Password);
}

TEST_F(InputTest, MultiLineFieldsUseCrLf) {
  ObjectDesc d = Control(9, "Notes", 10, 10, 120, 60);
  Keyword(d, KW_EDITMULTILINE, "Yes", 0, true);
  Keyword(d, KW_VARNAME, "[notes]");
  auto* e = Add<TFolioEditField>(d);
  // The variable's CR LF is shown as a bare LF in the widget, and Text() hands CR LF back.
  SetVariable("notes", "one\r\ntwo");
  EXPECT_EQ(qobject_cast<QPlainTextEdit*>(e->Edit())->toPlainText(), "one\ntwo");
  EXPECT_EQ(e->Text(), "one\r\ntwo");
  // Dropped files replace the previous text with their paths, joined by CR LF.
  e->DropFiles({"/tmp/a.txt", "/tmp/b.txt"});
  EXPECT_EQ(GetVariable("notes"), "/tmp/a.txt\r\n/tmp/b.txt");
}

TEST_F(InputTest, ListBoxSelectionVariableAndChangeAction) {
  ObjectDesc d = Control(10, "Fruit", 10, 10, 100, 80);
  Keyword(d, KW_TEXT, "Apple\r\nBanana\r\nCherry");
  Keyword(d, KW_VARNAME, "[fruit]");
  Keyword(d, KW_OBJACTION, "SetVar \"[runs]\" \"[runs]+\"");
  auto* l = Add<TFolioListBox>(d);
  // Selecting by value ignores case.
  SetVariable("fruit", "banana");
  EXPECT_EQ(l->Selected(), (std::vector<int>{1}));
  SetVariable("fruit", "Kiwi");  // no match: nothing selected
  EXPECT_TRUE(l->Selected().empty());
  // The reader selects: the variable, then the action; again the same item:
  // nothing.
  l->ListBox()->setCurrentRow(2);
  Flush();
  EXPECT_EQ(GetVariable("fruit"), "Cherry");
  EXPECT_EQ(GetVariable("runs"), "+");
  // Choosing the same row again triggers no change action.
  l->ListBox()->setCurrentRow(2);
  Flush();
  EXPECT_EQ(GetVariable("runs"), "+");

  // Without a variable, no change action.
  ObjectDesc n = Control(10, "Plain", 120, 10, 100, 80);
  Keyword(n, KW_TEXT, "x\r\ny");
  Keyword(n, KW_OBJACTION, "SetVar \"[plain]\" \"ran\"");
  auto* plain = Add<TFolioListBox>(n);
  plain->ListBox()->setCurrentRow(1);
  Flush();
  EXPECT_EQ(GetVariable("plain"), "");
}

TEST_F(InputTest, MultipleSelectionByNumber) {
  ObjectDesc d = Control(10, "Many", 10, 10, 100, 80);
  Keyword(d, KW_TEXT, "a\r\nb\r\nc");
  Keyword(d, KW_VARNAME, "[many]");
  // With the type set to 1, the variable holds 1-based numbers instead of item texts.
  Keyword(d, KW_VARTYPE, "1", 1);
  Keyword(d, KW_MULTISELECT, "Yes", 0, true);
  auto* l = Add<TFolioListBox>(d);
  l->ListBox()->item(0)->setSelected(true);
  l->ListBox()->item(2)->setSelected(true);
  // Selecting rows writes the variable at once, with no posted work to run.
  EXPECT_EQ(GetVariable("many"), "1\r3");
  SetVariable("many", "2|3");
  EXPECT_EQ(l->Selected(), (std::vector<int>{1, 2}));
  EXPECT_EQ(GetVariable("many"), "2|3");  // not rewritten
}

TEST_F(InputTest, ItemCommands) {
  ObjectDesc d = Control(10, "L", 10, 10, 100, 80);
  Keyword(d, KW_TEXT, "a\r\nb");
  Keyword(d, KW_VARNAME, "[sel]");
  auto* l = Add<TFolioListBox>(d);
  // Fetching all items joins them with "|", including a trailing one.
  Command(l, cmd::kListBoxGetItem, "ALL", "[r]");
  EXPECT_EQ(GetVariable("r"), "a|b|");
  Command(l, cmd::kListBoxGetItem, "9", "[r]");
  EXPECT_EQ(GetVariable("r"), "");  // a bad index empties the target
  // "|" and CR LF both split the added text: a and b plus x, y and z make 5.
  Command(l, cmd::kListBoxAddItem, "ALL", "x|y\r\nz");
  Command(l, cmd::kListBoxSize, "[n]");
  EXPECT_EQ(GetVariable("n"), "5");
  // Position 1 inserts at the front, giving first, a, b, x, y, z. FindItem ignores case and
  // reports the 1-based position 6 for "Z".
  Command(l, cmd::kListBoxAddItem, "1", "first");
  Command(l, cmd::kListBoxFindItem, "Z", "[at]");
  EXPECT_EQ(GetVariable("at"), "6");
  // Moving 6 to 1 gives z, first, a, b, x, y. Then item 2 is renamed and item 3 ("a") deleted. The
  // caption joins with "|" and has no trailing separator.
  Command(l, cmd::kListBoxMoveItem, "6", "1");
  Command(l, cmd::kListBoxChangeItem, "2", "FIRST");
  Command(l, cmd::kListBoxDeleteItem, "3");
  EXPECT_EQ(l->Info(ObjectInfo::kCaption), "z|FIRST|b|x|y");
  // Sorting once: later additions go to the end.
  Command(l, cmd::kListBoxSort, "");
  Command(l, cmd::kListBoxAddItem, "", "c");
  EXPECT_EQ(l->Info(ObjectInfo::kCaption), "b|FIRST|x|y|z|c");
  Command(l, cmd::kListBoxDeleteItem, "ALL");
  Command(l, cmd::kListBoxSize, "[n]");
  EXPECT_EQ(GetVariable("n"), "0");

  ObjectDesc c = Control(11, "C", 10, 100, 100, 24);
  auto* combo = Add<TFolioComboBox>(c);
  // Here the combo box keeps the whole text as one item: "|" and the line break do not split it,
  // and the 306 characters are cut to 255.
  Command(combo, cmd::kListBoxAddItem, "ALL", "x|y\r\nz" + std::string(300, 'w'));
  Command(combo, cmd::kListBoxSize, "[n]");
  EXPECT_EQ(GetVariable("n"), "1");  // one item, cut at 255 characters
  Command(combo, cmd::kListBoxGetItem, "1", "[r]");
  EXPECT_EQ(GetVariable("r").size(), 255u);
}

TEST_F(InputTest, TrackBarClicksDragsAndTheVariable) {
  // This is the same geometry as the track table: 100 pixels of travel for 0..100.
  ObjectDesc d = Control(16, "T", 0, 0, 110, 20);
  d.track_min = 0;
  d.track_max = 100;
  Keyword(d, KW_VARNAME, "[v]");
  Keyword(d, KW_INITSTATE, "5", 5);
  Keyword(d, KW_OBJACTION, "SetVar \"[log]\" \"[log] change [v]\"");
  Keyword(d, KW_CHANGINGACTION, "SetVar \"[log]\" \"[log] changing [v]\"");
  auto* t = Add<TFolioTrackBar>(d);
  EXPECT_EQ(GetVariable("v"), "5");
  SetVariable("log", "");
  // A click right of the thumb steps by one; the change action once.
  PressAt(t, {100, 10});
  ReleaseAt(t, {100, 10});
  Flush();
  EXPECT_EQ(t->Value(), 6);
  EXPECT_EQ(GetVariable("log"), " change 6");
  // Dragging: the changing action at every value, the change once at release.
  SetVariable("log", "");
  // At 6 the thumb's left edge is at 6. Dragging 10 and then 20 pixels gives 16 and 26.
  const QRect thumb = t->ThumbRectNow();
  PressAt(t, thumb.center());
  DragTo(t, thumb.center() + QPoint(10, 0));
  DragTo(t, thumb.center() + QPoint(20, 0));
  ReleaseAt(t, thumb.center() + QPoint(20, 0));
  Flush();
  EXPECT_EQ(GetVariable("log"), " changing 16 changing 26 change 26");
  // Back where it started: no change action.
  SetVariable("log", "");
  // The thumb follows each drag. +5 reaches 31, then 5 back from the new centre returns to 26, the
  // value before the press.
  PressAt(t, t->ThumbRectNow().center());
  DragTo(t, t->ThumbRectNow().center() + QPoint(5, 0));
  DragTo(t, t->ThumbRectNow().center() - QPoint(5, 0));
  ReleaseAt(t, t->ThumbRectNow().center());
  Flush();
  EXPECT_EQ(GetVariable("log").find("change 26"), std::string::npos);
  // The variable: not a number keeps the value; above the maximum shows the
  // maximum while the variable keeps its text.
  SetVariable("v", "abc");
  EXPECT_EQ(t->Value(), 26);
  SetVariable("v", "500");
  EXPECT_EQ(t->Value(), 100);
  EXPECT_EQ(GetVariable("v"), "500");
  // Lowering the maximum below the value clamps the value to 50.
  Command(t, cmd::kTrackBarSetMax, "50");
  EXPECT_EQ(t->Value(), 50);
  Command(t, cmd::kTrackBarSetMin, "x");  // 0 when not a number
  EXPECT_EQ(t->Minimum(), 0);
}

}  // namespace
}  // namespace folio
