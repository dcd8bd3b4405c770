// The checks of a space-station notice: station, straps, noise gamma,
// orbits and phases, beams, groups and the group's children.
//
// Not built yet: each record of these codes is reported on the console and
// counts as an error of its notice.
#include "batchrt/Console.h"
#include "verify/VerifyRun.h"

namespace verify {
namespace {

void NotVerified(std::string_view code) {
  batchrt::Display({" ** RECORD ", code, " IS NOT VERIFIED: THE NOTICE COUNTS AS IN ERROR"});
}

}  // namespace

Next VerifyRun::CheckStation() {
  NotVerified(Code());
  noticeError_ = true;
  return Next::kRead;
}
void VerifyRun::CheckStrap() { CheckStation(); }
void VerifyRun::CheckNoiseGamma() { CheckStation(); }
void VerifyRun::CheckOrbit() { CheckStation(); }
void VerifyRun::CheckPhase() { CheckStation(); }
Next VerifyRun::CheckBeam() { return CheckStation(); }
Next VerifyRun::CheckGroup() { return CheckStation(); }
void VerifyRun::CheckAssocStation() { CheckStation(); }
void VerifyRun::CheckAssignment() { CheckStation(); }
Next VerifyRun::ReadAheadEmissions() {
  emissState_.Close();
  return CheckStation();
}
void VerifyRun::CheckCoordination() { CheckStation(); }
void VerifyRun::ListUnmatchedPhases() {}
void VerifyRun::ListUnmatchedOrbits() {}
void VerifyRun::ListUnmatchedGroups() {}
void VerifyRun::ListUnmatchedAssignments() {}
void VerifyRun::ListUnmatchedEmissions() {}
void VerifyRun::ListUnmatchedCoordination() {}
void VerifyRun::ListUnmatchedAssocStations() {}
void VerifyRun::ListUnmatchedEarthStations() {}
void VerifyRun::ListGroupChildren() {}
bool VerifyRun::AnyGroupChildOpen() const {
  return assignState_.open || emissState_.open || estnState_.open || coordState_.open ||
         assocState_.open;
}
void VerifyRun::ListSpaceNoticeRows() {}

}  // namespace verify
