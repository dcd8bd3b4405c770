// "history": what happened to a notice, one row per event, numbered within the notice.
#include "history.h"

#include "NoticeChild.h"
#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "ChistoryTbl",
    .facts = schema::kHistory,
    .parentTable = "notice",
    .parentLinks = kNoticeLink,
};
}  // namespace

ChistoryTbl::ChistoryTbl() : TableClass(kTraits) {}

}  // namespace kova
