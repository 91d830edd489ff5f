// Showing again a page of 30 pictures that are in the image cache: the
// objects are made, shown and drawn off screen, and nothing is decoded.
// Run with QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "actions/runtime.h"
#include "objects/image_cache.h"
#include "objects/kind_registry.h"
#include "objects/picture.h"
#include "objects/picture_loader.h"
#include "publication/keywords.h"
#include "publication/publication_model.h"
#include "qt_bench_app.h"

namespace folio {
namespace {

// Serves picture files from a map in memory; a name not in it reads as an empty string.
class MemoryPictures : public PictureSource {
 public:
  std::string Read(const std::string& name) override {
    auto it = files.find(name);
    return it == files.end() ? std::string() : it->second;
  }
  std::map<std::string, std::string> files;
};

// A 200 x 150 PNG whose pattern depends on seed, so each of the 30 files has different bytes.
std::string Png(int seed) {
  QImage img(200, 150, QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(x + seed, y * seed, x ^ y));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  return bytes.toStdString();
}

void ShowCachedPageOf30Pictures(benchmark::State& state) {
  EnsureBenchApp();
  Runtime rt;
  // Install returns the runtime it replaces, which is put back at the end.
  Runtime* before = Runtime::Install(&rt);
  MemoryPictures source;
  for (int i = 0; i < 30; ++i) source.files["P" + std::to_string(i) + ".PNG"] = Png(i);
  rt.Provide<PictureSource>(&source);
  // The cache is emptied so the first showing must decode, and its capacity set to the 30 pictures
  // on the page.
  PictureCache().Clear();
  PictureCache().SetCapacity(30);
  std::vector<ObjectDesc> descs;
  for (int i = 0; i < 30; ++i) {
    ObjectDesc d;
    d.type = int(ObjectKind::kPicture);
    d.name = "Pic" + std::to_string(i);
    // Six pictures per row in five rows fill the 1200 x 750 target: i = 7 sits at 200, 150.
    d.x = (i % 6) * 200, d.y = (i / 6) * 150, d.w = 200, d.h = 150;
    ObjectProperty p;
    p.id = KW_FILENAME;
    p.value = p.text = "P" + std::to_string(i) + ".PNG";
    d.properties.push_back(p);
    descs.push_back(d);
  }
  QImage target(1200, 750, QImage::Format_RGB32);
  // Each showing makes every object on a fresh page widget, shows it, draws it into target at its
  // own position, then leaves the page.
  auto show = [&] {
    QWidget page;
    page.resize(1200, 750);
    QPainter painter(&target);
    for (const ObjectDesc& d : descs) {
      TFolioObj* obj = CreateFolioObject(d, &page);
      obj->OnPageShown(false, {});
      painter.save();
      painter.translate(obj->pos());
      obj->PaintTo(painter);
      painter.restore();
      obj->OnPageExit();
    }
  };
  show();  // the first showing decodes every picture
  // Decodes counted after the untimed first showing; the counter below is the count made during
  // the timed showings.
  const int decodes = PictureCache().Decodes();
  for (auto _ : state) show();
  state.counters["decodes_after_first"] = PictureCache().Decodes() - decodes;
  PictureCache().Clear();
  Runtime::Install(before);
}
BENCHMARK(ShowCachedPageOf30Pictures)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace folio

BENCHMARK_MAIN();
