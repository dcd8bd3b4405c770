// A library file for the call-by-name tests: entries that answer in their
// parameters.  Each takes its areas as the run time passes them, untyped
// addresses, so that the call's type is the entry's own.
#include <cstdint>

#define QXR_ENTRY extern "C" __attribute__((visibility("default")))

QXR_ENTRY std::int32_t qxrtMark(void* area) {
  static_cast<char*>(area)[0] = 'Y';
  return 42;
}

QXR_ENTRY std::int32_t qxrtSwap(void* first, void* second) {
  char* a = static_cast<char*>(first);
  char* b = static_cast<char*>(second);
  const char was = a[0];
  a[0] = b[0];
  b[0] = was;
  return -7;
}
