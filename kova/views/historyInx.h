// ChistoryInxTbl: the index view of "history" (via option "I"): the history
// numbers of one notice.
#pragma once

#include "KeyView.h"
#include "history.h"

namespace kova {

class ChistoryInxTbl : public KeyView<ChistoryTbl> {
 public:
  ChistoryInxTbl();
};

}  // namespace kova
