// Cs_beamTbl: the table class of "s_beam".
#pragma once

#include "TableClass.h"

namespace kova {

class Cs_beamTbl : public TableClass {
 public:
  Cs_beamTbl();
};

}  // namespace kova
