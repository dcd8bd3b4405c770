/*
 * Copies an earth-station antenna through the shared beam operation, after requiring all three key
 * columns in both rows and an e_stn parent.
 */
#include "e_antCloner.h"

#include "CloneOperations.h"

namespace kova {

namespace {
constexpr CloneNullCheck kNullChecks[] = {
    {"ntc_id", "The input/target ntc_id may not be NULL when cloning the table e_ant"},
    {"emi_rcp", "The input/target emi_rcp may not be NULL when cloning the table e_ant"},
    {"beam_name", "The input/target s_beam may not be NULL when cloning the table e_ant"},
};
// The parent check uses the target's ntc_id alone, without the beam columns.
constexpr ClonerTraits kTraits{
    .className = "Ce_antCloner",
    .sourceKeys = kBeamKeys,
    .targetKeys = kBeamKeys,
    .nullChecks = kNullChecks,
    .parentTable = "e_stn",
    .parentKeys = kNoticeKey,
};
}  // namespace

void Ce_antCloner::Clone(CExchangeCracker& block) { Run(block, kTraits, CloneBeam); }

}  // namespace kova
