// The row tables of the verification program: for each entity whose rows
// are loaded before their records arrive, what an entry keeps of the
// bridge's answer, where its row match flag sits (in a part of the data
// area that the bridge hands out as spaces) and the positioning key a later
// request needs.
#pragma once

#include "bridge/RequestRecord.h"
#include "verify/RecordCheck.h"

namespace verify {

namespace request = bridge::request;

inline constexpr RowShape kStrapRows{"SSS", 92, 92, 82};
inline constexpr RowShape kNoiseGammaRows{"SNG", 84, 84, 73};
inline constexpr RowShape kOrbitRows{"SOR", 111, 115, 92, request::kSorContinuation, 113};
inline constexpr RowShape kPhaseRows{"SPH", 22, 24, 19};
inline constexpr RowShape kBeamRows{"SBM", 282, 291, 238, request::kSbmContinuation, 282};
inline constexpr RowShape kGroupRows{"SGR", 816, 825, 772, request::kSgrContinuation, 816};
inline constexpr RowShape kAssocStationRows{"AST", 89, 89, 81};
inline constexpr RowShape kAssignmentRows{"SAS", 127, 127, 112};
inline constexpr RowShape kEmissionRows{"SEM", 158, 158, 138};
// The emission records of one run of "0110" records, after their code.
inline constexpr RowShape kReadAheadRows{"SEM", 158, 158, 138};
inline constexpr RowShape kCoordinationRows{"SCO", 388, 388, 382};
inline constexpr RowShape kEarthStationRows{"EST", 334, 334, 297};

}  // namespace verify
