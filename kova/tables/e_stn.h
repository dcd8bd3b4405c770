// Ce_stnTbl: the table class of "e_stn".
#pragma once

#include "TableClass.h"

namespace kova {

class Ce_stnTbl : public TableClass {
 public:
  Ce_stnTbl();
};

}  // namespace kova
