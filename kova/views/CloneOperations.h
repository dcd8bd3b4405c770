// The calls of the cloner object that several cloners share: the s_beam and
// e_ant cloners copy a beam by the same key through the same operation, the
// ngma and strap cloners copy a notice's rows of their table.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "Cloner.h"

namespace kova {

inline constexpr std::string_view kBeamKeys[] = {"ntc_id", "emi_rcp", "beam_name"};
inline constexpr std::string_view kNoticeKey[] = {"ntc_id"};

inline std::optional<CloneWriteBack> CloneBeam(kovacls::Cloner& c, const CloneKeys& source, const CloneKeys& target) {
  c.CloneBeam(source.at("ntc_id").ToI4(), target.at("ntc_id").ToI4(), source.at("beam_name").ToText(),
              source.at("emi_rcp").ToText(), target.at("beam_name").ToText(), target.at("emi_rcp").ToText());
  return std::nullopt;
}

template <void (kovacls::Cloner::*Operation)(std::int32_t, std::int32_t)>
std::optional<CloneWriteBack> CloneNoticeRows(kovacls::Cloner& c, const CloneKeys& source, const CloneKeys& target) {
  (c.*Operation)(source.at("ntc_id").ToI4(), target.at("ntc_id").ToI4());
  return std::nullopt;
}

}  // namespace kova
