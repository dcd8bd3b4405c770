#include "ngmaCloner.h"

namespace kova {

namespace {
constexpr std::string_view kKeys[] = {"ntc_id"};
constexpr CloneNullCheck kNullChecks[] = {
    {"ntc_id", "The input/target ntc_id may not be NULL when cloning the table ngma"},
};
constexpr ClonerTraits kTraits{
    .className = "CngmaCloner",
    .sourceKeys = kKeys,
    .targetKeys = kKeys,
    .nullChecks = kNullChecks,
    .parentTable = "geo",
    .parentKeys = kKeys,
};
}  // namespace

void CngmaCloner::Clone(CExchangeCracker& block) {
  Run(block, kTraits, [](kovacls::Cloner& c, const CloneKeys& source, const CloneKeys& target)
                          -> std::optional<CloneWriteBack> {
    c.CloneNgma(source.at("ntc_id").ToI4(), target.at("ntc_id").ToI4());
    return std::nullopt;
  });
}

}  // namespace kova
