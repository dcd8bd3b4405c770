// "freq" by frequency range: the assignments (grp_id, seq_no; six bytes a
// row) whose band overlaps the range from freq_min to freq_max of block
// row 1, which is laid out as a freq row block.  emi_rcp of row 1 ("E" or
// "R", in either case) and the key option ("A" space notices, ntc_type "G"
// or "N"; "B" earth notices, any other type) narrow the search when given.  The bands come ordered by their
// lower edge, so that a caller paging through a wide range can start the
// next page at the last band it saw.
//
// GetRowField answers seq_no as a 32-bit value, and refuses freq_min and
// freq_max like any other name: the result rows hold neither.
#include "freqInx.h"

#include <cstdint>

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

constexpr schema::Column kRangeRow[] = {{"grp_id", Kind::I32, 4}, {"seq_no", Kind::I16, 2}};
const schema::TableFacts kRange{.name = "freq", .columns = kRangeRow};
constexpr ResultRow kRows[] = {{'T', kRange}};

// Its log lines have always been spelt so.
constexpr OperationText kTexts[] = {
    {"Init", "unknwon", {}},          {"GetAllRows", "Unknwon", {}}, {"BuildRowBlock", "unknwon", {}},
    {"GetRowField", "Unknwon", {}},   {"GetRowString", "unknwon", {}},
};

const ViewTraits kTraits{
    .className = "CfreqInxTbl",
    .facts = schema::kFreq,
    .rows = kRows,
    .trimsNames = false,
    .unknownName = {"The field ", " is not available when querying the freq table by index.",
                    "CfreqInxTbl::GetRowField()", INT32_MIN},
    .widensIntegers = true,
    .plainRowErrors = true,
    .addRefusal = "Adding record in table freq is not implemented or forbidden.",
    .parentRefusal = "Checking parent row existence on table freq is not implemented",
    .texts = kTexts,
};

std::string Shown(const Variant& v) { return v.IsNull() ? std::string() : v.ToText(); }

// An emi_rcp that is given must be "E" or "R", in either case.
void CheckEmiRcp(const Variant& value, const char* location) {
  if (value.IsNull()) return;
  const std::string text = CUtil::ToUpper(CUtil::Trim(value.ToText()));
  if (text != "E" && text != "R") throw CKovaException(text + " is an invalid emi_rcp field value", location, -3);
}

}  // namespace

CfreqInxTbl::CfreqInxTbl() : IndexView(kTraits) {}

void CfreqInxTbl::Init(Block* block, bool) {
  Handled("Init", [&] {
    kovacls::TableObject& object = NewObject();
    CExchangeCracker c;
    c.SetBlock(block);
    if (c.GetViaOption() != 'T') throw CKovaException("Invalid via option", "CfreqInxTbl::Init", -3);
    Variant lowest, highest, emiRcp;
    CfreqTbl::GetRowField(1, "freq_min", lowest, block);
    if (lowest.IsNull())
      throw CKovaException("The freq_min field cannot be NULL when querying the frequency table by index",
                           "CfreqInxTbl::Init", -3);
    CfreqTbl::GetRowField(1, "freq_max", highest, block);
    if (highest.IsNull())
      throw CKovaException("The freq_max field cannot be NULL when querying the frequency table by index",
                           "CfreqInxTbl::Init", -3);
    const std::string key = CUtil::ToUpper(CUtil::Trim(std::string(1, c.GetKeyOption())));
    if (!key.empty() && key != "A" && key != "B")
      throw CKovaException(key + " is an invalid QX-KEY-OPTION when querying the freq table by index",
                           "CfreqInxTbl::Init", -3);
    const std::string noticeKind = key == "A" ? "G, N" : key == "B" ? "not G, N" : "";
    CfreqTbl::GetRowField(1, "emi_rcp", emiRcp, block);
    CheckEmiRcp(emiRcp, "CfreqInxTbl::Init");
    g_Log.Write("Function : <CfreqInxTbl::Init> - Index value\nfreq_min = " + Shown(lowest) + "\nfreq_max = " +
                    Shown(highest) + "\nntc_type = " + noticeKind + "\nemi_rcp = " + Shown(emiRcp),
                1);
    // A band overlaps the range when it starts at or below its top and ends
    // at or above its bottom; the first condition orders the bands.
    object.Search("freq_min", kovacls::Compare::AtMost, highest);
    object.Search("freq_max", kovacls::Compare::AtLeast, lowest);
    if (!key.empty()) SearchNoticeKind(object, key[0]);
    object.Search("emi_rcp", kovacls::Compare::Equal, emiRcp);
    object.Open({Variant::Null(), Variant::Null()});
  });
}

void CfreqInxTbl::SetRowField(int row, const std::string& name, Variant value, Block* block) {
  if (CUtil::ToLower(CUtil::Trim(name)) == "emi_rcp") CheckEmiRcp(value, "CfreqInxTbl::SetRowField");
  CfreqTbl::SetRowField(row, name, std::move(value), block);
}

}  // namespace kova
