// "ntc_memo": the free-text remarks of a notice, at most one row per notice.
#include "ntc_memo.h"

#include "NoticeChild.h"
#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "Cntc_memoTbl",
    .facts = schema::kNtcMemo,
    .singleRow = true,
    .parentTable = "notice",
    .parentLinks = kNoticeLink,
};
}  // namespace

Cntc_memoTbl::Cntc_memoTbl() : TableClass(kTraits) {}

}  // namespace kova
