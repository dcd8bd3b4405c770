// "tr_aff_ntw": the networks that a notice affects; the caller gives every key.
#include "tr_aff_ntw.h"

#include "NoticeChild.h"
#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "Ctr_aff_ntwTbl",
    .facts = schema::kTrAffNtw,
    .parentTable = "notice",
    .parentLinks = kNoticeLink,
};
}  // namespace

Ctr_aff_ntwTbl::Ctr_aff_ntwTbl() : TableClass(kTraits) {}

}  // namespace kova
