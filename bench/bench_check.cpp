// Speed of folio-pack check: a generated publication of about 20 MB with
// 300,000 action lines, packed into a temporary package, built and checked.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "check.h"
#include "common/byte_stream.h"
#include "package/package.h"
#include "publication/builder.h"

namespace {

constexpr int kActionLines = 300000;

// Pages of 40 objects; each object has its properties, a caption and a hint,
// and a click action of ten lines in the real grammar (blocks, variables,
// computed names, a file, an object and a page named).
std::string Script() {
  std::string s;
  s.reserve(21u << 20);
  s += "TITLE=Benchmark publication\r\nSCREENWIDTH=800\r\nSCREENHEIGHT=600\r\n"
       "SUBROUTINEACTION=:Done\xB6Return\r\n";
  int lines = 0;
  for (int page = 1; lines < kActionLines; ++page) {
    s += "NEWPAGE=Page " + std::to_string(page) + "\r\nPAGECOLOR=16777215\r\n";
    for (int obj = 0; obj < 40 && lines < kActionLines; ++obj, lines += 10) {
      const std::string name = "Object" + std::to_string(page) + "_" + std::to_string(obj);
      s += "OBJECTTYPE=3\r\nNAME=" + name + "\r\n";
      s += "X=" + std::to_string(obj * 13 % 800) + "\r\nY=" + std::to_string(obj * 29 % 600) +
           "\r\nW=120\r\nH=32\r\nFILLCOLOR=$00FF8040\r\nFONT=Arial\r\nFONTSIZE=10\r\nFONTSTYLE=1\r\n";
      s += "TEXT=Caption of object " + name +
           "\xB6with a second line of text that explains what it does"
           "\xB6" "and a third line, longer still, that the author wrote to tell the reader "
           "what happens when the button is pressed and where the next part begins\r\n";
      s += "HINT=Click here to continue to the next part of the publication\r\n";
      s += "OBJACTION=SetVar \"[Total]\" \"[Total]+[Price]*[Quantity]\"\xB6"
           "If \"[Total]\" \">\" \"1000\"\xB6"
           "  MessageBox \"Total\" \"Over budget: [Total]\" \"OK\" \"[Answer]\"\xB6"
           "ENDIF\xB6Loop \"1\" \"10\" \"[i]\"\xB6  SetVar \"[Line[i]]\" \"[Name[i]]\"\xB6"
           "ENDLOOP\xB6PlaySoundFile \"click.wav\" \"Async\"\xB6"
           "HideObject \"" + name + "\" \"0\" \"0\"\xB6GoSub \"Done\"\r\n";
    }
  }
  s += "STARTUPACTION=SetVar \"[Price]\" \"1\"\xB6SetVar \"[Quantity]\" \"1\"\xB6"
       "SetVar \"[Name1]\" \"a\"\r\n";
  return s;
}

class PackedPublication {
 public:
  PackedPublication() {
    char path[] = "/tmp/bench_check-XXXXXX";
    fd_ = mkstemp(path);
    path_ = path;
    script_ = Script();
    folio::PackageWriter w(fd_, 0);
    std::string error;
    w.AddEntry(std::string(folio::kScriptEntryName), folio::kEntryOrdinary, script_, &error);
    w.AddEntry("embedded:\\\\\\click.wav", folio::kEntryOrdinary, "RIFF", &error);
    w.Finish(folio::PackageSettings{}, &error);
    package_.Open(path_);
  }
  ~PackedPublication() {
    close(fd_);
    unlink(path_.c_str());
  }
  folio::Package& package() { return package_; }
  size_t size() const { return script_.size(); }

 private:
  int fd_ = -1;
  std::string path_;
  std::string script_;
  folio::Package package_;
};

PackedPublication& Publication() {
  static PackedPublication p;
  return p;
}

// The checks alone, on the built publication.
void BM_CheckActions(benchmark::State& state) {
  PackedPublication& p = Publication();
  folio::PublicationModel model;
  std::string error;
  folio::LoadPublicationScript(p.package(), {}, &model, &error);
  size_t findings = 0;
  for (auto _ : state) findings = folio::CheckPublication({&model, &p.package()}).size();
  state.counters["findings"] = static_cast<double>(findings);
  state.counters["action_lines"] = kActionLines;
  state.counters["MB"] = static_cast<double>(p.size()) / (1 << 20);
}
BENCHMARK(BM_CheckActions)->Unit(benchmark::kMillisecond);

// What folio-pack check does after opening the package: build, then check.
void BM_BuildAndCheck(benchmark::State& state) {
  PackedPublication& p = Publication();
  for (auto _ : state) {
    folio::PublicationModel model;
    std::string error;
    folio::LoadPublicationScript(p.package(), {}, &model, &error);
    benchmark::DoNotOptimize(folio::CheckPublication({&model, &p.package()}).size());
  }
}
BENCHMARK(BM_BuildAndCheck)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
