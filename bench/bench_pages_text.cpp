// Texts and articles. Run with QT_QPA_PLATFORM=offscreen.
//   OpenArticle1MB: a page holding an article of a 1 MB RTF file is shown:
//     the file read, laid out and painted once (target: under 150 ms).
//   PageChange20Texts: the change between two pages of 20 formatted text
//     objects with fields and links, the new page painted (target: under
//     16 ms).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>
#include <map>
#include <string>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextDocument>

#include "actions/runtime.h"
#include "objects/colors.h"
#include "objects/picture_loader.h"
#include "pages/page_list.h"
#include "publication/keywords.h"
#include "publication/object_kind.h"
#include "publication/publication_model.h"
#include "richtext/rtf_reader.h"
#include "qt_bench_app.h"

namespace folio {
namespace {


// Files served from memory.
class Files : public PictureSource {
 public:
  // The lookup needs an exact name match; any name not in the map reads as an empty string, so a
  // missing file and an empty file look the same to the caller.
  std::string Read(const std::string& name) override {
    auto it = files.find(name);
    return it == files.end() ? std::string() : it->second;
  }
  std::map<std::string, std::string> files;
};

// About `bytes` of RTF: paragraphs with bold, italic, colour, links and
// accented characters.
std::string BigRtf(size_t bytes) {
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New "
      "Roman;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}\n";
  // Whole paragraphs are appended until the size reaches `bytes`, so the result overshoots by up
  // to one paragraph plus the closing brace; the font alternates f0/f1 and, since `i % 4 * 2` is
  // `(i % 4) * 2`, the size cycles fs20, fs22, fs24, fs26.
  for (int i = 0; rtf.size() < bytes; ++i) {
    rtf += "\\pard\\qj\\sa120\\f" + std::to_string(i % 2) + "\\fs" + std::to_string(20 + i % 4 * 2) +
           " Paragraph " + std::to_string(i) + " holds {\\b bold words}, {\\i italic words}, "
           "{\\cf1 coloured words} and caf\\'e9 text that wraps over several lines of the "
           "article, with a {\\uldb link}{\\v GotoPage \"P" + std::to_string(i) + "\"} inside it "
           "and more ordinary words to fill the line out.\\par\n";
  }
  // Closes the group opened by "{\rtf1" at the start.
  return rtf + "}";
}

void Keyword(ObjectDesc& d, int id, const std::string& text, int32_t integer = 0,
             bool boolean = false) {
  ObjectProperty p;
  p.id = id;
  // The same text goes into both `value` and `text`.
  p.value = p.text = text;
  p.integer = integer;
  p.boolean = boolean;
  d.properties.push_back(p);
}

ObjectDesc Object(ObjectKind kind, const std::string& name, int x, int y, int w, int h) {
  ObjectDesc d;
  d.type = int(kind);
  d.name = name;
  d.x = x, d.y = y, d.w = w, d.h = h;
  d.fill_color = WinRgb(255, 255, 240);
  return d;
}

// Members are built in declaration order, so `app_first` creates the QApplication before `rt`,
// `files`, `model` and `list` exist.
struct Player {
  Player() {
    // The scope is made in the body, once `rt` is fully constructed; being declared after `rt`, it
    // is also destroyed before `rt`.
    installed.emplace(rt);
    // Registers the in-memory map as the runtime's PictureSource.
    rt.Provide<PictureSource>(&files);
    PageDesc master;
    master.name = "Master";
    // Master is index 0, so pages pushed afterwards become 1, 2 and so on.
    model.pages.push_back(master);
  }
  // Call only after every page has been pushed: `Load` reads the model as it stands then.
  void Show() {
    list.resize(640, 480);
    list.Load(model);
    list.SetPageArea(QRect(0, 0, 640, 480));
    list.show();
    list.SetStartPage(1);
  }
  struct AppFirst {
    AppFirst() { EnsureBenchApp(); }
  } app_first;
  Runtime rt;
  std::optional<RuntimeScope> installed;
  Files files;
  PublicationModel model;
  TFOPageList list;
};

void OpenArticle1MB(benchmark::State& state) {
  Player p;
  // 1 << 20 is 1,048,576 bytes.
  p.files.files["big.rtf"] = BigRtf(1 << 20);
  PageDesc empty;
  empty.name = "Empty";
  PageDesc article;
  article.name = "Article";
  ObjectDesc d = Object(ObjectKind::kArticle, "A", 10, 10, 600, 440);
  Keyword(d, KW_FILENAME, "big.rtf");
  article.objects.push_back(d);
  p.model.pages.push_back(empty);
  p.model.pages.push_back(article);
  p.Show();
  p.list.ShowPage(1);
  QCoreApplication::processEvents();
  // Only the change to the article and its paint are timed; the return to the empty page and its
  // event processing are paused, so each timed iteration starts on page 1 and opens the article
  // again.
  for (auto _ : state) {
    p.list.GoToPage(2, true);
    p.list.repaint();
    state.PauseTiming();
    p.list.GoToPage(1, true);
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  // The real size, slightly above 1 MB because BigRtf stops only after passing the target.
  state.counters["rtf_bytes"] = double(p.files.files["big.rtf"].size());
}
BENCHMARK(OpenArticle1MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reader alone, and the reader with the layout, for the same file.
void ReadRtf1MB(benchmark::State& state) {
  EnsureBenchApp();
  // Generated once, outside the loop, so only reading (and layout) is timed.
  const std::string rtf = BigRtf(1 << 20);
  for (auto _ : state) {
    QTextDocument doc;
    ReadRtf(rtf, &doc);
    // Arg 0 times reading alone; Arg 1 also sets a 580 px text width and asks for the document
    // size, which makes the layout run.
    if (state.range(0)) {
      doc.setTextWidth(580);
      benchmark::DoNotOptimize(doc.documentLayout()->documentSize());
    }
  }
}
BENCHMARK(ReadRtf1MB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

PageDesc TextPage(const std::string& name) {
  PageDesc page;
  page.name = name;
  // Four columns 160 px apart by five rows 96 px apart: object 19 sits at (480, 384).
  for (int i = 0; i < 20; ++i) {
    ObjectDesc d = Object(ObjectKind::kText, name + std::to_string(i), (i % 4) * 160,
                          (i / 4) * 96, 150, 90);
    Keyword(d, KW_TEXT,
            "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red200\\green0\\blue0;}\\f0\\fs20 "
            "{\\b Item " + std::to_string(i) + "} scores [Score] points with {\\i style} and "
            "{\\cf1 colour}.\\par\\qc {\\uldb Next}{\\v GotoPage \"Two\"}\\par}");
    page.objects.push_back(d);
  }
  return page;
}

void PageChange20Texts(benchmark::State& state) {
  Player p;
  p.model.pages.push_back(TextPage("One"));
  p.model.pages.push_back(TextPage("Two"));
  p.Show();
  // Both pages are shown and painted once before timing, so their first-time setup stays outside
  // the measured loop.
  p.list.ShowPage(1);
  p.list.repaint();
  QCoreApplication::processEvents();
  p.list.GoToPage(2, true);
  p.list.repaint();
  QCoreApplication::processEvents();
  // Page 2 is showing now; `3 - target` then alternates 1, 2, 1, ...
  int target = 1;
  for (auto _ : state) {
    p.list.GoToPage(target, true);
    p.list.repaint();
    target = 3 - target;
  }
}
BENCHMARK(PageChange20Texts)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace folio

BENCHMARK_MAIN();
