// Which rows of a table belong to one notice.
//
// The rule is read off the table's columns, so that it covers every table of
// the schema without a list of its own: a table with a grp_id hangs below a
// group and its rows are those of the notice's groups (grp.ntc_id); any
// other table with an ntc_id holds the notice's id itself (the notice, grp
// and every other table below the notice, whatever its direct parent is).
// A table with neither (ant_type) is shared by all notices.  The parent
// links of the table classes lead to the same rows: every link ends at the
// notice through ntc_id or at a group through grp_id.
#pragma once

#include <string>

#include "facts/TableFacts.h"

namespace kovacls::detail {

enum class NoticeLink { None, NoticeId, GroupId };

NoticeLink LinkToNotice(const schema::TableFacts& table);

// " WHERE ..." selecting the notice's rows, with one parameter, :ntc, for the
// notice id; empty for a table that no notice owns.
std::string NoticeRowsWhere(const schema::TableFacts& table);

}  // namespace kovacls::detail
