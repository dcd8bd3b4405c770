// Ce_antCloner: the clone of "e_ant": an antenna of an earth station, with its
// groups, under the target antenna of a notice that has its e_stn row.
#pragma once

#include "Cloner.h"

namespace kova {

class Ce_antCloner : public CCloner {
 public:
  void Clone(CExchangeCracker& block) override;
};

}  // namespace kova
