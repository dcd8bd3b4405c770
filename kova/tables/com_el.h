// Ccom_elTbl: the table class of "com_el".
#pragma once

#include "TableClass.h"

namespace kova {

class Ccom_elTbl : public TableClass {
 public:
  Ccom_elTbl();
};

}  // namespace kova
