// The repairs of the catalogue as the core's table of services: the window,
// the automatic run and the opening reach the forty boxes through it.
#include "fixer/core/RepairServices.h"
#include "fixer/core/repairs/Catalogue.h"

namespace fixer {

const RepairServices& CatalogueRepairs() {
  static const RepairServices repairs{
      [](Module1& m) { return IsDatabaseReadOnly(m); },
      [](int box, Module1& m) { RunRepairBox(box, m); },
  };
  return repairs;
}

}  // namespace fixer
