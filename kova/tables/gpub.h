// CgpubTbl: the table class of "gpub".
#pragma once

#include "TableClass.h"

namespace kova {

class CgpubTbl : public TableClass {
 public:
  CgpubTbl();
};

}  // namespace kova
