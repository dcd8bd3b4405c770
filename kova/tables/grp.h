// CgrpTbl: the table class of "grp".
//
// The base of the grp index view, which keeps this class's column layout and
// refusals.
#pragma once

#include "TableClass.h"

namespace kova {

class CgrpTbl : public TableClass {
 public:
  CgrpTbl();
};

}  // namespace kova
