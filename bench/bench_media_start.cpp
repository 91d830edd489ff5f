// Starting a short wave file: from the play command to the moment the sound
// is heard on the default sink's monitor (HearShortWave; a little late by the
// monitor's own buffering) and to the moment the stream's position moves
// (StartShortWave). Needs a running sound server (./test.sh starts one with a
// null sink); target: under 50 ms. Run with QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QThread>

#include "media/media_list.h"
#include "media/qt_media_backend.h"
#include "qt_bench_app.h"

namespace folio {
namespace {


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

// Reads the default sink's monitor on a thread of its own and notes when
// sound is first heard after Arm().
class SinkListener {
 public:
  SinkListener() {
    const pa_sample_spec sample_format{PA_SAMPLE_S16LE, 44100, 1};
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.fragsize = kChunk * 2;
    int error = 0;
    simple_ = pa_simple_new(nullptr, "folio-bench", PA_STREAM_RECORD, "@DEFAULT_MONITOR@",
                            "listen", &sample_format, nullptr, &attr, &error);
    if (simple_) thread_ = std::thread([this] { Listen(); });
  }
  ~SinkListener() {
    quit_ = true;
    if (thread_.joinable()) thread_.join();
    if (simple_) pa_simple_free(simple_);
  }
  // The monitor delivers steadily (its first reads can come late).
  bool Ok() const {
    for (int i = 0; i < 200 && simple_ && chunks_ < 100; ++i) QThread::msleep(10);
    return chunks_ >= 100;
  }
  void Arm() { heard_ = 0; }
  // Nanoseconds of the steady clock when sound came, 0 before.
  int64_t Heard() const { return heard_; }

 private:
  static constexpr size_t kChunk = 88;  // 2 ms of samples
  void Listen() {
    int16_t buffer[kChunk];
    int error = 0;
    while (!quit_ && pa_simple_read(simple_, buffer, sizeof buffer, &error) >= 0) {
      ++chunks_;
      int peak = 0;
      for (int16_t v : buffer) peak = std::max(peak, std::abs(static_cast<int>(v)));
      if (peak > 500 && heard_ == 0)
        heard_ = std::chrono::steady_clock::now().time_since_epoch().count();
    }
  }
  pa_simple* simple_ = nullptr;
  std::thread thread_;
  std::atomic<bool> quit_{false};
  std::atomic<int64_t> heard_{0};
  std::atomic<int> chunks_{0};
};

void HearShortWave(benchmark::State& state) {
  EnsureBenchApp();
  const std::string path = QDir::tempPath().toStdString() + "/folio-bench-tone3.wav";
  WriteTone(path, 300);
  static SinkListener listener;  // one for the process: a second one may hear nothing
  if (!listener.Ok()) {
    state.SkipWithError("no sound server");
    return;
  }
  QtMediaBackend backend;
  MediaList list(backend);
  for (auto _ : state) {
    QThread::msleep(150);  // the last sound has passed the monitor
    listener.Arm();
    const auto start = std::chrono::steady_clock::now();
    PlayRequest request;
    request.path = path;
    list.Play(request, nullptr);
    double seconds = 2;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      if (int64_t heard = listener.Heard()) {
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::duration(heard) -
                                                start.time_since_epoch())
                      .count();
        break;
      }
    }
    state.SetIterationTime(seconds);
    list.StopAll();
  }
  std::remove(path.c_str());
}
BENCHMARK(HearShortWave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void StartShortWave(benchmark::State& state) {
  EnsureBenchApp();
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
  EnsureBenchApp();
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
