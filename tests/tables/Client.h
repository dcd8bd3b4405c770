// A caller of libkova.so as a program would be one: an exchange block of its
// own, filled and read through kova.h alone.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "kova.h"

namespace kovatest {

// A column value as a caller writes it: an integer, a float, a text, or NULL.
struct Value {
  enum Kind { Null, Int, Real, Text } kind = Null;
  long long i = 0;
  double r = 0;
  std::string s;
  static Value N() { return {}; }
  static Value I(long long v) { return {Int, v, 0, {}}; }
  static Value R(double v) { return {Real, 0, v, {}}; }
  static Value T(std::string v) { return {Text, 0, 0, std::move(v)}; }
};
using Row = std::vector<std::pair<std::string, Value>>;

class Client {
 public:
  // The bridge lends a larger area than a block; the bytes past it must stay.
  static constexpr std::size_t kArea = 56717;

  Client() : area_(kArea, 0x5A) {}
  void* Block() { return area_.data(); }
  unsigned char* Data() { return area_.data() + KV_HEADER_SIZE; }
  bool TailUntouched() const {
    for (std::size_t i = KV_BLOCK_SIZE; i < kArea; ++i)
      if (area_[i] != 0x5A) return false;
    return true;
  }

  int32_t Query() { return kvQuery(Block()); }

  // Opens a connection to a data-source name or a path; the connect id or
  // the failing code (negative).
  int32_t Open(const std::string& name, bool useDsn, bool readOnly = false) {
    Blank();
    kvSetOpenParam(useDsn, name.c_str(), readOnly, Block());
    const int32_t rc = Query();
    return rc == 0 ? kvGetConnectId(Block()) : rc;
  }
  int32_t Close(int32_t id) {
    kvSetCloseParam(id, Block());
    return Query();
  }

  // Writes one row's columns into block row `row` with kvSetRowField.
  int32_t Put(const std::string& table, int row, const Row& values) {
    for (const auto& [name, v] : values) {
      kvVariant var{};
      switch (v.kind) {
        case Value::Null: var.vt = KV_VT_NULL; break;
        case Value::Int: var.vt = KV_VT_I4; var.v.lVal = static_cast<int32_t>(v.i); break;
        case Value::Real: var.vt = KV_VT_R8; var.v.dblVal = v.r; break;
        case Value::Text: var.vt = KV_VT_TEXT; var.v.text = const_cast<char*>(v.s.c_str()); break;
      }
      const int32_t rc = kvSetRowField(table.c_str(), row, name.c_str(), &var, Block());
      if (rc != 0) return rc;
    }
    return 0;
  }
  // One column of block row `row` as text ("" for NULL), or "#<code>".
  std::string Get(const std::string& table, int row, const std::string& column) {
    kvVariant var{};
    const int32_t rc = kvGetRowField(table.c_str(), row, column.c_str(), &var, Block());
    if (rc != 0) return "#" + std::to_string(rc);
    std::string s;
    switch (var.vt) {
      case KV_VT_NULL: break;
      case KV_VT_I4: s = std::to_string(var.v.lVal); break;
      case KV_VT_I2: s = std::to_string(var.v.iVal); break;
      case KV_VT_R4: s = std::to_string(var.v.fltVal); break;
      case KV_VT_R8: s = std::to_string(var.v.dblVal); break;
      case KV_VT_TEXT: s = var.v.text; std::free(var.v.text); break;
      default: s = "?"; break;
    }
    return s;
  }

  // One floating-point column of block row `row` in the shortest text that
  // reads back as the same number, whatever the process's locale ("NULL",
  // "?" for another kind, "#<code>" on failure).
  std::string Number(const std::string& table, int row, const std::string& column) {
    kvVariant var{};
    const int32_t rc = kvGetRowField(table.c_str(), row, column.c_str(), &var, Block());
    if (rc != 0) return "#" + std::to_string(rc);
    char buf[64];
    switch (var.vt) {
      case KV_VT_R4: return std::string(buf, std::to_chars(buf, buf + sizeof buf, var.v.fltVal).ptr);
      case KV_VT_R8: return std::string(buf, std::to_chars(buf, buf + sizeof buf, var.v.dblVal).ptr);
      case KV_VT_NULL: return "NULL";
      default: return "?";
    }
  }
  // The text line of block row `row` (kvGetRowString), up to its zero byte.
  std::string Line(const std::string& table, int row) {
    std::vector<char> line(4096);
    int32_t size = 0;
    const int32_t rc = kvGetRowString(table.c_str(), row, line.data(), static_cast<int32_t>(line.size()), &size, Block());
    return rc != 0 ? "#" + std::to_string(rc) : std::string(line.data());
  }

  // Fills the whole block with spaces: a request starts from a blank block.
  void Blank() { std::memset(area_.data(), ' ', KV_BLOCK_SIZE); }

  // The header of a request; the data part stays as the caller filled it.
  void Retrieve(int32_t id, const std::string& table, const char* via = " ", const char* key = " ") {
    kvSetRetrieveParam(table.c_str(), via, key, " ", id, Block());
  }
  void Store(int32_t id, const std::string& table, bool checkParent, int rows) {
    kvSetStoreParam(table.c_str(), checkParent, id, Block());
    kvSetRowCount(rows, Block());
  }
  void Update(int32_t id, const std::string& table) {
    kvSetUpdateParam(table.c_str(), id, Block());
  }
  void Erase(int32_t id, const std::string& table) {
    kvSetEraseParam(table.c_str(), id, Block());
  }

  // The error text of the block as kvGetErrorInfo hands it out.
  std::string Error() {
    char msg[KV_MESSAGE_SIZE];
    int32_t code = 0;
    return kvGetErrorInfo(msg, &code, Block()) < 0 ? std::string("?") : std::string(msg);
  }
  // The raw return code field, read without touching the block.
  int32_t Code() const {
    const unsigned char* p = area_.data() + 40;
    return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
  }
  int RawRows() const { return std::stoi(std::string(reinterpret_cast<const char*>(area_.data()) + 53, 4)); }

 private:
  std::vector<unsigned char> area_;
};

}  // namespace kovatest
