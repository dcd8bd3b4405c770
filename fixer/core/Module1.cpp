/*
 * Tells server data-source names from file paths by exact, case-sensitive comparison.
 */
#include "fixer/core/Module1.h"

namespace fixer {

bool IsServerDataSourceName(const std::string& name) {
  return name == kCaptureDataSource || name == kProductionDataSource;
}

}  // namespace fixer
