// What the tables that hang below a group share: their parent check copies
// the group id alone (the group's key row then finds it by that id).
#pragma once

#include "TableClass.h"

namespace kova {

inline constexpr ParentLink kGroupLink[] = {{"grp_id", "grp_id"}};

}  // namespace kova
