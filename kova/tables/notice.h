// CnoticeTbl: the table class of "notice".
#pragma once

#include "TableClass.h"

namespace kova {

class CnoticeTbl : public TableClass {
 public:
  CnoticeTbl();
};

}  // namespace kova
