// Cc_pfdTbl: the table class of "c_pfd".
#pragma once

#include "TableClass.h"

namespace kova {

class Cc_pfdTbl : public TableClass {
 public:
  Cc_pfdTbl();
};

}  // namespace kova
