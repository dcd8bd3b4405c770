// "com_el" by search: the notices whose com_el row matches one search
// value, each as a short row that holds the searched column, ntc_id and,
// for three of the searches, the names of the network.  The via option
// picks the searched column and the result row, and the search row is
// written and read in that same result row: for "S" and "E" the search
// value lies at byte 6 of row 1, for the others at byte 0.  The key option
// narrows the search to space ("A": ntc_type "G" or "N") or earth ("B":
// any other type) notices.
//
// A search value matches its column as a key matches (texts right-trimmed
// and in any case); the longitude search "L" instead finds every notice at
// or above its longitude.  A NULL value matches every row.  The matches come
// ordered by the searched column, then by ntc_id.
#include "com_elInx.h"

#include "ExchangeCracker.h"
#include "KovaException.h"
#include "Log.h"
#include "Util.h"
#include "facts/tables.h"
#include "kovacls/TableObject.h"

namespace kova {
namespace {

using schema::Kind;
using values::Variant;

constexpr schema::Column kStatusRow[] = {{"st_cur", Kind::Text, 2}, {"d_rcv", Kind::Date, 8}, {"ntc_id", Kind::I32, 4}};
constexpr schema::Column kTargetRow[] = {{"tgt_ntc_id", Kind::I32, 4}, {"ntc_id", Kind::I32, 4}};
constexpr schema::Column kLongitudeRow[] = {{"long_nom", Kind::R32, 4}, {"adm", Kind::Text, 3},
                                            {"ntwk_org", Kind::Text, 3}, {"sat_name", Kind::Text, 20},
                                            {"ntf_rsn", Kind::Text, 1},  {"ntc_id", Kind::I32, 4}};
constexpr schema::Column kSatelliteRow[] = {{"adm", Kind::Text, 3}, {"ntwk_org", Kind::Text, 3},
                                            {"sat_name", Kind::Text, 20}, {"ntc_id", Kind::I32, 4}};
constexpr schema::Column kStationRow[] = {{"adm", Kind::Text, 3},       {"ntwk_org", Kind::Text, 3},
                                          {"stn_name", Kind::Text, 20}, {"long_nom", Kind::R32, 4},
                                          {"sat_name", Kind::Text, 20}, {"ntf_rsn", Kind::Text, 1},
                                          {"ntc_id", Kind::I32, 4}};

const schema::TableFacts kStatus{.name = "com_el", .columns = kStatusRow};
const schema::TableFacts kTarget{.name = "com_el", .columns = kTargetRow};
const schema::TableFacts kLongitude{.name = "com_el", .columns = kLongitudeRow};
const schema::TableFacts kSatellite{.name = "com_el", .columns = kSatelliteRow};
const schema::TableFacts kStation{.name = "com_el", .columns = kStationRow};

constexpr ResultRow kRows[] = {
    {'A', kStatus}, {'E', kStation}, {'L', kLongitude}, {'R', kTarget}, {'S', kSatellite},
};

// The column that each via option searches.
struct SearchIndex {
  char via;
  std::string_view column;
};
constexpr SearchIndex kIndexes[] = {
    {'A', "st_cur"}, {'R', "tgt_ntc_id"}, {'L', "long_nom"}, {'S', "sat_name"}, {'E', "stn_name"},
};

// Its log lines have always been spelt so, SetRowField's with a doubled "::".
constexpr OperationText kTexts[] = {
    {"Init", "unknwon", {}},          {"GetAllRows", "Unknwon", {}},
    {"BuildRowBlock", "unknwon", {}}, {"SetRowField", "unknwon", "Ccom_elInxTbl::"},
    {"GetRowField", "Unknwon", {}},   {"GetRowString", "unknwon", {}},
};

const ViewTraits kTraits{
    .className = "Ccom_elInxTbl",
    .facts = schema::kComEl,
    .rows = kRows,
    .trimsNames = false,
    .plainRowErrors = true,
    .addRefusal = "Adding record in table com_el is not implemented or forbidden.",
    .parentRefusal = "Checking parent row existence on table com_el is not implemented",
    .texts = kTexts,
};

}  // namespace

Ccom_elInxTbl::Ccom_elInxTbl() : IndexView(kTraits) {}

void Ccom_elInxTbl::Init(Block* block, bool) {
  Handled("Init", [&] {
    kovacls::TableObject& object = NewObject();
    CExchangeCracker c;
    c.SetBlock(block);
    const char via = c.GetViaOption();
    LogF(g_Log, 1, "Function : <Ccom_elInxTbl::Init> - qx-via-option = %c", via);
    std::string_view column;
    for (const SearchIndex& i : kIndexes)
      if (i.via == via) column = i.column;
    Variant value;
    GetRowField(1, std::string(column), value, block);
    g_Log.Write("Function : <Ccom_elInxTbl::Init> - Index value = " + (value.IsNull() ? std::string() : value.ToText()),
                1);
    // The longitude search starts at its value and goes east; the others
    // match their value.
    object.Search(column, via == 'L' ? kovacls::Compare::AtLeast : kovacls::Compare::Equal, value);
    const char key = c.GetKeyOption();
    if (!SearchNoticeKind(object, key) && key != ' ')
      throw CKovaException("Invalid key option", "Ccom_elInxTbl::Init", -3);
    object.Open({Variant::Null()});
  });
}

void Ccom_elInxTbl::SetRowField(int row, const std::string& name, Variant value, Block* block) {
  Handled("SetRowField", [&] {
    CExchangeCracker c;
    c.SetBlock(block);
    const RowLayout& layout = Result(c);
    // Only the columns of the via option's row are written; any other name
    // writes nothing.
    const BlockColumn* col = layout.Find(CUtil::ToLower(name));
    if (!col) return;
    layout.Set(ResultRowAt(c, layout, row, "SetRowField"), *col, value);
  });
}

}  // namespace kova
