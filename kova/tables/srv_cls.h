// Csrv_clsTbl: the table class of "srv_cls".
#pragma once

#include "TableClass.h"

namespace kova {

class Csrv_clsTbl : public TableClass {
 public:
  Csrv_clsTbl();
};

}  // namespace kova
