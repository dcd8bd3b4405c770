// ChistoryTbl: the table class of "history".
#pragma once

#include "TableClass.h"

namespace kova {

class ChistoryTbl : public TableClass {
 public:
  ChistoryTbl();
};

}  // namespace kova
