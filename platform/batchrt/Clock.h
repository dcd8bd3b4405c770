// The run's clock: the system date and time as a batch program takes them.
//
// Every date and time of a run comes from this one clock, local time.  Tests
// fix it to a moment of their choosing.
#pragma once

#include <optional>
#include <string>

namespace batchrt {

struct DateTime {
  int year = 0;    // four digits
  int month = 0;   // 1-12
  int day = 0;     // 1-31
  int hour = 0;    // 0-23
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

DateTime Now();

// The date as six digits YYMMDD.
std::string AcceptDate();
// The time as eight digits HHMMSS and hundredths.
std::string AcceptTime();

// Fixes the clock at `moment`; nullopt returns it to the system clock.
void SetClockForTesting(std::optional<DateTime> moment);

}  // namespace batchrt
