// Ctr_aff_ntwTbl: the table class of "tr_aff_ntw".
#pragma once

#include "TableClass.h"

namespace kova {

class Ctr_aff_ntwTbl : public TableClass {
 public:
  Ctr_aff_ntwTbl();
};

}  // namespace kova
