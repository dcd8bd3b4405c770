// Cs_beamCloner: the clone of "s_beam": a beam of a space station, with its
// groups, under the target beam of a notice that has its geo row.
#pragma once

#include "Cloner.h"

namespace kova {

class Cs_beamCloner : public CCloner {
 public:
  void Clone(CExchangeCracker& block) override;
};

}  // namespace kova
