// Repairs of the publication references of groups (gpub), of the findings and
// publication data a capture database must not hold, of the numbering of
// coordination provisions by administration, of the provision of
// advance-publication groups, and of one administration code.
//
// A plan notice is one whose ntf_rsn is "B" or "P" or whose plan_id is set.
#include <cstdio>
#include <optional>

#include "fixer/core/repairs/Repairs.h"

namespace fixer::repairs {

namespace {

constexpr std::string_view kNotPlanNotices =
    "select ntc_id from notice where ntf_rsn <> 'B' and ntf_rsn <> 'P' and plan_id is null";

}  // namespace

// Box 1.
void FixSpecialSectionReference(RepairRun& run) {
  static constexpr std::string_view kStatements[] = {
      "delete from gpub where ssn_type = 'N' and (trim(pub_ref) = 'UPAC' or trim(pub_ref) = 'CR/D')",
      "delete from gpub where pub_ref is null and pub_no is null",
      "update gpub set pub_ref = substr(pub_ref, 1, 6) where pub_ref = 'AR11/A/'",
      "update gpub set pub_ref = substr(pub_ref, 1, 6) where pub_ref = 'AR11/C/'",
      "update gpub set pub_ref = substr(pub_ref, 1, 6) where pub_ref = 'AR14/C/'",
      "update gpub set pub_ref = substr(pub_ref, 1, 5) where pub_ref = 'API/A/'",
      "update gpub set ssn_type = 'N' where ssn_type is null",
  };
  for (std::string_view s : kStatements) ExecuteForGroups(run, s);
}

// Box 10: every special section becomes a notification section.
void SetSpecialSectionsToNotif(RepairRun& run) {
  Sql sql("update gpub set ssn_type = 'N'");
  WhereGroupOfNotice(sql, run.Notice());
  run.db.Execute(sql);
}

namespace {

// Notification sections of add notices and of the groups added to a
// modified advance publication.
void DeleteInapplicableSpecialSections(RepairRun& run) {
  const std::int32_t n = run.Notice();
  Sql added("delete from gpub where ssn_type = 'N' and grp_id in (select grp_id from grp where ntc_id in ");
  added << "(select ntc_id from notice where act_code = 'A' and ntf_rsn = 'A'";
  AndNotice(added, n) << "))";
  run.db.Execute(added);
  Sql modified(
      "delete from gpub where ssn_type = 'N' and grp_id in (select grp_id from grp where act_code = 'A' and ntc_id in ");
  modified << "(select ntc_id from notice where act_code = 'M' and ntf_rsn = 'A'";
  AndNotice(modified, n) << "))";
  run.db.Execute(modified);
}

// The agreements in state "V" of coordination notices, notice by notice: a
// notice that fails ends the walk (and box 11), the ones before it done.
void DeleteCoordinationAgreements(RepairRun& run) {
  Sql notices("select ntc_id from com_el where (ntf_rsn = 'C' or ntf_rsn = 'D')");
  AndNotice(notices, run.Notice());
  run.db.ForEach(notices, [&](const Record& row) {
    ExecuteForGroupsOf(run, "delete from provn where agree_st = 'V'", row["ntc_id"].AsInt32());
  });
}

}  // namespace

// Box 11.  Afterwards a group keeps only its provisions in state "R" or "O"
// (or none), and "V" unless its notice is a coordination notice; a notice
// that is no plan notice keeps only its transfer provisions in state "R" or
// "O" (or none) and no affected networks.
void RemoveFindings(RepairRun& run) {
  const std::int32_t n = run.Notice();
  ExecuteForGroups(run, "delete from gpub where ssn_type = 'B'");
  ShowingFailure(run, DeleteInapplicableSpecialSections);
  ExecuteWhereNotice(run, "delete from pub_ssn");
  ExecuteWhereNotice(run, "update notice set pel_no = null, d_pel = null, pel_part = null");
  ExecuteWhereNotice(run, "update com_el set pel_no = null, pel_part = null");
  ExecuteWhereNotice(run,
               "update grp set spl_grp_id = null, fdg_reg = null, fdg_plan = null, fdg_tex = null, fdg_observ = null, "
               "comment = null, d_prot_eff = null, pel_no = null, d_pel = null, pel_part = null");
  Sql findings("delete from fdg_ref");
  WhereGroupOfNotice(findings, n);
  run.db.Execute(findings);
  ExecuteForGroups(run, "delete from provn where agree_st <> 'R' and agree_st <> 'O' and agree_st <> 'V'");
  DeleteCoordinationAgreements(run);
  Sql transfers("delete from tr_provn where (agree_st <> 'R' and agree_st <> 'O')");
  AndNotice(transfers, n) << " and ntc_id in (" << kNotPlanNotices << ")";
  run.db.Execute(transfers);
  Sql networks("delete from tr_aff_ntw where ntc_id in (");
  networks << kNotPlanNotices;
  AndNotice(networks, n) << ")";
  run.db.Execute(networks);
}

namespace {

// A text of a provision row as the sorts compare it; a null stays apart from
// every text but equals another null.
std::optional<std::string> Key(const Value& v, bool trimmed) {
  if (v.IsNull()) return std::nullopt;
  std::string s = v.AsText();
  if (trimmed) {
    const auto first = s.find_first_not_of(' ');
    const auto last = s.find_last_not_of(' ');
    s = first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
  }
  return s;
}

// Numbers the rows in runs: each run of rows whose `same` values are equal
// counts 1, 2, ...  The count is kept as the tool keeps it, 1000 above the
// number, in 16 bits.
template <class KeyOf>
void NumberInRuns(RepairRun& run, std::string_view table, const std::vector<Record>& rows, KeyOf keyOf) {
  using KeyType = decltype(keyOf(rows.front()));
  std::optional<KeyType> previous;
  std::int32_t counter = 0;
  for (const Record& row : rows) {
    KeyType key = keyOf(row);
    if (previous && *previous == key) {
      ++counter;
    } else {
      previous = std::move(key);
      counter = 1001;
    }
    Value::Int(counter).AsInt16();  // raises the overflow past 16 bits
    run.db.Save(table, row, {{"seq_no", Value::Int(counter - 1000)}});
  }
}

constexpr std::string_view kNullsFirst = " nulls first";

// One group's coordination provisions, as one unit.
void SortGroupProvnByAdm(RepairRun& run, std::int32_t group) {
  run.db.Unit([&] {
    Sql condition;
    condition << " where grp_id = " << group << " order by coord_prov" << kNullsFirst << ", agree_st" << kNullsFirst
              << ", adm" << kNullsFirst << ", ntwk_org" << kNullsFirst << ", seq_no" << kNullsFirst;
    const std::vector<Record> rows = run.db.Rows("provn", "coord_prov, agree_st", condition);
    NumberInRuns(run, "provn", rows, [](const Record& r) {
      return std::make_pair(Key(r["coord_prov"], true), Key(r["agree_st"], true));
    });
  });
}

// One notice's transfer provisions, as one unit; the older weekly circular
// comes first and its provisions are not trimmed for the comparison.
void SortNoticeTrProvnByAdm(RepairRun& run, std::int32_t notice) {
  run.db.Unit([&] {
    Sql condition;
    condition << " where ntc_id = " << notice << " order by pel_no" << kNullsFirst << ", coord_prov" << kNullsFirst
              << ", agree_st" << kNullsFirst << ", adm" << kNullsFirst << ", ntwk_org" << kNullsFirst << ", seq_no"
              << kNullsFirst;
    const std::vector<Record> rows = run.db.Rows("tr_provn", "pel_no, coord_prov, agree_st", condition);
    NumberInRuns(run, "tr_provn", rows, [](const Record& r) {
      const Value& pel = r["pel_no"];
      const std::optional<std::int16_t> pelNo = pel.IsNull() ? std::nullopt : std::optional(pel.AsInt16());
      return std::make_tuple(pelNo, Key(r["coord_prov"], false), Key(r["agree_st"], false));
    });
  });
}

}  // namespace

// Box 23: seq_no of a group's coordination provisions counts from 1 within
// each provision and agreement state, in the order of administration and
// network organisation.
void SortProvnByAdm(RepairRun& run) {
  Sql groups("select grp_id from grp");
  WhereNotice(groups, run.Notice());
  groups << " order by grp_id";
  EachShowingFailure(run, groups, "grp_id", [&](std::int32_t g) { SortGroupProvnByAdm(run, g); });
}

// Box 24: the same for the transfer provisions of each notice.  The list of
// notices failing ends the box without a message.
void SortTrProvnByAdm(RepairRun& run) {
  std::vector<Record> notices;
  try {
    Sql sql("select distinct ntc_id from tr_provn");
    WhereNotice(sql, run.Notice());
    sql << " order by ntc_id";
    notices = run.db.Select(sql);
  } catch (const BoxUndone&) {
    throw;
  } catch (...) {
    return;
  }
  EachShowingFailure(run, notices, "ntc_id", [&](std::int32_t n) { SortNoticeTrProvnByAdm(run, n); });
}

// Box 26: a coordination notice keeps no publication of special sections
// that only apply to other procedures.  Each notice fails alone.
void RemoveNonCoordinationSsns(RepairRun& run) {
  Sql coordination("select ntc_id from notice where ntf_rsn = 'C'");
  AndNotice(coordination, run.Notice());
  EachShowingFailure(run, coordination, "ntc_id", [&](std::int32_t id) {
    ExecuteForGroupsOf(run,
                       "delete from gpub where (pub_ref = 'AR11/C' or pub_ref = 'AR14/C' or pub_ref = 'RES33/C' or "
                       "pub_ref = 'RES46/C')",
                       id);
  });
}

// Box 28: the groups of an advance publication get the provision that
// applied on its date of receipt: the "S" forms up to 2001 (and without a
// date, day zero of the date type being in 1899), the plain ones after.  A
// notice's two statements are one unit; a notice that fails ends the box,
// the ones before it done.
void SetAdvpGroupProvision(RepairRun& run) {
  Sql notices("select ntc_id, " + run.db.DateText("d_rcv") + " as d_rcv from notice where ntf_rsn = 'A'");
  AndNotice(notices, run.Notice());
  run.db.ForEach(notices, [&](const Record& row) {
    const std::int32_t id = row["ntc_id"].AsInt32();
    int year = 1899;  // a missing date is day zero of the date type
    if (!row["d_rcv"].IsNull()) std::sscanf(row["d_rcv"].AsText().c_str(), "%d", &year);
    const std::string prefix = year <= 2001 ? "S" : "";
    run.db.Unit([&] {
      Sql advp;
      advp << "update grp set prov = " << Value::Text(prefix + "9.1/IB") << " where ntc_id = " << id
           << " and beam_name = 'ADVP'";
      run.db.Execute(advp);
      Sql others;
      others << "update grp set prov = " << Value::Text(prefix + "9.1/IA") << " where ntc_id = " << id
             << " and beam_name <> 'ADVP'";
      run.db.Execute(others);
    });
  });
}

// Box 37.
void FixProvnAdmCtry(RepairRun& run) {
  ExecuteForGroups(run, "update provn set adm = 'XZZ' where adm = 'MRC' and ctry = 'AOE'");
  Sql sql("update tr_provn set adm = 'XZZ' where adm = 'MRC' and ctry = 'AOE'");
  AndNotice(sql, run.Notice());
  run.db.Execute(sql);
}

}  // namespace fixer::repairs
