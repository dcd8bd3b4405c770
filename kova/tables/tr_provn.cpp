// "tr_provn": the coordination provisions of a notice, numbered within it.
#include "tr_provn.h"

#include "NoticeChild.h"
#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "Ctr_provnTbl",
    .facts = schema::kTrProvn,
    .parentTable = "notice",
    .parentLinks = kNoticeLink,
};
}  // namespace

Ctr_provnTbl::Ctr_provnTbl() : TableClass(kTraits) {}

}  // namespace kova
