// CngmaInxTbl: the index view of "ngma" (via option "I"): the noise gamma
// line numbers of one notice.
#pragma once

#include "KeyView.h"
#include "ngma.h"

namespace kova {

class CngmaInxTbl : public KeyView<CngmaTbl> {
 public:
  CngmaInxTbl();
};

}  // namespace kova
