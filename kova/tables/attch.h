// CattchTbl: the table class of "attch".
#pragma once

#include "TableClass.h"

namespace kova {

class CattchTbl : public TableClass {
 public:
  CattchTbl();
};

}  // namespace kova
