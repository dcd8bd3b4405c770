// The offload executable's programs: the driver QXRPCOFL (its main program)
// and the extractor QXRPCOFX, which the driver calls by name.
#pragma once

#include <cstdint>

#include "batchrt/Programs.h"

namespace offload {

// Removes the OFLDFLAG of an earlier run, reads OFLPARAM, opens the bridge
// connection with a retrieval of the first notice, calls QXRPCOFX with the
// parameter block, closes the connection and, when no retrieval failed,
// writes OFLDFLAG.  No parameters; the stop value is the close request's
// result, or 3 when retrievals failed (their number is the last console
// line).  A parameter file without its name line, a data source that cannot
// be opened or a first notice that the opening request does not find ends
// the run with a non-zero stop value, without the extractor and without
// OFLDFLAG.
std::int32_t QXRPCOFL(batchrt::Parameters parameters);

// (QX-OFL-PARAMETERS): writes every listed notice to OFLDRECS, row by row
// through the bridge, and shows the totals.  Result: the number of
// retrievals that failed with anything but "no (more) rows".
std::int32_t QXRPCOFX(batchrt::Parameters parameters);

}  // namespace offload
