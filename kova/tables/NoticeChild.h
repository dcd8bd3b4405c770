// What the tables that hang below a notice share: their parent check copies
// the notice id alone.
#pragma once

#include "TableClass.h"

namespace kova {

inline constexpr ParentLink kNoticeLink[] = {{"ntc_id", "ntc_id"}};

}  // namespace kova
