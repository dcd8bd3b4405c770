// The factories of CTable: a table name to the class that serves it.  The
// names are compared in this order, after trimming and lower-casing.
#include <new>
#include <string_view>

#include "CTable.h"
#include "IndexViews.h"
#include "KovaException.h"
#include "TableClasses.h"
#include "Util.h"

namespace kova {
namespace {

// Gives the makers of all classes one function type for the tables below. A failed allocation of
// the object yields null instead of an exception, and the exports turn that into code -1.
template <typename T>
std::unique_ptr<CTable> Make() {
  return std::unique_ptr<CTable>(new (std::nothrow) T());
}

struct Maker {
  std::string_view name;
  std::unique_ptr<CTable> (*make)();
};

// Names must be stored trimmed and in lower case, because Create compares them with a text brought
// into that form; an entry with a capital letter would not be found.
constexpr Maker kTables[] = {
    {"ant_type", Make<Cant_typeTbl>},
    {"assgn", Make<CassgnTbl>},
    {"attch", Make<CattchTbl>},
    {"c_pfd", Make<Cc_pfdTbl>},
    {"cmr_syst", Make<Ccmr_systTbl>},
    {"com_el", Make<Ccom_elTbl>},
    {"e_ant", Make<Ce_antTbl>},
    {"e_as_stn", Make<Ce_as_stnTbl>},
    {"e_srvcls", Make<Ce_srvclsTbl>},
    {"e_stn", Make<Ce_stnTbl>},
    {"emiss", Make<CemissTbl>},
    {"fdg_ref", Make<Cfdg_refTbl>},
    {"freq", Make<CfreqTbl>},
    {"geo", Make<CgeoTbl>},
    {"gpub", Make<CgpubTbl>},
    {"grp", Make<CgrpTbl>},
    {"grp_lnk", Make<Cgrp_lnkTbl>},
    {"history", Make<ChistoryTbl>},
    {"hor_elev", Make<Chor_elevTbl>},
    {"mod_char", Make<Cmod_charTbl>},
    {"ngma", Make<CngmaTbl>},
    {"non_geo", Make<Cnon_geoTbl>},
    {"notice", Make<CnoticeTbl>},
    {"ntc_memo", Make<Cntc_memoTbl>},
    {"orbit", Make<CorbitTbl>},
    {"phase", Make<CphaseTbl>},
    {"provn", Make<CprovnTbl>},
    {"pub_ssn", Make<Cpub_ssnTbl>},
    {"s_as_stn", Make<Cs_as_stnTbl>},
    {"s_beam", Make<Cs_beamTbl>},
    {"srv_area", Make<Csrv_areaTbl>},
    {"srv_cls", Make<Csrv_clsTbl>},
    {"strap", Make<CstrapTbl>},
    {"tr_aff_ntw", Make<Ctr_aff_ntwTbl>},
    {"tr_provn", Make<Ctr_provnTbl>},
};

// These six names are in kTables as well; here they lead to other classes.
constexpr Maker kIndexed[] = {
    {"com_el", Make<Ccom_elInxTbl>}, {"freq", Make<CfreqInxTbl>}, {"strap", Make<CstrapInxTbl>},
    {"ngma", Make<CngmaInxTbl>},     {"grp", Make<CgrpInxTbl>},   {"history", Make<ChistoryInxTbl>},
};

}  // namespace

// A table class without a RenumSeqNo of its own ends here with -11.
void CTable::RenumSeqNo(Block*) {
  throw CKovaException("Not implemented for the required table", "::RenumSeqNo", -11);
}

std::unique_ptr<CTable> CTable::Create(const std::string& name) {
  // " Geo\n" becomes "geo" and is found; "geo\r" keeps its carriage return and is refused as
  // unknown.
  const std::string t = CUtil::ToLower(CUtil::Trim(name));
  for (const Maker& m : kTables)
    if (m.name == t) return m.make();
  throw CKovaException(t + " is an unknown table name.", "CTable::Create", KV_E_UNEXPECTED);
}

// Returns null when the allocation fails. A table such as "geo", which Create serves, is refused
// here because kIndexed has no entry for it.
std::unique_ptr<CTable> CTable::CreateIndexed(const std::string& name) {
  const std::string t = CUtil::ToLower(CUtil::Trim(name));
  for (const Maker& m : kIndexed)
    if (m.name == t) return m.make();
  throw CKovaException(t + " cannot be queried by indexes", "CTable::Create", KV_E_UNEXPECTED);
}

}  // namespace kova
