// CstrapCloner: the clone of "strap": every strap row of a notice under a target
// notice that has its geo row.
#pragma once

#include "Cloner.h"

namespace kova {

class CstrapCloner : public CCloner {
 public:
  void Clone(CExchangeCracker& block) override;
};

}  // namespace kova
