// Ce_srvclsTbl: the table class of "e_srvcls".
#pragma once

#include "TableClass.h"

namespace kova {

class Ce_srvclsTbl : public TableClass {
 public:
  Ce_srvclsTbl();
};

}  // namespace kova
