// Ccom_elInxTbl: the notice search view of "com_el" (via options "A", "E",
// "L", "R" and "S").
#pragma once

#include "IndexView.h"

namespace kova {

class Ccom_elInxTbl : public IndexView<CTable> {
 public:
  Ccom_elInxTbl();

  void Init(Block* block, bool keyFlag) override;
  void SetRowField(int row, const std::string& name, values::Variant value, Block* block) override;
};

}  // namespace kova
