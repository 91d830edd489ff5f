/*
 * Default waiting of the base host: both waits poll a steady clock until a deadline set from ms
 * and check stop before each sleep. Wait handles messages between sleeps of at most 10 ms unless
 * suspended. BusyWait only sleeps, in 1 ms steps.
 */
#include "actions/host.h"

#include <chrono>
#include <thread>

namespace folio {

namespace {

void SleepUntil(int ms, const std::function<bool()>& stop, int step_ms) {
  using Clock = std::chrono::steady_clock;
  auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) {
    if (stop && stop()) return;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    // Sleeping at most step_ms bounds how long stop goes unchecked. Taking the smaller value with
    // the time left keeps the last sleep from passing the deadline.
    std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(step_ms)));
  }
}
}  // namespace

void ActionHost::Wait(int ms, bool suspended, const std::function<bool()>& stop) {
  // Without an event loop of its own the base host handles messages between
  // short sleeps (when not suspended).
  using Clock = std::chrono::steady_clock;
  auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) {
    if (stop && stop()) return;
    if (!suspended) ProcessMessages();
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(10)));
  }
}

void ActionHost::BusyWait(int ms, const std::function<bool()>& stop) { SleepUntil(ms, stop, 1); }

}  // namespace folio
