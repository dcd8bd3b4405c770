// Cgrp_lnkTbl: the table class of "grp_lnk".
#pragma once

#include "TableClass.h"

namespace kova {

class Cgrp_lnkTbl : public TableClass {
 public:
  Cgrp_lnkTbl();
};

}  // namespace kova
