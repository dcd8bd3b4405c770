// CgeoTbl: the table class of "geo".
#pragma once

#include "TableClass.h"

namespace kova {

class CgeoTbl : public TableClass {
 public:
  CgeoTbl();
};

}  // namespace kova
