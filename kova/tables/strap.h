// CstrapTbl: the table class of "strap".
//
// The base of the strap index view, which keeps this class's column layout and
// refusals.
#pragma once

#include "TableClass.h"

namespace kova {

class CstrapTbl : public TableClass {
 public:
  CstrapTbl();
};

}  // namespace kova
