// Csrv_areaTbl: the table class of "srv_area".
#pragma once

#include "TableClass.h"

namespace kova {

class Csrv_areaTbl : public TableClass {
 public:
  Csrv_areaTbl();
};

}  // namespace kova
