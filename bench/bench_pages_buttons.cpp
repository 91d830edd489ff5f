// A page of 200 push buttons with captions and library images, shown again
// after its first visit. Run with QT_QPA_PLATFORM=offscreen.
//   PageChange200Buttons: the change without effect between two such pages,
//     the new page painted at once (target: under 16 ms).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>

#include <QApplication>
#include <QBuffer>
#include <QImage>

#include "actions/runtime.h"
#include "qt_bench_app.h"
#include "objects/colors.h"
#include "objects/picture_loader.h"
#include "pages/page_list.h"
#include "publication/keywords.h"
#include "publication/publication_model.h"

namespace folio {
namespace {

// Four button pictures of three 24 x 24 frames, served from memory.
class Pictures : public PictureSource {
 public:
  Pictures() {
    for (int i = 0; i < 4; ++i) {
      QImage image(72, 24, QImage::Format_RGB32);
      image.fill(QColor(255, 0, 255));
      for (int f = 0; f < 3; ++f)
        for (int y = 4; y < 20; ++y)
          for (int x = 4; x < 20; ++x) image.setPixelColor(f * 24 + x, y, QColor(40 * i, 60 * f, 200));
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      image.save(&buffer, "PNG");
      files_["b" + std::to_string(i) + ".png"] = bytes.toStdString();
    }
  }
  std::string Read(const std::string& name) override {
    auto it = files_.find(name);
    return it == files_.end() ? std::string() : it->second;
  }

 private:
  std::map<std::string, std::string> files_;
};

// Counts the paint events widgets receive, so the figure shows the buttons
// were really painted.
class PaintCounter : public QObject {
 public:
  int64_t paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

void Keyword(ObjectDesc& d, int id, const std::string& text, int32_t integer = 0) {
  ObjectProperty p;
  p.id = id;
  p.value = p.text = text;
  p.integer = integer;
  d.properties.push_back(p);
}

PageDesc ButtonPage(const std::string& name) {
  PageDesc p;
  p.name = name;
  p.color = WinRgb(230, 230, 230);
  for (int i = 0; i < 200; ++i) {
    ObjectDesc d;
    d.type = 3;
    d.name = name + "_" + std::to_string(i);
    d.x = (i % 10) * 64;
    d.y = (i / 10) * 24;
    d.w = 62;
    d.h = 22;
    Keyword(d, KW_TEXT, "Item " + std::to_string(i));
    Keyword(d, KW_IMAGESTYLE, "1", 1);
    Keyword(d, KW_LIBIMAGE, "b" + std::to_string(i % 4) + ".png");
    Keyword(d, KW_ALIGN, "1", 1);
    p.objects.push_back(d);
  }
  return p;
}

void PageChange200Buttons(benchmark::State& state) {
  EnsureBenchApp();
  Runtime rt;
  RuntimeScope installed(rt);
  Pictures pictures;
  rt.Provide<PictureSource>(&pictures);
  PublicationModel m;
  PageDesc master;
  master.name = "Master";
  m.pages.push_back(master);
  m.pages.push_back(ButtonPage("One"));
  m.pages.push_back(ButtonPage("Two"));
  TFOPageList list;
  list.resize(640, 480);
  list.Load(m);
  list.SetPageArea(QRect(0, 0, 640, 480));
  list.show();
  list.SetStartPage(1);
  list.ShowPage(1);
  list.repaint();
  QCoreApplication::processEvents();
  list.GoToPage(2, true);  // the first visits are behind
  list.repaint();
  QCoreApplication::processEvents();
  PaintCounter counter;
  qApp->installEventFilter(&counter);
  int target = 1;
  for (auto _ : state) {
    list.GoToPage(target, true);
    list.repaint();  // every button painted now
    target = 3 - target;
  }
  qApp->removeEventFilter(&counter);
  state.counters["paints_per_change"] =
      benchmark::Counter(double(counter.paints) / double(state.iterations()));
  ClearPictureCache();
}
BENCHMARK(PageChange200Buttons)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace folio

BENCHMARK_MAIN();
