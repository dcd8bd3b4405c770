// What the earth-station checks keep for a notice: the row tables of the
// earth station's antennas, horizon elevations, the current antenna's groups
// and the current group's assignments, emissions and coordination entries,
// the read-ahead of one run of emission records, and the current antenna's
// and group's record and row, which the lines of their children show.
#pragma once

#include <string>

#include "bridge/RequestRecord.h"
#include "verify/RecordCheck.h"

namespace verify {

inline constexpr RowShape kAntennaRows{"EAN", 217, 226, 186, bridge::request::kEanContinuation, 217};
inline constexpr RowShape kElevationRows{"EEL", 19, 23, 15, bridge::request::kEelContinuation, 19};
inline constexpr RowShape kEarthGroupRows{"EGR", 773, 825, 733, bridge::request::kEgrContinuation, 816};
inline constexpr RowShape kEarthAssignmentRows{"EAS", 124, 127, 110};
inline constexpr RowShape kEarthEmissionRows{"EEM", 153, 158, 134};
// The emission records of one run of "0210" records, after their code.
inline constexpr RowShape kEarthReadAheadRows{"EEM", 153, 158, 134};
inline constexpr RowShape kEarthCoordinationRows{"ECO", 388, 388, 382};

struct EarthState {
  RowTable antennas{kAntennaRows};
  RowTable elevations{kElevationRows};
  RowTable groups{kEarthGroupRows};
  RowTable assignments{kEarthAssignmentRows};
  RowTable emissions{kEarthEmissionRows};
  RowTable readAhead{kEarthReadAheadRows};
  RowTable coordination{kEarthCoordinationRows};
  // The antenna record under check and the row it matched; the group
  // record and its row.  NO MATCH lines of their children show the records,
  // ERROR lines the rows; before the first antenna or group of a notice they
  // are blank records, so that a child record out of place lists blanks.
  std::string antennaInput = std::string(kAntennaRows.kept, ' ');
  std::string antennaWork = antennaInput;
  std::string groupRecord = std::string(kEarthGroupRows.kept, ' ');
  std::string groupWork = groupRecord;

  void Clear() { *this = EarthState(); }
};

}  // namespace verify
