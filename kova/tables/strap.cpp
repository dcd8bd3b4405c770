// "strap": the straps of a geostationary notice, each linking an up-link beam
// to a down-link beam, numbered by the caller (strp_id).  A strap hangs below
// the notice's geo row.
#include "strap.h"

#include "NoticeChild.h"
#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "CstrapTbl",
    .facts = schema::kStrap,
    .floatNull = FloatNullText::SingleBlank,
    .parentTable = "geo",
    .parentLinks = kNoticeLink,
};
}  // namespace

CstrapTbl::CstrapTbl() : TableClass(kTraits) {}

}  // namespace kova
