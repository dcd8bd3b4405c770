// "e_srvcls": the classes of station and natures of service of an associated
// earth station, numbered within the station; its parent row is the station
// whose seq_no is the row's seq_e_as.
#include "e_srvcls.h"

#include "facts/tables.h"

namespace kova {
namespace {
constexpr ParentLink kStationLink[] = {{"grp_id", "grp_id"}, {"seq_e_as", "seq_no"}};

const TableTraits kTraits{
    .className = "Ce_srvclsTbl",
    .facts = schema::kESrvcls,
    .nullRowsStop = NullRowsStop::PastEnd,
    .parentTable = "e_as_stn",
    .parentLinks = kStationLink,
};
}  // namespace

Ce_srvclsTbl::Ce_srvclsTbl() : TableClass(kTraits) {}

}  // namespace kova
