/*
 * Reads and writes the block's return code and the integers of its rows one byte at a time, so the
 * result does not depend on the host's byte order or on alignment. The signed functions only cast;
 * GetUnsigned and PutUnsigned do the work and check the range before touching a byte.
 */
#include "bridge/ExchangeBlock.h"

#include <stdexcept>

namespace bridge {
namespace {

void RequireBytes(std::size_t size, std::size_t offset, std::size_t width) {
  // Compares by subtraction because offset + width could wrap; the first test keeps size - offset
  // from wrapping. Size 6, offset 4, width 4: 4 > 2, so it throws.
  if (offset > size || width > size - offset)
    throw std::out_of_range("row field outside its row");
}

std::uint32_t GetUnsigned(std::span<const char> bytes, std::size_t offset, std::size_t width) {
  RequireBytes(bytes.size(), offset, width);
  std::uint32_t value = 0;
  // Starts at the highest byte: FF 7F gives 0x7F, then 0x7FFF, which is 32767. The cast keeps a
  // negative char from setting the upper bits.
  for (std::size_t i = width; i-- > 0;)
    value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

void PutUnsigned(std::span<char> bytes, std::size_t offset, std::size_t width, std::uint32_t value) {
  RequireBytes(bytes.size(), offset, width);
  for (std::size_t i = 0; i < width; ++i) {
    bytes[offset + i] = static_cast<char>(value & 0xFF);
    value >>= 8;
  }
}

}  // namespace

std::int32_t BlockReturnCode(std::span<const char> blk) {
  return GetInt32(blk, block::kReturnCode.offset);
}

void SetBlockReturnCode(std::span<char> blk, std::int32_t code) {
  PutInt32(blk, block::kReturnCode.offset, code);
}

std::span<char> BlockData(std::span<char> blk) { return batchrt::FieldSpan(blk, block::kData); }

std::int32_t GetInt32(std::span<const char> row, std::size_t offset) {
  return static_cast<std::int32_t>(GetUnsigned(row, offset, 4));
}

void PutInt32(std::span<char> row, std::size_t offset, std::int32_t value) {
  PutUnsigned(row, offset, 4, static_cast<std::uint32_t>(value));
}

std::int16_t GetInt16(std::span<const char> row, std::size_t offset) {
  return static_cast<std::int16_t>(GetUnsigned(row, offset, 2));
}

void PutInt16(std::span<char> row, std::size_t offset, std::int16_t value) {
  PutUnsigned(row, offset, 2, static_cast<std::uint16_t>(value));
}

}  // namespace bridge
