// Page changes and transition frames. Run with QT_QPA_PLATFORM=offscreen.
//   PageChange100Objects: exit action, switch, paint and enter action of a
//     change without effect between two pages of 100 objects each (target:
//     well under 16 ms).
//   EffectFrames/<effect>: one whole effect played on a 640 x 480 page area
//     with the pauses taken out; counters give the frames, the time per
//     frame (drawing plus putting it on the screen) and the effect's own
//     average pause per frame, which the frame time must stay well under.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include "actions/command_registry.h"
#include "actions/command_table.h"
#include "actions/interpreter.h"
#include "actions/runtime.h"
#include "qt_bench_app.h"
#include "actions/variables.h"
#include "objects/colors.h"
#include "pages/page_list.h"
#include "pages/transition.h"
#include "pages/transition_player.h"
#include "publication/publication_model.h"

namespace folio {
namespace {

PageDesc PageOf(const std::string& name, int seed) {
  PageDesc p;
  p.name = name;
  p.color = WinRgb(200, 200, 200);
  p.enter_action = "SetVar \"[entered]\" \"" + name + "\"";
  p.exit_action = "SetVar \"[left]\" \"" + name + "\"";
  for (int i = 0; i < 100; ++i) {
    ObjectDesc d;
    d.type = 5;
    d.name = name + "_" + std::to_string(i);
    d.x = (i % 10) * 64;
    d.y = (i / 10) * 48;
    d.w = 60;
    d.h = 44;
    d.line_width = 1;
    d.fill_color = WinRgb((i * 23 + seed) % 256, (i * 57) % 256, (i * 91) % 256);
    p.objects.push_back(d);
  }
  return p;
}

void PageChange100Objects(benchmark::State& state) {
  EnsureBenchApp();
  Runtime rt;
  RuntimeScope installed(rt);
  PublicationModel m;
  PageDesc master;
  master.name = "Master";
  m.pages.push_back(master);
  m.pages.push_back(PageOf("One", 0));
  m.pages.push_back(PageOf("Two", 100));
  TFOPageList list;
  list.resize(640, 480);
  list.Load(m);
  list.SetPageArea(QRect(0, 0, 640, 480));
  list.action_hook = [](const std::string& text, int kind, const std::string& page) {
    RunAction(text, kind == kPageExitSource ? kRunNoPageChange : 0, uint8_t(kind),
              kObjectTypePage, page);
  };
  list.show();
  list.SetStartPage(1);
  list.ShowPage(1);
  QCoreApplication::processEvents();
  int target = 2;
  for (auto _ : state) {
    list.GoToPage(target, true);
    list.repaint();  // the new page with its 100 objects, painted now
    target = 3 - target;
  }
  state.SetLabel(GetVariable("entered"));
}
BENCHMARK(PageChange100Objects)->Unit(benchmark::kMillisecond)->UseRealTime();

void EffectFrames(benchmark::State& state) {
  EnsureBenchApp();
  const int effect = int(state.range(0));
  TransitionEnv env;
  env.sleep = [](int) {};
  QWidget surface;
  surface.resize(640, 480);
  surface.show();
  QImage old_image(640, 480, QImage::Format_RGB32), new_image(640, 480, QImage::Format_RGB32);
  old_image.fill(Qt::darkBlue);
  new_image.fill(Qt::yellow);
  TransitionFrames frames(effect, 5, 1, old_image, new_image);
  int64_t count = 0;
  for (auto _ : state) {
    PlayTransition(env, &surface, surface.rect(), 1, "5", BuiltinEffectName(effect), old_image,
                   new_image);
    count += frames.Count();
  }
  state.SetLabel(BuiltinEffectName(effect));
  state.counters["frames"] = frames.Count();
  // Seconds per frame.
  state.counters["per_frame"] = benchmark::Counter(
      double(count), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["pause_ms"] = frames.Count() > 1
                                   ? double(frames.TotalPauseMs()) / (frames.Count() - 1)
                                   : 0.0;
}
BENCHMARK(EffectFrames)->DenseRange(1, 23)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace folio

BENCHMARK_MAIN();
