// CnoticeCloner: the clone of "notice": a notice and every row it owns under the
// target ntc_id, or under a new one that is written back when the target is NULL.
#pragma once

#include "Cloner.h"

namespace kova {

class CnoticeCloner : public CCloner {
 public:
  void Clone(CExchangeCracker& block) override;
};

}  // namespace kova
