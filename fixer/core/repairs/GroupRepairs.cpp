// Repairs of the rows below a notice's groups: designations and powers of
// emissions, empty assignment and emission rows, associated station names,
// dates in use, fields that do not fit a group's direction, beam names, the
// emission type flag, empty advance-publication groups, the visible-earth and
// region symbols, the area number kept in grp and diag_grp, and the precision
// of elevation angles.
#include <cctype>
#include <cstdio>

#include "fixer/core/repairs/Repairs.h"

namespace fixer::repairs {

// Box 0.  A designation of emission has 9 characters, filled with hyphens: a
// designation padded with blanks (or ended by a line feed) is cut to its
// first 7, and a 7- or 8-character one is filled up.  "SENSOR" and its blanks
// are left as they are.
void FixEmissionDesignation(RepairRun& run) {
  RepairDb& db = run.db;
  const std::string right2 = db.Right("design_emi", 2), right1 = db.Right("design_emi", 1);
  ExecuteForGroups(run, "update emiss set design_emi = substr(design_emi, 1, 7) where " + right2 +
                        " = '  ' and substr(design_emi, 1, 6) <> 'SENSOR'");
  ExecuteForGroups(run, "update emiss set design_emi = substr(design_emi, 1, 7) where " + right1 +
                        " = ' ' and substr(design_emi, 1, 6) <> 'SENSOR'");
  ExecuteForGroups(run, "update emiss set design_emi = substr(design_emi, 1, 7) where " + right1 + " = '\n'");
  ExecuteForGroups(run, "update emiss set design_emi = design_emi || '--' where length(design_emi) = 7");
  ExecuteForGroups(run, "update emiss set design_emi = design_emi || '-' where length(design_emi) = 8");
}

// Box 2.
void FixAssocStationName(RepairRun& run) {
  Sql sql("update e_as_stn set stn_name = upper(stn_name)");
  WhereGroupOfNotice(sql, run.Notice());
  run.db.Execute(sql);
}

// Box 6: assignment rows without a frequency, emission rows without a
// designation or a power.
void DeleteEmptyEmissionRows(RepairRun& run) {
  ExecuteForGroups(run, "delete from assgn where freq_sym is null and freq_assgn is null");
  ExecuteForGroups(run,
               "delete from emiss where ((design_emi is null or design_emi = '') and (pep_max is null) and "
               "(pwr_ds_max is null) and (pep_min is null) and (pwr_ds_min is null) and (c_to_n is null))");
}

namespace {
bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
}  // namespace

// Box 9: a date in use stored a century too early.  The new date keeps its
// day and month; 29 February of a year whose century later is no leap year
// becomes the 28th, the last day of that month.
void FixDateInuse(RepairRun& run) {
  Sql condition(" where d_inuse < '1950-01-01'");
  AndGroupOfNotice(condition, run.Notice());
  for (const Record& row : run.db.Rows("grp", run.db.DateText("d_inuse") + " as d_inuse", condition)) {
    int y = 0, m = 0, d = 0;
    const std::string iso = row["d_inuse"].AsText();
    if (std::sscanf(iso.c_str(), "%d-%d-%d", &y, &m, &d) != 3)
      throw values::ComError(13, "MVTFixV7", "Type mismatch");
    y += 100;
    if (m == 2 && d == 29 && !IsLeapYear(y)) d = 28;
    char moved[40];
    std::snprintf(moved, sizeof moved, "%04d-%02d-%02d", y, m, d);
    run.db.Save("grp", row, {{"d_inuse", Value::Text(moved)}});
  }
}

// Box 14: group and associated-station fields that do not apply to the
// group's direction or its notice's kind.
void ClearBeamData(RepairRun& run) {
  const std::int32_t n = run.Notice();
  for (std::string_view statement : {"update grp set f_no_intfr = null where f_no_intfr = 'N'",
                                     "update grp set noise_t = null where emi_rcp = 'E'",
                                     "update grp set polar_ang = null where polar_type <> 'L'"}) {
    Sql sql(statement);
    AndNotice(sql, n);
    run.db.Execute(sql);
  }
  struct ByDirection {
    std::string_view statement;  // followed by the direction's group selection
    std::string_view direction;
  };
  static constexpr ByDirection kByDirection[] = {
      {"update e_as_stn set noise_t = null where grp_id in ", "R"},
      {"update e_as_stn set pwr_max = null, bdwdth_aggr = null, f_trp_band = null where grp_id in ", "E"},
      {"update grp set pwr_max = null, bdwdth_aggr = null, f_trp_band = null where grp_id in ", "R"},
  };
  for (const ByDirection& s : kByDirection) {
    Sql sql(s.statement);
    sql << "(select grp_id from grp where emi_rcp = '" << s.direction << "'";
    AndNotice(sql, n) << ")";
    run.db.Execute(sql);
  }
  Sql band(
      "update grp set f_trp_band = null where grp_id in (select grp_id from grp where ntc_id in "
      "(select ntc_id from notice where (ntc_type = 'G' or ntc_type = 'N')");
  AndNotice(band, n) << "))";
  run.db.Execute(band);
  // The emission powers of an earth station's receiving groups.
  Sql powers(
      "update emiss set pep_max = null, pwr_ds_max = null, pep_min = null, pwr_ds_min = null where grp_id in "
      "(select grp_id from grp where emi_rcp = 'R' and ntc_id in (select ntc_id from e_stn");
  WhereNotice(powers, n) << "))";
  run.db.Execute(powers);
}

// Box 17.
void TrimBeamNames(RepairRun& run) {
  for (std::string_view table : {"grp", "s_beam", "e_ant"}) {
    Sql sql;
    sql << "update " << table << " set beam_name = trim(beam_name)";
    WhereNotice(sql, run.Notice());
    run.db.Execute(sql);
  }
}

// Box 18.
void ClearEmissionTypeFlag(RepairRun& run) {
  ExecuteForGroups(run, "update emiss set f_emi_type = null where f_emi_type = 'A'");
}

// Box 29: the emission powers to one decimal.  A server database keeps its
// values as they are.
void RoundEmissionPower(RepairRun& run) {
  if (run.db.GetEngine() == Engine::PostgreSQL) return;
  Sql sql("update emiss set " +
          run.db.RoundEach({"pep_max", "pwr_ds_max", "pep_min", "pwr_ds_min", "c_to_n", "pwr_ds_nbw"}, 1));
  WhereGroupOfNotice(sql, run.Notice());
  run.db.Execute(sql);
}

// Box 39: the elevation angles to one decimal.  A server database keeps its
// values as they are.
void RoundElevationAngles(RepairRun& run) {
  if (run.db.GetEngine() == Engine::PostgreSQL) return;
  Sql sql("update hor_elev set elev_ang = " + run.db.Round("elev_ang", 1));
  WhereNotice(sql, run.Notice());
  run.db.Execute(sql);
}

// Box 30: a group of the advance-publication beam without an assignment goes,
// with its service classes; a group being suppressed ("S") stays.  Each
// group goes as one unit: a group that cannot be deleted keeps its service
// classes.
void DeleteEmptyAdvpGroups(RepairRun& run) {
  Sql condition(" where beam_name = 'ADVP' and (act_code is null or act_code <> 'S')");
  AndNotice(condition, run.Notice());
  for (const Record& group : run.db.Rows("grp", "grp_id", condition)) {
    const std::int32_t g = group["grp_id"].AsInt32();
    Sql assignments;
    assignments << "select count(*) as n from assgn where grp_id = " << g;
    if (run.db.Select(assignments).front()["n"].AsInt32() > 0) continue;
    run.db.Unit([&] {
      Sql classes;
      classes << "delete from srv_cls where grp_id = " << g;
      run.db.Execute(classes);
      run.db.Delete("grp", group);
    });
  }
}

namespace {

// The visible-earth and region names that stand for a service-area symbol.
struct AreaSymbol {
  std::string_view symbol;
  std::initializer_list<std::string_view> names;  // upper case
};
const AreaSymbol kAreaSymbols[] = {
    {"XVE", {"VISIBLE EARTH", "VISIBLEEARTH", "XVE"}},
    {"XR1", {"REGION1", "REGION 1", "RGN1", "RGN 1", "RG1", "RG 1", "XR1", "XR 1"}},
    {"XR2", {"REGION2", "REGION 2", "RGN2", "RGN 2", "RG2", "RG 2", "XR2", "XR 2"}},
    {"XR3", {"REGION3", "REGION 3", "RGN3", "RGN 3", "RG3", "RG 3", "XR3", "XR 3"}},
};

std::string Upper(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

std::string_view SymbolOf(const std::string& name) {
  const std::string upper = Upper(name);
  for (const AreaSymbol& a : kAreaSymbols)
    for (std::string_view n : a.names)
      if (upper == n) return a.symbol;
  return {};
}

// The group ends with one service-area row holding the symbol, beside any it
// had.
void AddServiceAreaSymbol(RepairRun& run, std::int32_t group, const std::string& areaName) {
  const Value symbol = Value::Text(std::string(SymbolOf(areaName)));
  Sql present;
  present << "select ctry from srv_area where grp_id = " << group << " and ctry = " << symbol;
  if (!run.db.Select(present).empty()) return;
  Sql add;
  add << "insert into srv_area (grp_id, ctry) values (" << group << ", " << symbol << ")";
  run.db.Execute(add);
}

}  // namespace

// Box 36: a visible-earth or region name given as an add notice's service
// area becomes the service-area symbol, and the name is cleared, both as one
// unit: a group whose symbol cannot be stored keeps its name.
void SetVisibleEarthSymbol(RepairRun& run) {
  Sql sql("select grp_id, area_name from grp where (");
  bool first = true;
  for (const AreaSymbol& a : kAreaSymbols)
    for (std::string_view name : a.names) {
      if (!first) sql << " or ";
      first = false;
      sql << "upper(area_name) = '" << name << "'";
    }
  sql << ") and ntc_id in (select ntc_id from notice where ntf_rsn = 'A'";
  AndNotice(sql, run.Notice()) << ")";
  for (const Record& row : run.db.Select(sql)) {
    const std::int32_t g = row["grp_id"].AsInt32();
    run.db.Unit([&] {
      Sql clear;
      clear << "update grp set area_name = null where grp_id = " << g;
      run.db.Execute(clear);
      AddServiceAreaSymbol(run, g, row["area_name"].AsText());
    });
  }
}

// Box 38: the area number of a group and its service-area diagram row are
// kept in step; the diagram row's number wins, and a group without any
// diagram row gets one.
void AlignAreaNoDiagGrp(RepairRun& run) {
  const std::int32_t n = run.Notice();
  Sql align(
      "update grp set area_no = diag_grp.diag_no from diag_grp where grp.grp_id = diag_grp.grp_id and "
      "diag_grp.diag_type = 'SA' and diag_grp.diag_no is not null");
  AndNotice(align, n, "grp.ntc_id");
  run.db.Execute(align);
  Sql groups(
      "select grp.grp_id as grp_id, grp.area_no as area_no, diag_grp.grp_id as diag_grp_id, "
      "diag_grp.diag_type as diag_type from grp left join diag_grp on grp.grp_id = diag_grp.grp_id "
      "where grp.area_no is not null");
  AndNotice(groups, n, "grp.ntc_id");
  // The selection reads diag_grp, which the walk writes: the groups without
  // a diagram row are read first, and only their two values kept.
  std::vector<std::pair<Value, Value>> missing;
  run.db.ForEach(groups, [&](const Record& row) {
    if (row["diag_grp_id"].IsNull()) missing.emplace_back(row["grp_id"], row["area_no"]);
  });
  for (const auto& [group, area] : missing) {
    Sql add;
    add << "insert into diag_grp (grp_id, diag_type, diag_no) values (" << group.AsInt32() << ", 'SA', "
        << Value::Int(area.AsInt16()) << ")";
    run.db.Execute(add);
  }
}

}  // namespace fixer::repairs
