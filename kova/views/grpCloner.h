// CgrpCloner: the clone of "grp": one group under a beam of the target notice;
// the new grp_id is written back into the target row.
#pragma once

#include "Cloner.h"

namespace kova {

class CgrpCloner : public CCloner {
 public:
  void Clone(CExchangeCracker& block) override;
};

}  // namespace kova
