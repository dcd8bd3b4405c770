// QXRPCNVX: the offload converter, the one program of its executable.
#pragma once

#include <cstdint>

#include "batchrt/Programs.h"

namespace converter {

inline constexpr const char* kInputName = "OFLDRECS";
inline constexpr const char* kOutputName = "OFLDRECX";

// Reads the notice record file OFLDRECS to its end and writes one converted
// record to the line-sequential file OFLDRECX for every record whose code has
// a layout; a record of any other code is reported on the console and left
// out.  Ends with the totals of the records written per code.  No parameters;
// the stop value is 0.
std::int32_t QXRPCNVX(batchrt::Parameters parameters);

}  // namespace converter
