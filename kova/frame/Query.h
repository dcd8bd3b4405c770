// The request layer's factory, shared by kvQuery and the row-access exports.
#pragma once

#include <memory>
#include <string>

#include "CTable.h"

namespace kova {

// The class that serves the table name (trimmed, any case) for a via option:
// blank or a zero byte the table's own class, else the index view that the
// option names, refused with -14 when the option does not fit the table and
// with -3 when it is no via option at all.
std::unique_ptr<CTable> CreateTable(const std::string& name, char via);

}  // namespace kova
