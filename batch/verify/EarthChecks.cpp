// The checks of an earth-station notice and of the associated earth
// stations of a space-station notice.
//
// Not built yet: each record of these codes is reported on the console and
// counts as an error of its notice, so that a notice holding one is never
// listed as without errors.
#include "batchrt/Console.h"
#include "verify/VerifyRun.h"

namespace verify {
namespace {

void NotVerified(std::string_view code) {
  batchrt::Display({" ** RECORD ", code, " IS NOT VERIFIED: THE NOTICE COUNTS AS IN ERROR"});
}

}  // namespace

Next VerifyRun::DispatchEarthStation() {
  NotVerified(Code());
  noticeError_ = true;
  return Next::kRead;
}

Next VerifyRun::DispatchAntenna() { return DispatchEarthStation(); }
void VerifyRun::DispatchElevation() { DispatchEarthStation(); }
Next VerifyRun::DispatchEarthGroup() { return DispatchEarthStation(); }
void VerifyRun::DispatchEarthAssignment() { DispatchEarthStation(); }
Next VerifyRun::DispatchEarthEmission() { return DispatchEarthStation(); }
void VerifyRun::DispatchEarthCoordination() { DispatchEarthStation(); }
void VerifyRun::ListEarthNoticeChildren() {}
void VerifyRun::ListEarthNoticeRows() {}
void VerifyRun::ClearEarthTables() {}

}  // namespace verify
