/*
 * Builds the SQL condition for one notice's rows from column lookups alone: LinkToNotice picks the
 * link, and NoticeRowsWhere words it directly or as a subselect on grp.
 */
#include "kovacls/NoticeRows.h"

#include "ddl/Ddl.h"
#include "facts/tables.h"

namespace kovacls::detail {

using schema::Quote;

NoticeLink LinkToNotice(const schema::TableFacts& table) {
  // Compared by address, so a copy of kGrp would count as a table below itself; grp_id wins where
  // both columns exist.
  if (&table != &schema::kGrp && table.Find("grp_id")) return NoticeLink::GroupId;
  if (table.Find("ntc_id")) return NoticeLink::NoticeId;
  return NoticeLink::None;
}

std::string NoticeRowsWhere(const schema::TableFacts& table) {
  const std::string ntc = Quote(schema::kGrp.Find("ntc_id")->DbName());
  switch (LinkToNotice(table)) {
    case NoticeLink::None: return {};
    case NoticeLink::NoticeId: return " WHERE " + Quote(table.Find("ntc_id")->DbName()) + " = :ntc";
    case NoticeLink::GroupId: {
      const std::string grp = Quote(schema::kGrp.Find("grp_id")->DbName());
      return " WHERE " + Quote(table.Find("grp_id")->DbName()) + " IN (SELECT " + grp + " FROM " +
             Quote(schema::kGrp.name) + " WHERE " + ntc + " = :ntc)";
    }
  }
  // Every enumerator returns above; this covers a value outside them.
  return {};
}

}  // namespace kovacls::detail
