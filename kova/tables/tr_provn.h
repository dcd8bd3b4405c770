// Ctr_provnTbl: the table class of "tr_provn".
#pragma once

#include "TableClass.h"

namespace kova {

class Ctr_provnTbl : public TableClass {
 public:
  Ctr_provnTbl();
};

}  // namespace kova
