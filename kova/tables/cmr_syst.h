// Ccmr_systTbl: the table class of "cmr_syst".
#pragma once

#include "TableClass.h"

namespace kova {

class Ccmr_systTbl : public TableClass {
 public:
  Ccmr_systTbl();
};

}  // namespace kova
