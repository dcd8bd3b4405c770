/*
 * Clones the ngma rows of one notice to another, with ntc_id as the only key on both sides and
 * also the key of the geo parent.
 */
#include "ngmaCloner.h"

#include "CloneOperations.h"

namespace kova {

namespace {
constexpr CloneNullCheck kNullChecks[] = {
    {"ntc_id", "The input/target ntc_id may not be NULL when cloning the table ngma"},
};
constexpr ClonerTraits kTraits{
    .className = "CngmaCloner",
    .sourceKeys = kNoticeKey,
    .targetKeys = kNoticeKey,
    .nullChecks = kNullChecks,
    .parentTable = "geo",
    .parentKeys = kNoticeKey,
};
}  // namespace

void CngmaCloner::Clone(CExchangeCracker& block) { Run(block, kTraits, CloneNoticeRows<&kovacls::Cloner::CloneNgma>); }

}  // namespace kova
