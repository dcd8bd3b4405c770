// What the tool's core takes from the repairs of the catalogue: the read-only
// test that runs when a database is opened, and each box's repairs.  Held as
// a table of functions, so that the Fix driver and the opening can be run
// with a stand-in for the repairs.
#pragma once

#include <cstdint>
#include <functional>

namespace fixer {

struct Module1;

struct RepairServices {
  // -1 when the open database cannot be updated, else 0.
  std::function<std::int16_t(Module1&)> IsDatabaseReadOnly;
  // Runs the repairs of one box (0 to 39).  A repair that handles its own
  // failure reports it and returns; any other failure is thrown.
  std::function<void(int box, Module1&)> RunRepairBox;
};

// The repairs of the catalogue.
const RepairServices& CatalogueRepairs();

}  // namespace fixer
