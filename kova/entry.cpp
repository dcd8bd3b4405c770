// The shared library's load hook.  Unloading needs no hook of its own: the
// library's global objects are destroyed then, and the log's destructor
// writes its end banner (or box) and closes its file.
#include "Library.h"

namespace {

__attribute__((constructor)) void OnLoad() {
  try {
    KovaAttach();
  } catch (...) {
    // Loading goes on whatever the configuration holds.
  }
}

}  // namespace
