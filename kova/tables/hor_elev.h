// Chor_elevTbl: the table class of "hor_elev".
#pragma once

#include "TableClass.h"

namespace kova {

class Chor_elevTbl : public TableClass {
 public:
  Chor_elevTbl();
};

}  // namespace kova
