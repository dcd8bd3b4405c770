// "attch": the attachments of a notice; the caller numbers them.
#include "attch.h"

#include "NoticeChild.h"
#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "CattchTbl",
    .facts = schema::kAttch,
    .parentTable = "notice",
    .parentLinks = kNoticeLink,
};
}  // namespace

CattchTbl::CattchTbl() : TableClass(kTraits) {}

}  // namespace kova
