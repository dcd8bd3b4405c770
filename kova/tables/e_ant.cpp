// "e_ant": the antennas of an earth station, keyed by the notice, the side
// (emi_rcp) and the antenna's name.  An antenna hangs below the notice's
// e_stn row.
#include "e_ant.h"

#include "NoticeChild.h"
#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "Ce_antTbl",
    .facts = schema::kEAnt,
    .floatNull = FloatNullText::SingleBlank,
    .parentTable = "e_stn",
    .parentLinks = kNoticeLink,
};
}  // namespace

Ce_antTbl::Ce_antTbl() : TableClass(kTraits) {}

}  // namespace kova
