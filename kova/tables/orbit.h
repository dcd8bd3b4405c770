// CorbitTbl: the table class of "orbit".
#pragma once

#include "TableClass.h"

namespace kova {

class CorbitTbl : public TableClass {
 public:
  CorbitTbl();
};

}  // namespace kova
