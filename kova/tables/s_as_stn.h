// Cs_as_stnTbl: the table class of "s_as_stn".
#pragma once

#include "TableClass.h"

namespace kova {

class Cs_as_stnTbl : public TableClass {
 public:
  Cs_as_stnTbl();
};

}  // namespace kova
