// The bridge's one way into the library, and the forms its lines show of a
// library return code.
//
// kvQuery is called by name through the run time with the block's address as
// its one argument; the library file is loaded by resolving the entry "KOVA"
// at the open, so the bridge never links the library.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace bridge {

inline constexpr std::string_view kLibraryProgram = "KOVA";
inline constexpr std::string_view kQueryEntry = "kvQuery";

// Loads the library file (the entry's address is not used).
void ResolveLibrary();

// Sets the block's return code to 0 and calls kvQuery with the block.
std::int32_t CallLibrary(std::span<char> blk, std::string_view entry = kQueryEntry);

// The last four digits of the code's absolute value ("0009" for -9).
std::string LastFourDigits(std::int32_t code);
// A sign and ten digits ("-0000000008").
std::string SignedTenDigits(std::int32_t code);
// A sign and nine digits, as a write failure is shown.
std::string SignedNineDigits(std::int32_t code);

}  // namespace bridge
