// Cmod_charTbl: the table class of "mod_char".
#pragma once

#include "TableClass.h"

namespace kova {

class Cmod_charTbl : public TableClass {
 public:
  Cmod_charTbl();
};

}  // namespace kova
