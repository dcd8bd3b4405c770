// Cntc_memoTbl: the table class of "ntc_memo".
#pragma once

#include "TableClass.h"

namespace kova {

class Cntc_memoTbl : public TableClass {
 public:
  Cntc_memoTbl();
};

}  // namespace kova
