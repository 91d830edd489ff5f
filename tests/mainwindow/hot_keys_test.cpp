/*
 * ShortcutOf turns a Qt key and its modifiers into an integer shortcut value. FindHotKeyObject
 * searches a loaded TFOPageList for the object whose key property matches that value, and
 * PressHotKey does the same search from a key press. The fixture loads a three-page model, and
 * each test picks a start page first, because the search starts on the current page and falls back
 * to the master page only when that page shows it. The press test filters the found button's
 * events to see the press sent at once and the release delivered later through the event loop.
 */
#include "mainwindow/hot_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "objects/folio_obj.h"
#include "pages/page_list.h"
#include "publication/keywords.h"
#include "publication/object_kind.h"
#include "publication/publication_model.h"
#include "qt_app.h"

namespace folio {
namespace {

// Values follow the encoding checked below: letters are their ASCII code, F1 upward starts at
// 0x70, and Ctrl adds 16384. So kF2 is 0x71 and kCtrlE is 69 + 16384 = 16453.
constexpr int kF2 = 0x71, kF3 = 0x72, kF4 = 0x73, kF6 = 0x75, kCtrlE = 'E' + 16384;

// Expected values are the key code plus 8192 for Shift, 16384 for Ctrl and 32768 for Alt. For
// example, Shift+Alt+F2 is 0x71 + 8192 + 32768 = 41073.
TEST(HotKeys, ShortcutValues) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    int value;
  } cases[] = {
      {Qt::Key_A, Qt::NoModifier, 'A'},
      {Qt::Key_Z, Qt::NoModifier, 'Z'},
      {Qt::Key_0, Qt::NoModifier, '0'},
      {Qt::Key_9, Qt::ShiftModifier, '9' + 8192},
      {Qt::Key_S, Qt::ControlModifier, 'S' + 16384},
      {Qt::Key_F1, Qt::NoModifier, 0x70},
      {Qt::Key_F2, Qt::ShiftModifier | Qt::AltModifier, 0x71 + 8192 + 32768},
      {Qt::Key_F24, Qt::NoModifier, 0x87},
      {Qt::Key_Return, Qt::NoModifier, 0x0D},
      {Qt::Key_Enter, Qt::NoModifier, 0x0D},
      {Qt::Key_Escape, Qt::NoModifier, 0x1B},
      {Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier, 0x20 + 16384 + 8192},
      {Qt::Key_Home, Qt::NoModifier, 0x24},
      {Qt::Key_Right, Qt::NoModifier, 0x27},
      {Qt::Key_Delete, Qt::AltModifier, 0x2E + 32768},
      // Keys without a code give 0 whatever the modifiers.
      {Qt::Key_Eacute, Qt::NoModifier, 0},
      {Qt::Key_Shift, Qt::ShiftModifier, 0},
      {Qt::Key_F25, Qt::NoModifier, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortcutOf(c.key, c.mods), c.value) << c.key;
}

// A nonzero key adds a KW_KEY integer property, while key 0 adds none, so the object answers no
// shortcut.
ObjectDesc Object(ObjectKind kind, const std::string& name, int key = 0) {
  ObjectDesc d;
  d.type = int(kind);
  d.name = name;
  d.w = 20;
  d.h = 10;
  if (key) {
    ObjectProperty p;
    p.id = KW_KEY;
    p.integer = key;
    d.properties.push_back(p);
  }
  return d;
}

// The master page answers F2 and F3; "Main" shows it and hides or disables
// its own F2 buttons, has its own F3, a group member with F4, an edit with
// Ctrl+E and a hidden group whose member has F6; "Alone" hides the master
// page.
PublicationModel Model() {
  PublicationModel m;
  PageDesc master;
  master.name = "Master";
  master.objects = {Object(ObjectKind::kPushButton, "MasterF2", kF2),
                    Object(ObjectKind::kPushButton, "MasterF3", kF3)};
  PageDesc main;
  main.name = "Main";
  ObjectDesc hidden = Object(ObjectKind::kPushButton, "Hidden", kF2);
  hidden.visible = false;
  ObjectDesc disabled = Object(ObjectKind::kPushButton, "Disabled", kF2);
  disabled.enabled = false;
  ObjectDesc group = Object(ObjectKind::kGroup, "Group");
  group.children = {Object(ObjectKind::kPushButton, "Member", kF4)};
  ObjectDesc hidden_group = Object(ObjectKind::kGroup, "HiddenGroup");
  hidden_group.visible = false;
  hidden_group.children = {Object(ObjectKind::kPushButton, "Unseen", kF6)};
  main.objects = {hidden, disabled, Object(ObjectKind::kPushButton, "PageF3", kF3), group,
                  Object(ObjectKind::kEdit, "Field", kCtrlE), hidden_group};
  PageDesc alone;
  alone.name = "Alone";
  alone.show_master_page = false;
  // Page indexes matter to SetStartPage: 0 is the master, 1 is Main and 2 is Alone.
  m.pages = {master, main, alone};
  return m;
}

class HotKeyPages : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application object must exist before the page list builds its widgets.
    testing::EnsureApp();
    list.resize(100, 100);
    list.Load(Model());
  }
  // Gives an empty string when nothing is found, so each table row can compare names directly.
  std::string Found(int shortcut) const {
    TFolioObj* o = FindHotKeyObject(list, shortcut);
    return o ? o->Name() : std::string();
  }
  TFOPageList list;
};

TEST_F(HotKeyPages, CurrentPageFirstThenTheMasterPageItShows) {
  ASSERT_TRUE(list.SetStartPage(1));
  struct Case {
    int shortcut;
    const char* found;  // "": none
  } cases[] = {
      {kF2, "MasterF2"},  // the page's hidden and disabled F2 are passed over
      {kF3, "PageF3"},
      {kF4, "Member"},
      {kCtrlE, "Field"},
      {kF6, ""},  // member of a hidden group
      {0x74, ""},
  };
  // 0x74 is F5, which no object on any page carries.
  for (const Case& c : cases) EXPECT_EQ(Found(c.shortcut), c.found) << c.shortcut;

  ASSERT_TRUE(list.SetStartPage(2));
  // Alone hides the master page, and its own objects have no F2, so nothing answers.
  EXPECT_EQ(Found(kF2), "");
}

TEST_F(HotKeyPages, ButtonIsPressedThenReleasedLater) {
  ASSERT_TRUE(list.SetStartPage(1));
  TFolioObj* button = FindHotKeyObject(list, kF3);
  ASSERT_NE(button, nullptr);
  // Returns true for presses and releases so the button itself never acts on them; every other
  // event passes through untouched.
  struct Recorder : QObject {
    std::vector<QEvent::Type> seen;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease)
        return false;
      seen.push_back(e->type());
      return true;
    }
  } recorder;
  button->installEventFilter(&recorder);

  // F5 has a code but no object, and Eacute has no code (value 0). Both give false and send no
  // events.
  EXPECT_FALSE(PressHotKey(list, Qt::Key_F5, Qt::NoModifier));
  EXPECT_FALSE(PressHotKey(list, Qt::Key_Eacute, Qt::NoModifier));
  ASSERT_TRUE(PressHotKey(list, Qt::Key_F3, Qt::NoModifier));
  // Only the press has arrived right after PressHotKey returns.
  EXPECT_EQ(recorder.seen, std::vector<QEvent::Type>{QEvent::MouseButtonPress});
  QElapsedTimer clock;
  clock.start();
  // Pumps events for up to 2 s until the release comes, and the release is expected no sooner than
  // 140 ms.
  while (recorder.seen.size() < 2 && clock.elapsed() < 2000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_GE(clock.elapsed(), 140);
  EXPECT_EQ(recorder.seen,
            (std::vector<QEvent::Type>{QEvent::MouseButtonPress, QEvent::MouseButtonRelease}));
}

}  // namespace
}  // namespace folio
