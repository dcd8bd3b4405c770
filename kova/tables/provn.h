// CprovnTbl: the table class of "provn".
#pragma once

#include "TableClass.h"

namespace kova {

class CprovnTbl : public TableClass {
 public:
  CprovnTbl();
};

}  // namespace kova
