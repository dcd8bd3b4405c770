/*
 * Clones a whole notice, keyed by ntc_id on both sides; no null check or parent is set, because a
 * NULL target is a valid request for a new id.
 */
#include "noticeCloner.h"

namespace kova {

namespace {
constexpr std::string_view kKeys[] = {"ntc_id"};
constexpr ClonerTraits kTraits{
    .className = "CnoticeCloner",
    .sourceKeys = kKeys,
    .targetKeys = kKeys,
};
}  // namespace

void CnoticeCloner::Clone(CExchangeCracker& block) {
  Run(block, kTraits, [](kovacls::Cloner& c, const CloneKeys& source, const CloneKeys& target)
                          -> std::optional<CloneWriteBack> {
    const values::Variant& to = target.at("ntc_id");
    c.CloneNotice(source.at("ntc_id").ToI4(), to, values::Variant::Null(), values::Variant::Null(),
                  values::Variant::Null(), values::Variant::Null());
    // A target id that was given is already in the row, so only a new one is written back.
    if (!to.IsNull()) return std::nullopt;
    return CloneWriteBack{"ntc_id", c.NewNoticeId()};
  });
}

}  // namespace kova
