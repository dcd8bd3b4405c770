// kvSetNullRow over a data part that holds no marker, and what it must have
// written: the rows it counts, the bytes it covers and its stop line.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Client.h"
#include "TableLog.h"

namespace kovatest {

struct NullRowsCase {
  const char* table;
  int first, count;
  int rows;    // counted
  int end;     // the data part is written from row `first` up to this byte
  bool stops;  // the stop is logged
};

inline void ExpectNullRows(Client& c, const NullRowsCase& k) {
  SCOPED_TRACE(std::string(k.table) + " " + std::to_string(k.first) + " " + std::to_string(k.count));
  c.Blank();
  std::memset(c.Data(), 'x', KV_DATA_PART_SIZE);  // no marker holds an x
  int32_t n = -1;
  int32_t rc = 0;
  const std::string log = LoggedBy([&] { rc = kvSetNullRow(k.table, k.first, k.count, &n, c.Block()); });
  ASSERT_EQ(rc, 0) << c.Error();
  EXPECT_EQ(n, k.rows);
  EXPECT_EQ(c.RawRows(), k.rows);
  const int start = std::min((k.first - 1) * kvGetRowSize(k.table), KV_DATA_PART_SIZE);
  const std::string data(reinterpret_cast<const char*>(c.Data()), KV_DATA_PART_SIZE);
  EXPECT_EQ(data.find_first_not_of('x'), start < k.end ? static_cast<std::size_t>(start) : std::string::npos);
  EXPECT_EQ(data.find('x', static_cast<std::size_t>(start)),
            k.end < KV_DATA_PART_SIZE ? static_cast<std::size_t>(k.end) : std::string::npos);
  const std::string stop = std::string("Stopped setting NULL rows in C") + k.table + "Tbl::SetNullRows";
  EXPECT_EQ(HandlerLines(log), k.stops ? std::vector<std::string>{stop} : std::vector<std::string>{}) << log;
}

}  // namespace kovatest
