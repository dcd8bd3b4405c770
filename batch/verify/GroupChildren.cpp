// The children of a space group: associated stations, assignments,
// emissions, coordination rows and associated earth stations, loaded after
// their group has been matched, with their checks and lists.
//
// The checks are not built yet: each record of these codes is reported on
// the console and counts as an error of its notice.
#include "batchrt/Console.h"
#include "verify/VerifyRun.h"

namespace verify {
namespace {

namespace request = bridge::request;

void NotVerified(std::string_view code) {
  batchrt::Display({" ** RECORD ", code, " IS NOT VERIFIED: THE NOTICE COUNTS AS IN ERROR"});
}

}  // namespace

void VerifyRun::LoadGroupChildren() {
  Load(assocStations_, "", request::kAstContinuation);
  Load(assignments_, "", request::kSasContinuation, 'G');
  Load(emissions_, "", request::kSemContinuation);
  Load(coordination_, "", Across(request::kScoContinuation, request::kScoKeyPart));
  Load(earthStations_, "", request::kEstContinuation, 'S');
}

void VerifyRun::CheckAssocStation() {
  NotVerified(Code());
  noticeError_ = true;
}
void VerifyRun::CheckAssignment() { CheckAssocStation(); }
Next VerifyRun::ReadAheadEmissions() {
  CheckAssocStation();
  emissState_.Close();
  return Next::kRead;
}
void VerifyRun::CheckEmissions() {}
void VerifyRun::CheckCoordination() { CheckAssocStation(); }
void VerifyRun::ListUnmatchedAssignments() {}
void VerifyRun::ListUnmatchedEmissions() {}
void VerifyRun::ListUnmatchedCoordination() {}
void VerifyRun::ListUnmatchedAssocStations() {}
void VerifyRun::ListUnmatchedEarthStations() {}

void VerifyRun::ListGroupChildren() {
  ListUnmatchedAssignments();
  assignState_.Close();
  ListUnmatchedEmissions();
  emissState_.Close();
  ListUnmatchedCoordination();
  coordState_.Close();
  ListUnmatchedEarthStations();
  estnState_.Close();
  ListUnmatchedAssocStations();
  assocState_.Close();
}

bool VerifyRun::AnyGroupChildOpen() const {
  return assignState_.open || emissState_.open || estnState_.open || coordState_.open ||
         assocState_.open;
}

}  // namespace verify
