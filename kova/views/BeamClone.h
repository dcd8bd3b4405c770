// What the s_beam and e_ant cloners share: both copy a beam by the same key
// through the same operation of the cloner object.
#pragma once

#include <optional>
#include <string_view>

#include "Cloner.h"

namespace kova {

inline constexpr std::string_view kBeamKeys[] = {"ntc_id", "emi_rcp", "beam_name"};
inline constexpr std::string_view kBeamParentKeys[] = {"ntc_id"};

inline std::optional<CloneWriteBack> CloneBeam(kovacls::Cloner& c, const CloneKeys& source, const CloneKeys& target) {
  c.CloneBeam(source.at("ntc_id").ToI4(), target.at("ntc_id").ToI4(), source.at("beam_name").ToText(),
              source.at("emi_rcp").ToText(), target.at("beam_name").ToText(), target.at("emi_rcp").ToText());
  return std::nullopt;
}

}  // namespace kova
