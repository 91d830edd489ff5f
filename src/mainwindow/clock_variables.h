// The clock variables the update timer broadcasts each second: the time
// ones at every tick, and the date ones too once the clock has passed
// midnight since the previous tick.
#pragma once

#include <vector>

namespace folio {

class ClockVariables {
 public:
  // The bracketed names to broadcast at a tick, in order, for the time of
  // day `seconds` (since midnight).
  std::vector<const char*> Tick(int seconds);

 private:
  int last_seconds_ = -1;  // no tick yet
};

}  // namespace folio
