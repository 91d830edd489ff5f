// A polygon of a million points: made from its POINTS= text and drawn off
// screen (target: under a second). Run with QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "objects/kind_registry.h"
#include "qt_bench_app.h"
#include "objects/polygon.h"
#include "publication/keywords.h"
#include "publication/publication_model.h"

namespace folio {
namespace {

void MillionPointPolygon(benchmark::State& state) {
  EnsureBenchApp();
  // A star-like outline around a 600 x 600 box.
  constexpr int kPoints = 1000000;
  std::string text = std::to_string(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    const double a = 2 * M_PI * i / kPoints;
    const double r = 200 + 100 * std::sin(a * 50);
    text += "," + std::to_string(int(300 + r * std::cos(a))) + "," +
            std::to_string(int(300 + r * std::sin(a)));
  }
  ObjectDesc d;
  d.type = 23;
  d.name = "Star";
  d.w = d.h = 600;
  d.fill_color = 0x00FF00;
  d.line_width = int(state.range(0));
  ObjectProperty p;
  p.id = KW_POINTS;
  p.value = p.text = text;
  d.properties.push_back(p);
  QWidget page;
  page.resize(640, 640);
  QImage image(640, 640, QImage::Format_RGB32);
  for (auto _ : state) {
    auto* poly = CreateFolioObject(d, &page);
    QPainter painter(&image);
    poly->PaintTo(painter);
    painter.end();
    delete poly;
  }
}
BENCHMARK(MillionPointPolygon)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace folio

BENCHMARK_MAIN();
