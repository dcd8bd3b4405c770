// Logical file names.
//
// A program names its files by logical name (OFLDRECS, VERLIST).  The path of
// a logical name is the value of the environment variable named exactly like
// it; when that variable is not set, or set to nothing, the name itself is the
// path (relative to the current directory).
#pragma once

#include <string>
#include <string_view>

namespace batchrt {

std::string LogicalPath(std::string_view logical_name);

}  // namespace batchrt
