// CgrpInxTbl: the index view of "grp" (via option "I"): the group ids of one
// beam.
#pragma once

#include "KeyView.h"
#include "grp.h"

namespace kova {

class CgrpInxTbl : public KeyView<CgrpTbl> {
 public:
  CgrpInxTbl();
};

}  // namespace kova
