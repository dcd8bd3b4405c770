// The entity codes and the qualifiers each entity allows.
#include "bridge/RequestRecord.h"

#include <algorithm>

namespace bridge {
namespace {

struct QualifierRule {
  std::string_view entity;
  std::string_view qualifiers;  // a space stands for the blank qualifier
};

// Entities not listed take any qualifier.  SAS and EAS depend on the merge
// option, so they are decided in AllowedQualifiers.
constexpr std::array<QualifierRule, 5> kQualifierRules = {{
    {"TRA", " AR"},
    {"SST", " LN"},
    {"EST", " NES"},
    {"EAN", " ES"},
    {"EGR", " ES"},
}};

}  // namespace

bool IsEntityCode(std::string_view code) {
  return std::find(kEntityCodes.begin(), kEntityCodes.end(), code) != kEntityCodes.end();
}

bool HandedOut(std::span<const char> record) {
  return batchrt::FieldText(record, request::kReturnCodeShown) == kRowHandedOut &&
         batchrt::FieldText(record, request::kStatus) == kStatusAccepted;
}

bool IsDigits(std::string_view field) {
  return !field.empty() && std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsSpaces(std::string_view field) {
  return std::all_of(field.begin(), field.end(), [](char c) { return c == ' '; });
}

std::optional<std::string_view> AllowedQualifiers(std::string_view entity,
                                                  char mergeOption) {
  if (entity == "SAS" || entity == "EAS")
    return (mergeOption == 'F' || mergeOption == 'P') ? std::string_view("BG")
                                                      : std::string_view("BGAT");
  for (const QualifierRule& rule : kQualifierRules)
    if (rule.entity == entity) return rule.qualifiers;
  return std::nullopt;
}

}  // namespace bridge
