// CassgnTbl: the table class of "assgn".
#pragma once

#include "TableClass.h"

namespace kova {

class CassgnTbl : public TableClass {
 public:
  CassgnTbl();
};

}  // namespace kova
