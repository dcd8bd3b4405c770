// CngmaTbl: the table class of "ngma".
//
// The base of the ngma index view, which keeps this class's column layout and
// refusals.
#pragma once

#include "TableClass.h"

namespace kova {

class CngmaTbl : public TableClass {
 public:
  CngmaTbl();
};

}  // namespace kova
