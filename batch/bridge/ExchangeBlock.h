// The exchange block as the bridge owns it, and the row blocks inside it.
//
// The front door keeps one block of 56,717 characters for the whole run: the
// library's 57-character header and a data part of 56,660 characters, of which
// the library uses the first 40,060.  Header fields (positions from 0) are
// stated below as data; text is padded with spaces, the notice id, connection
// id and row count are display digits, and the return code is a 32-bit
// integer stored least-significant byte first.
//
// Row blocks: one table row per block, packed without gaps, row n (from 1) at
// (n - 1) times the table's row size.  Integers are little-endian signed,
// whatever the host; NULL is 2147483647 (4 bytes) and 32767 (2 bytes).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "batchrt/Layout.h"

namespace bridge {

inline constexpr std::size_t kBlockHeaderSize = 57;
inline constexpr std::size_t kBlockDataSize = 56660;
inline constexpr std::size_t kBlockSize = kBlockHeaderSize + kBlockDataSize;  // 56,717
inline constexpr std::size_t kLibraryDataSize = 40060;

inline constexpr std::int32_t kNullInt4 = 2147483647;
inline constexpr std::int16_t kNullInt2 = 32767;

namespace block {

using batchrt::Field;

inline constexpr Field kNoticeId{"notice id", 0, 9};
inline constexpr Field kOperation{"operation code", 9, 1};
inline constexpr Field kTable{"table name", 10, 10};
inline constexpr Field kVia{"via option", 20, 1};
inline constexpr Field kKeyOption{"key option", 21, 1};
inline constexpr Field kMerge{"merge option", 22, 1};
inline constexpr Field kConnectId{"connection id", 23, 9};
inline constexpr Field kDataSource{"data-source name", 32, 8};
inline constexpr Field kReturnCode{"return code", 40, 4};
inline constexpr Field kSqlState{"SQL state", 44, 9};
inline constexpr Field kRowCount{"row count", 53, 4};
inline constexpr Field kData{"data part", 57, kBlockDataSize};
// What the traces show of the header.
inline constexpr Field kTracedHeader{"header", 0, 40};

}  // namespace block

// The block as the front door owns it for the run.
using ExchangeBlock = std::array<char, kBlockSize>;

std::int32_t BlockReturnCode(std::span<const char> blk);
void SetBlockReturnCode(std::span<char> blk, std::int32_t code);
std::span<char> BlockData(std::span<char> blk);

// Little-endian integers inside a row block.
// REQUIRES: the row holds the bytes at offset.
std::int32_t GetInt32(std::span<const char> row, std::size_t offset);
void PutInt32(std::span<char> row, std::size_t offset, std::int32_t value);
std::int16_t GetInt16(std::span<const char> row, std::size_t offset);
void PutInt16(std::span<char> row, std::size_t offset, std::int16_t value);

}  // namespace bridge
