/*
 * Clones the strap rows of one notice to another, with ntc_id as the only key on both sides and
 * also the key of the geo parent.
 */
#include "strapCloner.h"

#include "CloneOperations.h"

namespace kova {

namespace {
constexpr CloneNullCheck kNullChecks[] = {
    {"ntc_id", "The input/target ntc_id may not be NULL when cloning the table strap"},
};
constexpr ClonerTraits kTraits{
    .className = "CstrapCloner",
    .sourceKeys = kNoticeKey,
    .targetKeys = kNoticeKey,
    .nullChecks = kNullChecks,
    .parentTable = "geo",
    .parentKeys = kNoticeKey,
};
}  // namespace

void CstrapCloner::Clone(CExchangeCracker& block) { Run(block, kTraits, CloneNoticeRows<&kovacls::Cloner::CloneStrap>); }

}  // namespace kova
