// Ce_antTbl: the table class of "e_ant".
#pragma once

#include "TableClass.h"

namespace kova {

class Ce_antTbl : public TableClass {
 public:
  Ce_antTbl();
};

}  // namespace kova
