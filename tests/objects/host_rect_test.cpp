// A rectangle hosting a plug-in's window: detached with code 1 when the page
// is left, attached again with code 2 when it is shown, code 3 once at
// close, and the tab-stop query.
#include "objects/host_rect.h"

#include <gtest/gtest.h>

#include "objects/kind_registry.h"
#include "qt_app.h"
#include "test_page.h"

namespace folio {
namespace {

TEST(HostRect, WindowsLiveThroughPageChanges) {
  testing::EnsureApp();
  testing::FakeStage stage;
  testing::TestPage bg;
  bg.SetStage(&stage);
  bg.resize(200, 200);
  ObjectDesc d;
  d.type = 5;
  d.name = "Host";
  d.w = d.h = 100;
  auto* rect = qobject_cast<TFolioRect*>(CreateFolioObject(d, &bg));
  ASSERT_NE(rect, nullptr);
  QPointer<QWidget> plugin = new QWidget(rect);
  using Codes = std::vector<std::pair<QWidget*, int>>;

  rect->OnPageExit();
  EXPECT_EQ(stage.host_codes, (Codes{{plugin, kHostPageHidden}}));
  ASSERT_TRUE(plugin);  // kept alive, detached
  EXPECT_EQ(plugin->parentWidget(), nullptr);
  EXPECT_TRUE(rect->Detached());
  stage.host_codes.clear();
  rect->OnPageShown(false, {});
  EXPECT_EQ(plugin->parentWidget(), rect);
  EXPECT_EQ(stage.host_codes, (Codes{{plugin, kHostPageShown}, {plugin, kHostTabQuery}}));
  EXPECT_EQ(rect->focusPolicy(), Qt::TabFocus);
  EXPECT_EQ(rect->FocusWidget(), plugin);
  stage.tab_answer = 1;  // the window refuses to be a tab stop
  rect->UpdateTabStop();
  EXPECT_EQ(rect->focusPolicy(), Qt::NoFocus);
  stage.host_codes.clear();
  rect->SetEnabledState(false);
  rect->OnClosing();
  EXPECT_EQ(stage.host_codes, (Codes{{plugin, kHostDisabled}, {plugin, kHostClosing}}));
}

}  // namespace
}  // namespace folio
