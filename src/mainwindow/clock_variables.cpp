/*
 * Remembers the previous tick's seconds since midnight; when the seconds drop, as from 86399 to 2,
 * the date names follow the time names. The first tick never adds them.
 */
#include "mainwindow/clock_variables.h"

namespace folio {

std::vector<const char*> ClockVariables::Tick(int seconds) {
  std::vector<const char*> names = {"[TIME]", "[TIME24]", "[HOUR]", "[MINUTE]", "[SECOND]"};
  if (last_seconds_ >= 0 && seconds < last_seconds_)
    names.insert(names.end(), {"[DATESHORT]", "[DATELONG]", "[MONTH]", "[MONTHNUM]", "[DAY]",
                               "[DAYNUM]", "[YEAR]"});
  last_seconds_ = seconds;
  return names;
}

}  // namespace folio
