// A library file for the call-by-name tests: entries that answer in their
// parameters.
#include <cstdint>

#define QXR_ENTRY extern "C" __attribute__((visibility("default")))

QXR_ENTRY std::int32_t qxrtMark(char* area) {
  area[0] = 'Y';
  return 42;
}

QXR_ENTRY std::int32_t qxrtSwap(char* a, char* b) {
  const char first = a[0];
  a[0] = b[0];
  b[0] = first;
  return -7;
}
