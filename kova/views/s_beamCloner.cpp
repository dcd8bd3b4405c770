/*
 * Clones one beam, named on both sides by ntc_id, emi_rcp and beam_name, none of which may be
 * NULL. The geo parent is keyed by the notice alone, so the beam name plays no part in finding it.
 */
#include "s_beamCloner.h"

#include "CloneOperations.h"

namespace kova {

namespace {
constexpr CloneNullCheck kNullChecks[] = {
    {"ntc_id", "The input/target ntc_id may not be NULL when cloning the table s_beam"},
    {"emi_rcp", "The input/target emi_rcp may not be NULL when cloning the table s_beam"},
    {"beam_name", "The input/target s_beam may not be NULL when cloning the table s_beam"},
};
constexpr ClonerTraits kTraits{
    .className = "Cs_beamCloner",
    .sourceKeys = kBeamKeys,
    .targetKeys = kBeamKeys,
    .nullChecks = kNullChecks,
    .parentTable = "geo",
    .parentKeys = kNoticeKey,
};
}  // namespace

void Cs_beamCloner::Clone(CExchangeCracker& block) { Run(block, kTraits, CloneBeam); }

}  // namespace kova
