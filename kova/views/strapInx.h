// CstrapInxTbl: the index view of "strap" (via option "I"): the strap
// numbers of one notice.
#pragma once

#include "KeyView.h"
#include "strap.h"

namespace kova {

class CstrapInxTbl : public KeyView<CstrapTbl> {
 public:
  CstrapInxTbl();
};

}  // namespace kova
