// HST, the history record (78 characters; notice record "0102"), from one
// history row; the store reads the same layout into a new row.
#include "bridge/DisplayLayouts.h"
#include "facts/tables.h"

namespace bridge {
namespace {

constexpr const schema::TableFacts* kSources[] = {&schema::kHistory};

constexpr DisplayField kFields[] = {
    Date("d_hist", 0),
    Text("oper_id", 8, 8),
    Text("st_cur", 16, 2),
    Text("hist_text", 18, 60),
};

}  // namespace

const DisplayLayout kHstRecord{"HST", "0102", 78, 78, kSources, kFields};

}  // namespace bridge
