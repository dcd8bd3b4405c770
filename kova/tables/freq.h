// CfreqTbl: the table class of "freq".
//
// The base of the freq index view, which keeps this class's column layout and
// refusals.
#pragma once

#include "TableClass.h"

namespace kova {

class CfreqTbl : public TableClass {
 public:
  CfreqTbl();
};

}  // namespace kova
