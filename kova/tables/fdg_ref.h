// Cfdg_refTbl: the table class of "fdg_ref".
#pragma once

#include "TableClass.h"

namespace kova {

class Cfdg_refTbl : public TableClass {
 public:
  Cfdg_refTbl();
};

}  // namespace kova
