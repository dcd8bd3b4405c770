// Cant_typeTbl: the table class of "ant_type".
#pragma once

#include "TableClass.h"

namespace kova {

class Cant_typeTbl : public TableClass {
 public:
  Cant_typeTbl();
};

}  // namespace kova
