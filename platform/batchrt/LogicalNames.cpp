/*
 * Maps a logical name to a path by an environment lookup made afresh on every call.
 */
#include "batchrt/LogicalNames.h"

#include <cstdlib>

namespace batchrt {

std::string LogicalPath(std::string_view logical_name) {
  const std::string name(logical_name);
  const char* path = std::getenv(name.c_str());
  if (path == nullptr || *path == '\0') return name;
  return path;
}

}  // namespace batchrt
