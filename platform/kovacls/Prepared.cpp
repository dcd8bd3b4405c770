// The prepared statement's own part: built into the component and into its
// PostgreSQL module alike (see PostgresModule.cpp).
#include "kovacls/Statement.h"

namespace kovacls::detail {

Prepared::Prepared(std::string text, std::span<const SlotType> paramTypes, std::span<const SlotType> resultTypes)
    : params(paramTypes.size()), results(resultTypes.size()), text_(std::move(text)) {
  for (std::size_t i = 0; i < params.size(); ++i) params[i].type = paramTypes[i];
  for (std::size_t i = 0; i < results.size(); ++i) results[i].type = resultTypes[i];
}

bool Prepared::ExecuteWith(std::span<const Slot> first, std::span<const Slot> rest) {
  std::size_t p = 0;
  for (const Slot& s : first) params[p++] = s;
  for (const Slot& s : rest) params[p++] = s;
  return Execute();
}

}  // namespace kovacls::detail
