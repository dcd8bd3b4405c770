// "c_pfd": the power flux-density rows of a notice, numbered within it.
#include "c_pfd.h"

#include "NoticeChild.h"
#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "Cc_pfdTbl",
    .facts = schema::kCPfd,
    .parentTable = "notice",
    .parentLinks = kNoticeLink,
};
}  // namespace

Cc_pfdTbl::Cc_pfdTbl() : TableClass(kTraits) {}

}  // namespace kova
