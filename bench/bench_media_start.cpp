// Starting a short wave file: from the play command to the moment the sound
// server has taken the first samples (the stream's position moves). Needs a
// running sound server (./test.sh starts one with a null sink); target:
// under 50 ms. Run with QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>

#include "media/media_list.h"
#include "media/qt_media_backend.h"

namespace folio {
namespace {

void EnsureApp() {
  if (QApplication::instance()) return;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

// A 16-bit mono sine of `ms` at 44.1 kHz.
void WriteTone(const std::string& path, int ms) {
  const uint32_t rate = 44100, n = rate * static_cast<uint32_t>(ms) / 1000, bytes = n * 2;
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&f](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&f](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f.write("RIFF", 4), u32(36 + bytes), f.write("WAVEfmt ", 8), u32(16), u16(1), u16(1);
  u32(rate), u32(rate * 2), u16(2), u16(16), f.write("data", 4), u32(bytes);
  for (uint32_t i = 0; i < n; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.06))));
}

void StartShortWave(benchmark::State& state) {
  EnsureApp();
  const std::string path = QDir::tempPath().toStdString() + "/folio-bench-tone.wav";
  WriteTone(path, 300);
  QtMediaBackend backend;
  MediaList list(backend);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    PlayRequest request;
    request.path = path;
    list.Play(request, nullptr);
    double seconds = 0;
    for (;;) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (list.Position("folio-bench-tone.wav") > 0 || seconds > 2) break;
    }
    state.SetIterationTime(seconds);
    list.StopAll();
  }
  std::remove(path.c_str());
}
BENCHMARK(StartShortWave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The parts: opening (loading) alone.
void OpenShortWave(benchmark::State& state) {
  EnsureApp();
  const std::string path = QDir::tempPath().toStdString() + "/folio-bench-tone2.wav";
  WriteTone(path, 300);
  QtMediaBackend backend;
  for (auto _ : state) {
    auto stream = backend.NewStream();
    std::string error;
    stream->Open(path, &error);
  }
  std::remove(path.c_str());
}
BENCHMARK(OpenShortWave)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace folio

BENCHMARK_MAIN();
