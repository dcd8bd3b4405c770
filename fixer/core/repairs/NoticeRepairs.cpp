// Notice-level repairs: the action code of an add notice's entities, fields
// that do not apply to a notice's type, the provision codes of notices and of
// their com_el rows, the current status, the names and nominal longitude kept
// in com_el, and the activity flag of the station tables.
//
// Most are fixed statements; where several differ only in a table or a pair
// of values, those are stated as a table and one loop sends them.
#include "fixer/core/repairs/Repairs.h"

namespace fixer::repairs {

// Box 4.  An add notice's entities carry no action code of their own: the
// notice's tables are selected by the notice's act_code, the associated
// stations by their group's, which the grp statement has not cleared yet
// only where the group itself is still "A".
void FixActionCode(RepairRun& run) {
  const std::int32_t n = run.Notice();
  for (std::string_view table : {"s_beam", "strap", "ngma", "grp"}) {
    Sql sql;
    sql << "update " << table << " set act_code = null where ntc_id in (select ntc_id from notice where act_code = 'A'";
    AndNotice(sql, n) << ")";
    run.db.Execute(sql);
  }
  for (std::string_view table : {"e_as_stn", "s_as_stn"}) {
    Sql sql;
    sql << "update " << table << " set act_code = null where grp_id in (select grp_id from grp where act_code = 'A'";
    AndNotice(sql, n) << ")";
    run.db.Execute(sql);
  }
}

// Box 12, first procedure.
void ClearNotApplicableData(RepairRun& run) {
  SetOrbitDefaults(run);
  Sql sql("update s_beam set pnt_acc = null where ntc_id in (select ntc_id from notice where ntc_type = 'N'");
  AndNotice(sql, run.Notice()) << ")";
  run.db.Execute(sql);
}

// A period or repeat period given in part gets zeros in its missing parts; an
// exponent is 0 beside its mantissa and null without one.
void SetOrbitDefaults(RepairRun& run) {
  struct Default {
    std::string_view column, value, condition;
  };
  static constexpr Default kDefaults[] = {
      {"prd_ddd", "0", "prd_ddd is null and (prd_mm is not null or prd_hh is not null)"},
      {"prd_mm", "0", "prd_mm is null and (prd_ddd is not null or prd_hh is not null)"},
      {"prd_hh", "0", "prd_hh is null and (prd_mm is not null or prd_ddd is not null)"},
      {"apog_exp", "0", "apog_exp is null and (apog is not null)"},
      {"apog_exp", "null", "apog is null"},
      {"perig_exp", "0", "perig_exp is null and (perig is not null)"},
      {"perig_exp", "null", "perig is null"},
      {"op_ht_exp", "0", "op_ht_exp is null and (op_ht is not null)"},
      {"op_ht_exp", "null", "op_ht is null"},
      {"rpt_prd_dd", "0",
       "rpt_prd_dd is null and (rpt_prd_ss is not null or rpt_prd_mm is not null or rpt_prd_hh is not null)"},
      {"rpt_prd_mm", "0",
       "rpt_prd_mm is null and (rpt_prd_ss is not null or rpt_prd_dd is not null or rpt_prd_hh is not null)"},
      {"rpt_prd_hh", "0",
       "rpt_prd_hh is null and (rpt_prd_ss is not null or rpt_prd_mm is not null or rpt_prd_dd is not null)"},
      {"rpt_prd_ss", "0",
       "rpt_prd_ss is null and (rpt_prd_hh is not null or rpt_prd_mm is not null or rpt_prd_dd is not null)"},
  };
  for (const Default& d : kDefaults) {
    Sql sql;
    sql << "update orbit set " << d.column << " = " << d.value << " where " << d.condition;
    AndNotice(sql, run.Notice());
    run.db.Execute(sql);
  }
}

void ClearBeamAngles(RepairRun& run) {
  Sql sql(
      "update s_beam set ang_alpha = null, ang_beta = null where sr_type is null and ntc_id in "
      "(select ntc_id from notice where ((f_aa_type <> 'R' or f_aa_type is null) and prov_desc <> '9.11A')");
  AndNotice(sql, run.Notice()) << ")";
  run.db.Execute(sql);
}

void ClearPeriodOfValidity(RepairRun& run) {
  Sql sql("update grp set prd_valid = null where ntc_id in (select ntc_id from notice where (ntc_type = 'S' or ntc_type = 'T')");
  AndNotice(sql, run.Notice()) << ")";
  run.db.Execute(sql);
  DeleteInapplicableDiagrams(run);
}

// The diagrams that only notices under the 9.11A procedure carry; the
// service-area ("SA") rows stay for every notice.  Notice by notice: a
// notice that fails ends the walk, the ones before it done.
void DeleteInapplicableDiagrams(RepairRun& run) {
  Sql notices(
      "select ntc_id from notice where (f_aa_type <> 'R' or f_aa_type is null) and (prov_desc is null or prov_desc <> '9.11A')");
  AndNotice(notices, run.Notice());
  run.db.ForEach(notices, [&](const Record& row) {
    ExecuteForGroupsOf(
        run, "delete from diag_grp where (trim(diag_type) = 'MOTYP' or trim(diag_type) = 'SMK' or trim(diag_type) = 'AFRGN')",
        row["ntc_id"].AsInt32());
  });
}

void ClearNotificationOccurrence(RepairRun& run) {
  ExecuteForNotice(run, "update notice set ntf_occurs = null where (ntf_rsn = 'C' or ntf_rsn = 'D')", run.NoticeIdNotZero());
}

// An advance publication's provision loses the "S" prefix of the older rules,
// in the notice and then in its com_el row.
void FixAdvpNoticeProvision(RepairRun& run) {
  static constexpr std::pair<std::string_view, std::string_view> kProvisions[] = {
      {"S9.1/IA", "9.1/IA"}, {"S9.1/IB", "9.1/IB"}, {"S9.1/IA,IB", "9.1/IA,IB"}};
  for (std::string_view table : {"notice", "com_el"})
    for (const auto& [from, to] : kProvisions) {
      Sql sql;
      sql << "update " << table << " set prov = " << Value::Text(std::string(to))
          << " where ntf_rsn = 'A' and trim(prov) = " << Value::Text(std::string(from));
      AndNotice(sql, run.NoticeIdNotZero());
      run.db.Execute(sql);
    }
}

void SetIntExtFlag(RepairRun& run) {
  ExecuteForNotice(run, "update notice set f_int_ext = 'E' where act_code = 'A'", run.Notice());
}

// Box 15.
void SetStatusTo01(RepairRun& run) {
  for (std::string_view table : {"notice", "com_el"}) {
    Sql sql;
    sql << "update " << table << " set st_cur = '01'";
    WhereNotice(sql, run.Notice());
    run.db.Execute(sql);
  }
}

// Box 21.  com_el repeats the station's names and nominal longitude; the
// names follow the station tables, and a missing longitude is taken from the
// geostationary or earth-station row.
void FixMissingComElData(RepairRun& run) {
  AlignComElNames(run);
  Sql sql(" where (long_nom is null or long_nom = 0)");
  AndNotice(sql, run.Notice());
  for (const Record& row : run.db.Rows("com_el", "ntc_id, ntc_type", sql)) {
    const std::int32_t id = row["ntc_id"].AsInt32();
    const std::string type = row["ntc_type"].AsText();
    std::string_view station;
    if (type == "G") station = "geo";
    else if (type == "T" || type == "S") station = "e_stn";
    else continue;
    Sql lookUp;
    lookUp << "select long_nom from " << station << " where ntc_id = " << id;
    const std::vector<Record> found = run.db.Select(lookUp);
    if (!found.empty()) run.db.Save("com_el", row, {{"long_nom", found.front()["long_nom"]}});
  }
}

// A joined update, written in the form that both engines accept.
void AlignComElNames(RepairRun& run) {
  static constexpr std::string_view kJoins[] = {
      "update com_el set sat_name = geo.sat_name, long_nom = geo.long_nom from geo "
      "where com_el.ntc_id = geo.ntc_id and com_el.sat_name <> geo.sat_name",
      "update com_el set sat_name = non_geo.sat_name from non_geo "
      "where com_el.ntc_id = non_geo.ntc_id and com_el.sat_name <> non_geo.sat_name",
      "update com_el set stn_name = e_stn.stn_name from e_stn "
      "where com_el.ntc_id = e_stn.ntc_id and com_el.stn_name <> e_stn.stn_name",
  };
  for (std::string_view statement : kJoins) {
    Sql sql(statement);
    AndNotice(sql, run.Notice(), "com_el.ntc_id");
    run.db.Execute(sql);
  }
}

// Box 31.
void SetActiveFlag(RepairRun& run) {
  for (std::string_view table : {"geo", "non_geo", "e_stn"}) {
    Sql sql;
    sql << "update " << table << " set f_active = 'A'";
    WhereNotice(sql, run.Notice());
    run.db.Execute(sql);
  }
}

// Box 32: only at the access level that may change coordination provisions.
void SetEarthStationCoordinationProv(RepairRun& run) {
  if (run.state.DataLevel != -1) return;
  for (std::string_view table : {"notice", "com_el"}) {
    Sql sql;
    sql << "update " << table
        << " set prov = '9.7A', ntf_rsn = 'D' where ntc_type = 'S' and (ntf_rsn = 'D' or ntf_rsn = 'C')";
    AndNotice(sql, run.NoticeIdNotZero());
    run.db.Execute(sql);
  }
}

// Box 34.  A combined provision code is split into the provision and its
// description; the flag "R" of the 9.11A procedure becomes the description.
// Each statement on notice runs before its com_el twin, which tests com_el's
// own prov.
void FixNoticeProvision(RepairRun& run) {
  constexpr std::string_view kCombined =
      " and (trim(prov) = 'RS46' or trim(prov) = '9.11A' or trim(prov) = 'S9.11A')";
  struct Statement {
    std::string_view text;
    bool combined;  // followed by the test of the combined 9.11A codes
  };
  static constexpr Statement kStatements[] = {
      {"update notice set prov = '9.6', prov_desc = '9.11A', f_aa_type = null where ntf_rsn = 'C'", true},
      {"update com_el set prov = '9.6' where ntf_rsn = 'C'", true},
      {"update notice set prov = '11.2', prov_desc = '9.11A', f_aa_type = null where ntf_rsn = 'N' and plan_id is null",
       true},
      {"update com_el set prov = '11.2' where ntf_rsn = 'N' and plan_id is null", true},
      {"update notice set prov_desc = '9.11A', f_aa_type = null where f_aa_type = 'R'", false},
      {"update notice set prov = '9.6', prov_desc = 'RES553' where ntf_rsn = 'C' and (trim(prov) = '9.6-RES553')", false},
      {"update com_el set prov = '9.6' where ntf_rsn = 'C' and (trim(prov) = '9.6-RES553')", false},
      {"update notice set prov = '11.2', prov_desc = 'RES553' where ntf_rsn = 'N' and (trim(prov) = '11.2-RES553')",
       false},
      {"update com_el set prov = '11.2' where ntf_rsn = 'N' and (trim(prov) = '11.2-RES553')", false},
      {"update notice set prov = '9.6', prov_desc = '21.4-22G' where ntf_rsn = 'C' and (trim(prov) = '9.6-21.4-22G')",
       false},
      {"update com_el set prov = '9.6' where ntf_rsn = 'C' and (trim(prov) = '9.6-21.4-22G')", false},
  };
  for (const Statement& s : kStatements) {
    Sql sql(s.text);
    if (s.combined) sql << kCombined;
    AndNotice(sql, run.NoticeIdNotZero());
    run.db.Execute(sql);
  }
}

}  // namespace fixer::repairs
