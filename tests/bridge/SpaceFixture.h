// A notice database holding one notice of each kind for the retrieval
// tests: a geostationary notice with its station, straps, noise-gamma rows,
// orbits and phases, pfd rows, two beams with their patterns and a group with
// its sub-table rows; a non-geostationary notice; an earth notice with an
// antenna and a group.  Rows are written through the library where it
// writes the table, and by SQL where it only reads it (ant_type, com_el).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BridgeRun.h"
#include "bridge/RowBlock.h"
#include "facts/tables.h"

namespace bridgetest {

inline constexpr const char* kGeoId = "100000001";
inline constexpr const char* kNonGeoId = "100000002";
inline constexpr const char* kEarthId = "200000001";

// `size` spaces with each piece at its position.
std::string Expected(std::size_t size, std::initializer_list<std::pair<std::size_t, std::string>> pieces);

class SpaceFixture : public BridgeRun {
 protected:
  void SetUp() override;

  // Stores one row through the library; returns the row as written back
  // (numbered keys filled in).
  std::vector<char> Store(const bridge::RowWriter& row);
  // Runs one SQL statement on the test's database file.
  void Sql(const std::string& statement);

  // Opens the bridge's connection (an open empties the key area), and a
  // request of the connected run.
  void Open();
  Request Connected(std::string_view entity) const;
  // One request of the caller's run on `entity`; returns "code,status".
  std::string Ask(Request& r, char mode);
  std::string Data(const Request& r, std::size_t size) const { return r.Get({"data", 26, size}); }

  std::int32_t spaceGroup_ = 0;  // the group of beam "E DOWN1"
  std::int32_t earthGroup_ = 0;  // the group of antenna "R ANT1"
};

}  // namespace bridgetest
