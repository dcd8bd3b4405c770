// CngmaCloner: the clone of "ngma": every noise-gamma row of a notice under a
// target notice that has its geo row.
#pragma once

#include "Cloner.h"

namespace kova {

class CngmaCloner : public CCloner {
 public:
  void Clone(CExchangeCracker& block) override;
};

}  // namespace kova
