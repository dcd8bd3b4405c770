// Cnon_geoTbl: the table class of "non_geo".
#pragma once

#include "TableClass.h"

namespace kova {

class Cnon_geoTbl : public TableClass {
 public:
  Cnon_geoTbl();
};

}  // namespace kova
