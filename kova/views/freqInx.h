// CfreqInxTbl: the frequency range view of "freq" (via option "T").
#pragma once

#include "IndexView.h"
#include "freq.h"

namespace kova {

class CfreqInxTbl : public IndexView<CfreqTbl> {
 public:
  CfreqInxTbl();

  void Init(Block* block, bool keyFlag) override;
  void SetRowField(int row, const std::string& name, values::Variant value, Block* block) override;
};

}  // namespace kova
