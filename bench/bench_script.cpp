// Reading speed of the publication script reader: a generated script of about
// 20 MB, read keyword by keyword from memory.
#include <benchmark/benchmark.h>

#include <string>

#include "common/byte_stream.h"
#include "publication/script_reader.h"

namespace {

// A realistic mix: settings, pages, and objects whose property lines are
// mostly short numbers, with captions, hints and multi-line actions between.
const std::string& Script() {
  // Built once on the first call; every later call and every iteration reads the same text.
  static const std::string text = [] {
    std::string s;
    // 21 MB leaves room for the last page, which can carry the text past 20 MB.
    s.reserve(21u << 20);
    // Keywords end with CRLF, while within one value the lines of an action are joined by the byte
    // 0xB6.
    s += "TITLE=Benchmark publication\r\nSCREENWIDTH=800\r\nSCREENHEIGHT=600\r\n"
         "ALLOWESC=Yes\r\nSHOWERRORS=Yes\r\nL_OK=OK\r\nL_CANCEL=Cancel\r\n"
         "STARTUPACTION=SetVar([Count], 0)\xB6If([Count] = 0)\xB6  GotoPage(\"Intro\")\xB6"
         "EndIf\r\n";
    const std::string action =
        "SetVar([Total], [Total] + [Price] * [Quantity])\xB6"
        "If([Total] > 1000)\xB6  MessageBox(\"Total\", \"Over budget: [Total]\", \"OK\")\xB6"
        "EndIf\xB6Loop([i], 1, 10)\xB6  SetVar([Line[i]], StrUpper([Name[i]]))\xB6"
        "  FileWrite(\"embedded:\\\\\\data.txt\", [Line[i]], \"Append\")\xB6" "EndLoop\xB6"
        "PlaySoundFile(\"click.wav\", \"Async\")\xB6GotoPage(\"Summary\")";
    // The size is checked only between pages, so a whole page of 40 objects is always written.
    for (int page = 0; s.size() < (20u << 20); ++page) {
      s += "NEWPAGE=Page " + std::to_string(page) + "\r\nPAGECOLOR=16777215\r\n"
           "PGENTERACTION=" + action + "\r\n";
      for (int obj = 0; obj < 40; ++obj) {
        const std::string n = std::to_string(obj);
        // Object types cycle through 2 to 24.
        s += "OBJECTTYPE=" + std::to_string(2 + obj % 23) + "\r\n";
        s += "NAME=Object" + std::to_string(page) + "_" + n + "\r\n";
        s += "X=" + std::to_string(obj * 13 % 800) + "\r\nY=" +
             std::to_string(obj * 29 % 600) + "\r\nW=120\r\nH=32\r\n";
        s += "FILLCOLOR=$00FF8040\r\nFONT=Arial\r\n";
        s += "TEXT=Caption of object " + n +
             "\xB6with a second line of text that explains what it does\r\n";
        s += "HINT=Click here to continue to the next part of the publication\r\n";
        s += "OBJACTION=" + action + "\r\n";
        // Every second object has an enter action and every fifth a VARNAME, so objects differ in
        // how many keyword lines they have.
        if (obj % 2 == 0) s += "OBJENTERACTION=" + action + "\r\n";
        if (obj % 5 == 0) s += "VARNAME=Var" + n + "\r\n";
      }
    }
    return s;
  }();
  return text;
}

void BM_ReadScriptKeywords(benchmark::State& state) {
  const std::string& text = Script();
  int64_t lines = 0;
  for (auto _ : state) {
    // A fresh stream and reader each iteration, since reading consumes the stream.
    folio::MemoryByteStream s(text);
    folio::ScriptReader reader(s, text.size());
    folio::ScriptKeyword kw;
    int64_t n = 0;
    while (reader.ReadKeyword(&kw)) {
      benchmark::DoNotOptimize(kw.id);
      ++n;
    }
    // Every iteration reads the same text, so the last count stands for all of them.
    lines = n;
  }
  // Gives throughput as the whole script's size times the iterations run.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
  state.counters["lines"] = static_cast<double>(lines);
  // Script size in units of 1,048,576 bytes.
  state.counters["MB"] = static_cast<double>(text.size()) / (1 << 20);
}
BENCHMARK(BM_ReadScriptKeywords)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
