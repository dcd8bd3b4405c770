/*
 * Clones one group through the shared cloner run: the source row names it by ntc_id and grp_id,
 * the target row names the notice and beam that receive it.
 */
#include "grpCloner.h"

namespace kova {

namespace {
constexpr std::string_view kSource[] = {"ntc_id", "grp_id"};
constexpr std::string_view kTarget[] = {"ntc_id", "beam_name", "emi_rcp"};
// The source keys hold neither beam_name nor emi_rcp, so these two can only come from the target
// row.
constexpr CloneNullCheck kNullChecks[] = {
    {"ntc_id", "The input/target ntc_id may not be NULL when cloning the table grp"},
    {"beam_name", "The input/target beam_name may not be NULL when cloning the table grp", false},
    {"emi_rcp", "The input/target emi_rcp may not be NULL when cloning the table grp", false},
};
constexpr ClonerTraits kTraits{
    .className = "CgrpCloner",
    .sourceKeys = kSource,
    .targetKeys = kTarget,
    .nullChecks = kNullChecks,
    .parentTable = "s_beam",
    .parentKeys = kTarget,
};
}  // namespace

void CgrpCloner::Clone(CExchangeCracker& block) {
  Run(block, kTraits, [](kovacls::Cloner& c, const CloneKeys& source, const CloneKeys& target)
                          -> std::optional<CloneWriteBack> {
    c.CloneGroup(source.at("ntc_id").ToI4(), target.at("ntc_id").ToI4(), source.at("grp_id").ToI4(),
                 target.at("beam_name").ToText(), target.at("emi_rcp").ToText());
    // The caller cannot know the id the copy received, so it goes back as grp_id.
    return CloneWriteBack{"grp_id", c.NewGroupId()};
  });
}

}  // namespace kova
