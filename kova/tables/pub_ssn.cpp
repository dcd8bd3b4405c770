// "pub_ssn": the publications of a notice, numbered within it; the one notice-level
// table whose numbers can be renumbered.
#include "pub_ssn.h"

#include "NoticeChild.h"
#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "Cpub_ssnTbl",
    .facts = schema::kPubSsn,
    .parentTable = "notice",
    .parentLinks = kNoticeLink,
    .renumbers = true,
};
}  // namespace

Cpub_ssnTbl::Cpub_ssnTbl() : TableClass(kTraits) {}

}  // namespace kova
