// CemissTbl: the table class of "emiss".
#pragma once

#include "TableClass.h"

namespace kova {

class CemissTbl : public TableClass {
 public:
  CemissTbl();
};

}  // namespace kova
