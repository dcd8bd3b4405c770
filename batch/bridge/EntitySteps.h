// The entity steps of the retrieval module that exist so far; QXRDBRET
// dispatches on the entity code to them.
#pragma once

#include "bridge/Retrieval.h"

namespace bridge {

// HST: the history rows of the request's notice, one per request.
void RetrieveHistory(Retrieval& retrieval);
// EAE: antenna elevations, asked of a table the library does not serve.
void RetrieveAntennaElevations(Retrieval& retrieval);

}  // namespace bridge
