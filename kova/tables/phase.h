// CphaseTbl: the table class of "phase".
#pragma once

#include "TableClass.h"

namespace kova {

class CphaseTbl : public TableClass {
 public:
  CphaseTbl();
};

}  // namespace kova
