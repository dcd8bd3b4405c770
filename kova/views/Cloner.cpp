/*
 * Picks a cloner by table name and runs the sequence that the cloners share. Create gives the
 * chosen cloner the component object that Run needs, so one built directly fails in Run with a
 * ComError. Run reads both keys out of the block, makes its checks on them and only then calls the
 * operation, so a refused request does not reach the cloner object. Errors leave Run as exceptions
 * after a log line.
 */
#include "Cloner.h"

#include "CTable.h"
#include "ExchangeCracker.h"
#include "KovaException.h"
#include "Log.h"
#include "Util.h"
#include "e_antCloner.h"
#include "grpCloner.h"
#include "ngmaCloner.h"
#include "noticeCloner.h"
#include "s_beamCloner.h"
#include "strapCloner.h"
#include "values/error.h"

namespace kova {

namespace {

// The cloners in the order the table name is matched against them.
struct ClonerEntry {
  std::string_view table;
  std::unique_ptr<CCloner> (*make)();
};

template <class T>
std::unique_ptr<CCloner> Make() {
  return std::make_unique<T>();
}

constexpr ClonerEntry kCloners[] = {
    {"notice", Make<CnoticeCloner>}, {"strap", Make<CstrapCloner>}, {"ngma", Make<CngmaCloner>},
    {"s_beam", Make<Cs_beamCloner>}, {"grp", Make<CgrpCloner>},     {"e_ant", Make<Ce_antCloner>},
};

}  // namespace

CCloner::CCloner() = default;

CCloner::~CCloner() = default;

std::unique_ptr<CCloner> CCloner::Create(const std::string& name) {
  const std::string t = CUtil::ToLower(CUtil::Trim(name));
  for (const ClonerEntry& c : kCloners) {
    // Names in kCloners must be in lower case, because the requested name is lowered before this
    // exact comparison: " S_Beam " becomes "s_beam" and matches.
    if (c.table != t) continue;
    std::unique_ptr<CCloner> cloner = c.make();
    // Making our cloner object cannot fail, where the platform's creation
    // could fail as a COM error.
    cloner->object_ = std::make_unique<kovacls::Cloner>();
    return cloner;
  }
  throw CKovaException("Cloning not implemented for table " + t, "CCloner::Create", -11);
}

void CCloner::Run(CExchangeCracker& block, const ClonerTraits& traits, const Operation& operation) {
  const std::string where = std::string(traits.className) + "::Clone";
  try {
    std::unique_ptr<CTable> table;
    // A library failure to make the table class is swallowed here and surfaces below as the -10
    // refusal, which carries the table name and this cloner's location.
    try {
      table = CTable::Create(block.GetTblName());
    } catch (const CKovaException&) {
    }
    if (!table) throw CKovaException("Unknown table :" + block.GetTblName(), where, -10);
    if (!object_) throw values::ComError(values::kFail, where, "No cloner object: the cloner was not made by Create");
    Block* data = block.GetBlock();

    CloneKeys source, target;
    for (std::string_view k : traits.sourceKeys) table->GetRowField(1, std::string(k), source[k], data);
    for (std::string_view k : traits.targetKeys) table->GetRowField(2, std::string(k), target[k], data);

    // A column missing from the map counts as not NULL, so a check may name a column that only one
    // of the two rows supplies.
    auto isNull = [](const CloneKeys& keys, std::string_view column) {
      auto it = keys.find(column);
      return it != keys.end() && it->second.IsNull();
    };
    for (const CloneNullCheck& n : traits.nullChecks)
      if ((n.bothRows && isNull(source, n.column)) || isNull(target, n.column))
        throw CKovaException(std::string(n.message), where, -3);

    if (!traits.parentTable.empty()) {
      // The target's key goes into row 1 of a separate block, which leaves the caller's two rows
      // untouched by the parent check. Parent keys belong among targetKeys too, since target[k]
      // would otherwise insert an empty value.
      CExchangeCracker::Block check = CExchangeCracker::NewBlock();
      CExchangeCracker c(check.get());
      for (std::string_view k : traits.parentKeys) table->SetRowField(1, std::string(k), target[k], check.get());
      c.PutNbrRows(1);
      if (!table->CheckParent(check.get()))
        throw CKovaException("There is no " + std::string(traits.parentTable) + " table for the target ntc_id",
                             where, -12);
    }

    if (std::optional<CloneWriteBack> back = operation(*object_, source, target))
      table->SetRowField(2, std::string(back->column), back->value, data);
  } catch (const values::ComError& e) {
    g_Log.Write("_com_error exception caught in " + where, 1);
    throw CKovaException(e);
  } catch (const CKovaException&) {
    g_Log.Write("CKovaException caught in " + where, 1);
    throw;
  } catch (...) {
    g_Log.Write("Unknown exception caught in " + where, 1);
    throw;
  }
}

}  // namespace kova
