// Antenna pattern repairs: the notice database's pattern list (ant_type) is
// refilled from the space reference database, withdrawn pattern ids of earth
// station antennas and associated earth stations are remapped, associated
// earth stations whose pattern does not fit the kind of notice are listed in
// the two check tables, and pattern ids that the reference list does not know
// are replaced by their counterparts.
//
// The reference database is a notice-tool file of its own (rf_ant_type,
// rf_ant_type_convert_rtoe); the Fix driver opens it as RefConnection.
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

#include "facts/tables.h"
#include "fixer/core/repairs/Repairs.h"
#include "kovacls/Engine.h"
#include "profile/Folders.h"

namespace fixer::repairs {

namespace {

std::string DefaultReferencePath() { return profile::QmSoftFolder("refdata") + "/astrobase.MDB"; }

// The columns of the pattern list that the reference list has too, in the
// list's own order and under the names the facts give them: the reference
// file only says which of them it holds.
std::vector<std::string_view> SharedColumns(RepairDb& reference) {
  std::vector<std::string> held;
  for (const Record& r : reference.Select(Sql("select name from pragma_table_info('rf_ant_type')"))) {
    std::string name = r["name"].AsText();
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    held.push_back(std::move(name));
  }
  std::vector<std::string_view> shared;
  for (const schema::Column& c : schema::kAntType.columns)
    if (std::find(held.begin(), held.end(), c.DbName()) != held.end()) shared.push_back(c.DbName());
  return shared;
}

}  // namespace

// Box 5: ant_type becomes a copy of the reference list, in one unit, so that
// a reference database that cannot be read leaves the old list in place.
// The columns both lists have are copied; the others stay empty.  Nothing is
// reported, as before.
void UpdateAntennaTypes(RepairRun& run) {
  try {
    if (run.state.RefDatabasePath.empty()) run.state.RefDatabasePath = DefaultReferencePath();
    // The reference file is opened before the unit begins.
    auto ref = kovacls::detail::ConnectSqlite(run.state.RefDatabasePath, true, false);
    RepairDb reference(*ref);
    const std::vector<std::string_view> shared = SharedColumns(reference);
    if (shared.empty()) return;  // no reference list: the old one stays
    std::string columns;
    for (std::string_view c : shared) columns += (columns.empty() ? "" : ", ") + std::string(c);
    const std::vector<Record> patterns =
        reference.Select(Sql("select " + columns + " from rf_ant_type order by pattern_id"));
    run.db.Unit([&] {
      run.db.Execute(Sql("delete from ant_type"));
      for (const Record& p : patterns) {
        Sql add("insert into ant_type (" + columns + ") values (");
        for (std::size_t i = 0; i < shared.size(); ++i) add << (i == 0 ? "" : ", ") << p[shared[i]];
        add << ")";
        run.db.Execute(add);
      }
    });
  } catch (const BoxUndone&) {
    throw;
  } catch (...) {
  }
}

namespace {

constexpr std::string_view kPotentialPatternErrors = " Potential Pattern Errors ";

// Fills one check table with the associated earth stations of the notices
// that `notices` selects whose pattern id passes `condition`, and sets the
// pattern error text when the table then holds a row.  Every failure is
// passed over.
void CheckPatterns(RepairRun& run, std::string_view table, std::string_view notices, std::string_view condition) {
  try {
    run.db.Execute(Sql("delete from " + std::string(table)));
  } catch (const BoxUndone&) {
    throw;
  } catch (...) {
  }
  try {
    Sql fill;
    fill << "insert into " << table << " (grp_id, seq_no, pattern_id) select grp_id, seq_no, pattern_id from e_as_stn"
         << " where " << condition << " and grp_id in (select grp_id from grp where ntc_id in (" << notices;
    AndNotice(fill, run.Notice()) << "))";
    run.db.Execute(fill);
  } catch (const BoxUndone&) {
    throw;
  } catch (...) {
  }
  try {
    const std::vector<Record> count = run.db.Select(Sql("select count(grp_id) as reccount from " + std::string(table)));
    if (!count.empty() && count.front()["reccount"].AsInt32() > 0)
      run.state.PatternErrorText = std::string(kPotentialPatternErrors);
  } catch (const BoxUndone&) {
    throw;
  } catch (...) {
  }
}

}  // namespace

// Box 33: withdrawn patterns of earth station antennas and associated earth
// stations get their successors; an associated station of type "P" keeps the
// patterns that only the plan uses.
void FixAssocStationPattern(RepairRun& run) {
  struct Remap {
    std::string_view table;
    int pattern;
    std::string_view condition;
  };
  static constexpr Remap kRemaps[] = {
      {"e_ant", 33, "pattern_id = 506 or pattern_id = 507"},
      {"e_ant", 76, "pattern_id = 519 or pattern_id = 520"},
      {"e_as_stn", 33, "pattern_id = 506 or pattern_id = 507"},
      {"e_as_stn", 76, "pattern_id = 519 or pattern_id = 520"},
      {"e_as_stn", 33, "pattern_id = 365 and stn_type <> 'P'"},
      {"e_as_stn", 46, "pattern_id = 380 and stn_type <> 'P'"},
      {"e_as_stn", 76, "pattern_id = 383 and stn_type <> 'P'"},
      {"e_as_stn", 92, "pattern_id = 400 and stn_type <> 'P'"},
  };
  for (const Remap& r : kRemaps) {
    Sql sql;
    sql << "update " << r.table << " set pattern_id = " << Value::Int(r.pattern) << " where (" << r.condition << ")";
    if (r.table == "e_ant")
      AndNotice(sql, run.Notice());
    else
      AndGroupOfNotice(sql, run.Notice());
    run.db.Execute(sql);
  }
  CheckPatternErrors(run);
  CheckPlanPatternErrors(run);
}

// Associated earth stations of notices that are no plan notices, with a
// pattern of the plans (96 to 500).  This check starts the run's text afresh.
void CheckPatternErrors(RepairRun& run) {
  run.state.PatternErrorText.clear();
  CheckPatterns(run, "e_as_stn_err", "select ntc_id from notice where ntf_rsn <> 'B' and ntf_rsn <> 'P' and plan_id is null",
                "pattern_id between 96 and 500");
}

// Associated earth stations of plan notices with a pattern below the plans'.
void CheckPlanPatternErrors(RepairRun& run) {
  CheckPatterns(run, "e_as_stn_err_pl", "select ntc_id from notice where (ntf_rsn = 'B')", "pattern_id < 97");
}

namespace {

// The pattern family counterparts of the opposite direction.
constexpr std::pair<std::string_view, std::string_view> kCounterparts[] = {
    {"MODTES", "MODRES"},       {"MODRES", "MODTES"},       {"R13TES", "R13RES"},
    {"R13RES", "R13TES"},       {"R2TES", "R2RES"},         {"R2RES", "R2TES"},
    {"BIFROST-TES1", "BIFROST-RES"}, {"BIFROST-TES2", "BIFROST-RES"}, {"BIFROST-TES3", "BIFROST-RES"},
    {"BIFROST-RES", "BIFROST-TES1"},
};

std::string Trimmed(std::string s) {
  const auto first = s.find_first_not_of(' ');
  const auto last = s.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

// What the reference list says about pattern ids, asked once per id and run.
class PatternReference {
 public:
  PatternReference(soci::session& ref, RepairDb& notices) : db_(ref), notices_(notices) {}

  bool Knows(std::int16_t p) {
    return Cached(known_, p, [&] {
      Sql sql;
      sql << "select emi_rcp from rf_ant_type where pattern_id = " << Value::Int(p);
      return static_cast<std::int16_t>(db_.Select(sql).empty() ? 0 : 1);
    }) != 0;
  }

  // The emitting counterpart of a receiving pattern; 0 when there is none.
  std::int16_t ConvertReceivePattern(std::int16_t p) {
    return Cached(converted_, p, [&] {
      Sql sql;
      sql << "select pattern_id_e from rf_ant_type_convert_rtoe where pattern_id = " << Value::Int(p)
          << " order by pattern_id_e";
      const std::vector<Record> rows = db_.Select(sql);
      return rows.empty() ? std::int16_t{0} : rows.front()["pattern_id_e"].AsInt16();
    });
  }

  // The pattern of the same family and kind in the opposite direction; 0
  // when the pattern is unknown or has no counterpart.  The reference list no
  // longer holds the withdrawn id, so its name and kind are those of the
  // notice database's own pattern list, which the Fix refreshes from the
  // reference list only after this repair.
  std::int16_t FindMatchingPattern(std::int16_t p) {
    return Cached(matched_, p, [&] {
      Sql sql;
      sql << "select pattern, f_ant_type, f_sub_type, f_ant_new from ant_type where pattern_id = " << Value::Int(p);
      const std::vector<Record> rows = notices_.Select(sql);
      if (rows.empty() || rows.front()["pattern"].IsNull()) return std::int16_t{0};
      const Record& row = rows.front();
      const std::string pattern = Trimmed(row["pattern"].AsText());
      std::string_view counterpart;
      for (const auto& [name, other] : kCounterparts)
        if (pattern == name) counterpart = other;
      if (counterpart.empty()) return std::int16_t{0};
      Sql match;
      match << "select pattern_id from rf_ant_type where pattern = " << Value::Text(std::string(counterpart));
      for (std::string_view column : {"f_ant_type", "f_sub_type", "f_ant_new"}) {
        const Value& v = row[column];
        if (v.IsNull())
          match << " and " << column << " is null";
        else
          match << " and " << column << " = " << v;
      }
      match << " order by pattern_id";
      const std::vector<Record> found = db_.Select(match);
      return found.empty() ? std::int16_t{0} : found.front()["pattern_id"].AsInt16();
    });
  }

 private:
  template <class F>
  std::int16_t Cached(std::map<std::int16_t, std::int16_t>& cache, std::int16_t p, F ask) {
    auto it = cache.find(p);
    if (it == cache.end()) it = cache.emplace(p, ask()).first;
    return it->second;
  }

  RepairDb db_;
  RepairDb& notices_;
  std::map<std::int16_t, std::int16_t> known_, converted_, matched_;
};

// One table's pattern ids that the reference list does not know: a receiving
// pattern's emitting counterpart, for an earth station antenna the family's
// opposite pattern, and otherwise none.  9999 is never touched.
void AlignTablePatternIds(RepairRun& run, PatternReference& reference, std::string_view table) {
  Sql condition(" where pattern_id is not null and pattern_id <> 9999");
  if (table == "e_as_stn")
    AndGroupOfNotice(condition, run.NoticeIdNotZero());
  else
    AndNotice(condition, run.NoticeIdNotZero());
  for (const Record& row : run.db.Rows(table, "pattern_id", condition)) {
    const std::int16_t p = row["pattern_id"].AsInt16();
    if (p <= 0 || reference.Knows(p)) continue;
    std::int16_t q = reference.ConvertReceivePattern(p);
    if (q == 0 && table == "e_ant") q = reference.FindMatchingPattern(p);
    run.db.Save(table, row, {{"pattern_id", q != 0 ? Value::Int(q) : Value()}});
  }
}

}  // namespace

// Box 35.
void FixAntennaPatternIds(RepairRun& run) {
  PatternReference reference(run.state.RefConnection.Cn(), run.db);
  for (std::string_view table : {"s_beam", "e_ant", "e_as_stn"}) AlignTablePatternIds(run, reference, table);
}

}  // namespace fixer::repairs
