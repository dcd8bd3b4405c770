#include "bridge/Library.h"

#include <cstdio>
#include <cstdlib>

#include "batchrt/Programs.h"
#include "bridge/ExchangeBlock.h"
#include "bridge/Modules.h"

namespace bridge {
namespace {

std::string SignedDigits(std::int32_t code, int digits) {
  const long long value = code;  // the most negative code has no 32-bit magnitude
  const unsigned long long magnitude = static_cast<unsigned long long>(std::llabs(value));
  char text[24];
  std::snprintf(text, sizeof text, "%c%0*llu", value < 0 ? '-' : '+', digits, magnitude);
  std::string shown(text);
  // Keep the sign and the last `digits` digits, as a move into the field does.
  return shown.substr(0, 1) + shown.substr(shown.size() - static_cast<std::size_t>(digits));
}

}  // namespace

void ResolveLibrary() { batchrt::Resolve(kLibraryProgram); }

std::int32_t CallLibrary(std::span<char> blk, std::string_view entry) {
  SetBlockReturnCode(blk, 0);
  // The library may write anywhere in the data part; a retrieval that knows
  // its answer says how far afterwards.
  AnyAnswer(blk);
  return batchrt::Call(entry, {blk});
}

std::string LastFourDigits(std::int32_t code) { return SignedDigits(code, 4).substr(1); }
std::string SignedTenDigits(std::int32_t code) { return SignedDigits(code, 10); }
std::string SignedNineDigits(std::int32_t code) { return SignedDigits(code, 9); }

}  // namespace bridge
