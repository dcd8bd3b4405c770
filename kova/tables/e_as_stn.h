// Ce_as_stnTbl: the table class of "e_as_stn".
#pragma once

#include "TableClass.h"

namespace kova {

class Ce_as_stnTbl : public TableClass {
 public:
  Ce_as_stnTbl();
};

}  // namespace kova
