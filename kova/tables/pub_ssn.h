// Cpub_ssnTbl: the table class of "pub_ssn".
#pragma once

#include "TableClass.h"

namespace kova {

class Cpub_ssnTbl : public TableClass {
 public:
  Cpub_ssnTbl();
};

}  // namespace kova
