/*
 * Takes the date and time from a fixed moment when one is set, else from the system clock in local
 * time, and formats them as digit text. Both text functions call Now once, so their parts belong
 * to one moment.
 */
#include "batchrt/Clock.h"

#include <ctime>
#include <initializer_list>
#include <sys/time.h>

namespace batchrt {
namespace {

std::optional<DateTime>& Fixed() {
  static std::optional<DateTime> fixed;
  return fixed;
}

// Each value as two digits, one pair after the other.
std::string DigitPairs(std::initializer_list<int> values) {
  std::string text;
  for (int value : values) {
    // Only the last two digits survive, which shortens the year: 2024 gives 2 and then 4, "24".
    text.push_back(static_cast<char>('0' + value / 10 % 10));
    text.push_back(static_cast<char>('0' + value % 10));
  }
  return text;
}

}  // namespace

DateTime Now() {
  if (Fixed()) return *Fixed();
  timeval now{};
  gettimeofday(&now, nullptr);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  DateTime moment;
  moment.year = local.tm_year + 1900;
  moment.month = local.tm_mon + 1;
  moment.day = local.tm_mday;
  moment.hour = local.tm_hour;
  moment.minute = local.tm_min;
  moment.second = local.tm_sec;
  // Microseconds are cut, not rounded, so 987654 gives 98 and the result stays within 0 to 99.
  moment.hundredths = static_cast<int>(now.tv_usec / 10000);
  return moment;
}

std::string AcceptDate() {
  const DateTime moment = Now();
  return DigitPairs({moment.year, moment.month, moment.day});
}

std::string AcceptTime() {
  const DateTime moment = Now();
  return DigitPairs(
      {moment.hour, moment.minute, moment.second, moment.hundredths});
}

void SetClockForTesting(std::optional<DateTime> moment) { Fixed() = moment; }

}  // namespace batchrt
