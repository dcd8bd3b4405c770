// "cmr_syst": the launch and manufacture rows of a notice, numbered within it.
#include "cmr_syst.h"

#include "NoticeChild.h"
#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "Ccmr_systTbl",
    .facts = schema::kCmrSyst,
    .parentTable = "notice",
    .parentLinks = kNoticeLink,
};
}  // namespace

Ccmr_systTbl::Ccmr_systTbl() : TableClass(kTraits) {}

}  // namespace kova
