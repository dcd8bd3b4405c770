// "ngma": the noise gamma lines of a geostationary notice, numbered by the
// caller (ngma_id).  A line hangs below the notice's geo row; its strap
// numbers are not checked against strap.
#include "ngma.h"

#include "NoticeChild.h"
#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "CngmaTbl",
    .facts = schema::kNgma,
    .floatNull = FloatNullText::SingleBlank,
    .parentTable = "geo",
    .parentLinks = kNoticeLink,
};
}  // namespace

CngmaTbl::CngmaTbl() : TableClass(kTraits) {}

}  // namespace kova
