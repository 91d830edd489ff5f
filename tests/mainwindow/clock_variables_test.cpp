#include "mainwindow/clock_variables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace folio {
namespace {

std::vector<std::string> Names(const std::vector<const char*>& names) {
  return {names.begin(), names.end()};
}

TEST(ClockVariables, TimeEveryTickDateAfterMidnight) {
  const std::vector<std::string> time = {"[TIME]", "[TIME24]", "[HOUR]", "[MINUTE]", "[SECOND]"};
  std::vector<std::string> time_and_date = time;
  time_and_date.insert(time_and_date.end(), {"[DATESHORT]", "[DATELONG]", "[MONTH]",
                                             "[MONTHNUM]", "[DAY]", "[DAYNUM]", "[YEAR]"});
  ClockVariables clock;
  struct Step {
    int seconds;
    bool date;
  } steps[] = {
      {86398, false},  // the first tick has nothing to compare with
      {86399, false}, {86399, false},  // the same second again
      {0, true},                       // past midnight
      {1, false},     {5, false},
      {3, true},  // the clock set back
  };
  for (const Step& s : steps)
    EXPECT_EQ(Names(clock.Tick(s.seconds)), s.date ? time_and_date : time) << s.seconds;
}

}  // namespace
}  // namespace folio
