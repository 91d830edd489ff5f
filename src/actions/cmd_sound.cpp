// System sounds through the desktop's sound theme and tones through the
// sound server. Both are optional at build time and fail silently at run
// time (no server, no device): a tone still takes its full duration.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "actions/cmd_internal.h"
#include "actions/cmd_system.h"
#include "common/codepage.h"
#include "common/number_read.h"

#ifdef FOLIO_HAVE_CANBERRA
#include <canberra.h>
#endif
#ifdef FOLIO_HAVE_PULSE
#include <pulse/error.h>
#include <pulse/simple.h>
#endif

namespace folio {
namespace {

const char* ThemeId(SystemSoundKind kind) {
  switch (kind) {
    case SystemSoundKind::kInformation: return "dialog-information";
    case SystemSoundKind::kWarning: return "dialog-warning";
    case SystemSoundKind::kError: return "dialog-error";
    case SystemSoundKind::kQuestion: return "dialog-question";
    case SystemSoundKind::kDefault:
    case SystemSoundKind::kBeep: break;
  }
  return "bell";
}

#ifdef FOLIO_HAVE_CANBERRA
// One context for the process: sounds play asynchronously and need it alive.
ca_context* ThemeContext() {
  static std::once_flag once;
  static ca_context* ctx = nullptr;
  std::call_once(once, [] {
    if (ca_context_create(&ctx) != CA_SUCCESS) ctx = nullptr;
  });
  return ctx;
}
#endif

// Writes a sine of `frequency` Hz lasting `ms` to the sound server; false
// when there is none.
bool ToneToServer(int frequency, int ms) {
#ifdef FOLIO_HAVE_PULSE
  constexpr uint32_t kRate = 48000;
  pa_sample_spec format{};
  format.format = PA_SAMPLE_S16LE;
  format.rate = kRate;
  format.channels = 1;
  int err = 0;
  pa_simple* s = pa_simple_new(nullptr, "folio", PA_STREAM_PLAYBACK, nullptr, "tone", &format,
                               nullptr, nullptr, &err);
  if (!s) return false;
  const size_t n = static_cast<size_t>(kRate) * static_cast<size_t>(ms) / 1000;
  std::vector<int16_t> samples(n);
  const size_t ramp = std::min<size_t>(n / 2, kRate / 200);  // 5 ms fade in and out
  for (size_t i = 0; i < n; ++i) {
    double gain = 1.0;
    if (i < ramp) gain = static_cast<double>(i) / ramp;
    if (n - 1 - i < ramp) gain = static_cast<double>(n - 1 - i) / ramp;
    samples[i] = static_cast<int16_t>(
        12000.0 * gain * std::sin(2.0 * M_PI * frequency * static_cast<double>(i) / kRate));
  }
  bool ok = pa_simple_write(s, samples.data(), samples.size() * sizeof(int16_t), &err) >= 0 &&
            pa_simple_drain(s, &err) >= 0;
  pa_simple_free(s);
  return ok;
#else
  (void)frequency, (void)ms;
  return false;
#endif
}

}  // namespace

void SoundService::PlaySystemSound(SystemSoundKind kind) {
#ifdef FOLIO_HAVE_CANBERRA
  if (ca_context* ctx = ThemeContext())
    ca_context_play(ctx, 0, CA_PROP_EVENT_ID, ThemeId(kind), nullptr);
#else
  (void)kind;
  (void)ThemeId;
#endif
}

void SoundService::PlayTone(int frequency, int ms) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  // The audible range the server's rate can carry; anything else is silence.
  if (ms > 0 && frequency >= 37 && frequency < 24000) ToneToServer(frequency, ms);
  std::this_thread::sleep_until(end);
}

SystemSoundKind SystemSoundOf(std::string_view name) {
  if (SameText(name, "SystemAsterisk")) return SystemSoundKind::kInformation;
  if (SameText(name, "SystemExclamation")) return SystemSoundKind::kWarning;
  if (SameText(name, "SystemStop")) return SystemSoundKind::kError;
  if (SameText(name, "SystemQuestion")) return SystemSoundKind::kQuestion;
  if (SameText(name, "SystemDefault")) return SystemSoundKind::kDefault;
  return SystemSoundKind::kBeep;
}

int ToneFrequency(std::string_view text) {
  int64_t v = WholeOrTruncated(text, 0);
  uint64_t a = v < 0 ? static_cast<uint64_t>(0) - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  return static_cast<int>(a & 0xFFFF);
}

}  // namespace folio
