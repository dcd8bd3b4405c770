#include "bridge/Library.h"

#include <cstdlib>

#include "batchrt/Programs.h"
#include "bridge/ExchangeBlock.h"
#include "bridge/Modules.h"

namespace bridge {
namespace {

// The sign, then the last `digits` digits of the magnitude, as a move into
// the field keeps them; written by hand, since every library call shows its
// code this way.
std::string SignedDigits(std::int32_t code, int digits) {
  const long long value = code;  // the most negative code has no 32-bit magnitude
  unsigned long long magnitude = static_cast<unsigned long long>(std::llabs(value));
  std::string shown(static_cast<std::size_t>(digits) + 1, '0');
  shown[0] = value < 0 ? '-' : '+';
  for (std::size_t i = shown.size() - 1; i > 0 && magnitude != 0; --i, magnitude /= 10)
    shown[i] = static_cast<char>('0' + magnitude % 10);
  return shown;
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
