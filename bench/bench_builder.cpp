// Building the publication model: generated scripts of N pages with 100
// objects each (a tenth of them in groups), built from memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <string>

#include "common/byte_stream.h"
#include "publication/builder.h"

namespace {

// Builds the script as one string in memory; only the page count varies, so the script grows in
// proportion to it.
std::string MakeScript(int pages) {
  std::string s =
      "TITLE=Benchmark\r\nSCREENWIDTH=800\r\nSCREENHEIGHT=600\r\n"
      "STARTUPACTION=SetVar [Count] 0\xB6GotoPage Intro\r\nMASTERPAGE\r\nOBJECTTYPE=5\r\n"
      "NAME=Frame\r\nW=800\r\nH=600\r\n";
  for (int p = 1; p <= pages; ++p) {
    s += "NEWPAGE=Page " + std::to_string(p) + "\r\nPAGECOLOR=16777215\r\n"
         "PGENTERACTION=SetVar [Page] " + std::to_string(p) + "\xB6If [Page] > 3\xB6" "EndIf\r\n";
    for (int o = 0; o < 100; ++o) {
      // Cycles types 2 to 24 over the 100 objects; 20 and 21 are written as 3, so those two types
      // appear only in the group lines below (o = 18 gives 20, written as 3).
      const int type = 2 + o % 23;
      s += "OBJECTTYPE=" + std::to_string(type == 20 || type == 21 ? 3 : type) + "\r\n";
      s += "NAME=O" + std::to_string(p) + "_" + std::to_string(o) + "\r\n";
      // Positions wrap inside the 800 x 600 screen: o = 99 gives X = 693 and Y = 1287 % 500 = 287.
      s += "X=" + std::to_string(o * 7 % 700) + "\r\nY=" + std::to_string(o * 13 % 500) +
           "\r\nW=90\r\nH=24\r\nLINECOLOR=0\r\nFILLCOLOR=$00FF8040\r\nFONT=Arial\r\nFONTSIZE=10\r\n"
           "TEXT=Caption " + std::to_string(o) + "\xB6second line\r\n"
           "OBJACTION=GotoPage Page " + std::to_string(p % pages + 1) + "\r\n"
           "HINT=Hint text\r\nVARNAME=v" + std::to_string(o) + "\r\n";
      // Adds a group after objects 9, 19, ..., 99, which makes ten groups per page, each holding
      // one type 6 and one type 7 object.
      if (o % 10 == 9) {
        s += "OBJECTTYPE=20\r\nNAME=G" + std::to_string(p) + "_" + std::to_string(o) +
             "\r\nGROUPBEGIN\r\nOBJECTTYPE=6\r\nX=5\r\nOBJECTTYPE=7\r\nX1=0\r\nY1=0\r\nX2=5\r\n"
             "Y2=5\r\nGROUPEND\r\n";
      }
    }
  }
  return s;
}

void BM_BuildPublication(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  // The script is made once, outside the timed loop, so only the build is measured.
  const std::string script = MakeScript(pages);
  for (auto _ : state) {
    // A new stream and model on each iteration, so every build starts from the first byte with an
    // empty model.
    folio::MemoryByteStream stream(script);
    folio::PublicationModel model;
    std::string error;
    if (!folio::BuildPublication(stream, script.size(), {}, &model, &error))
      state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(model.pages.data());
  }
  // Iterations times script size lets the report show throughput in bytes per second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(script.size()));
  state.counters["pages"] = pages;
  state.counters["script_mb"] = static_cast<double>(script.size()) / (1 << 20);
  // Peak resident memory of the process so far (script, model, benchmark).
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes.
  state.counters["max_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024;
}
BENCHMARK(BM_BuildPublication)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
