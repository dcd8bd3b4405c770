/*
 * Throws component errors as values::ComError, with the enum value as the HRESULT.
 */
#include "kovacls/Errors.h"

namespace kovacls {

void Raise(Error error, std::string_view source, std::string description) {
  throw values::ComError(static_cast<values::HResult>(error), std::string(source), std::move(description));
}

}  // namespace kovacls
