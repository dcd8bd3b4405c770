// Frequency value repairs: the unit a frequency is written in (above
// 10500 MHz in GHz, else in MHz), the MHz value kept beside it, the number of
// decimals, the order of a group's assignments, and the lowest and highest
// frequency of every group and beam.
//
// Every division and product is written with a floating-point operand: a
// frequency stored as a whole number must not be divided as an integer.
#include "fixer/core/repairs/Repairs.h"

namespace fixer::repairs {

namespace {

// One unit conversion: the unit and value columns of a table, and how the
// restriction to a notice reaches it.
struct FrequencyColumns {
  std::string_view table, unit, value;
  bool belowGroup;  // restricted through its group
};
constexpr FrequencyColumns kConverted[] = {
    {"assgn", "freq_sym", "freq_assgn", true},
    {"freq", "freq_sym", "freq_assgn", false},
    {"strap", "freq_symup", "freq_up", false},
    {"strap", "freq_symdn", "freq_dn", false},
};

void Restrict(Sql& sql, bool belowGroup, std::int32_t notice) {
  if (belowGroup)
    AndGroupOfNotice(sql, notice);
  else
    AndNotice(sql, notice);
}

// Rewrites the values of unit `from` that pass `limit` in unit `to`, the
// limit tested on `tested` (the value itself, or the value in the new unit).
void Convert(RepairRun& run, std::string_view from, std::string_view to, std::string_view scale,
             std::string_view tested, std::string_view limit) {
  for (const FrequencyColumns& c : kConverted) {
    const std::string value(c.value);
    Sql sql;
    sql << "update " << c.table << " set " << c.unit << " = '" << to << "', " << c.value << " = "
        << run.db.Round(value + std::string(scale), 5) << " where " << c.unit << " = '" << from << "' and ("
        << value << tested << ") " << limit;
    Restrict(sql, c.belowGroup, run.Notice());
    run.db.Execute(sql);
  }
}

}  // namespace

// Box 7: MHz values above 10500 are written in GHz; freq_mhz stays.
void ConvertMHzToGHz(RepairRun& run) { Convert(run, "M", "G", " / 1000.0", "", "> 10500"); }

// Box 8: GHz values below 10501 MHz are written in MHz.  10.501 GHz is
// 10501 MHz exactly in binary floating point too, and stays in GHz.
void ConvertGHzToMHz(RepairRun& run) { Convert(run, "G", "M", " * 1000.0", " * 1000.0", "< 10501"); }

// Box 20, first procedure: five decimals everywhere.  A server database
// keeps its values as they are.
void RoundFrequencies(RepairRun& run) {
  if (run.db.GetEngine() == Engine::PostgreSQL) return;
  Sql assgn("update assgn set " + run.db.RoundEach({"freq_assgn", "freq_mhz"}, 5));
  WhereGroupOfNotice(assgn, run.Notice());
  run.db.Execute(assgn);
  Sql freq("update freq set " + run.db.RoundEach({"freq_assgn", "freq_mhz", "freq_min", "freq_max"}, 5));
  WhereNotice(freq, run.Notice());
  run.db.Execute(freq);
}

namespace {
// freq_mhz from freq_assgn, for each unit.
struct UnitScale {
  std::string_view unit, scaled;
};
constexpr UnitScale kMhzOf[] = {{"M", "freq_assgn"}, {"K", "freq_assgn / 1000.0"}, {"G", "freq_assgn * 1000.0"}};
}  // namespace

// A missing freq_mhz of an assignment.
void FillMissingFreqMhz(RepairRun& run) {
  for (const UnitScale& u : kMhzOf) {
    Sql sql;
    sql << "update assgn set freq_mhz = " << u.scaled << " where freq_sym = '" << u.unit << "' and freq_mhz is null";
    AndGroupOfNotice(sql, run.Notice());
    run.db.Execute(sql);
  }
}

// freq_mhz recomputed for every row of a known unit, in assgn and in freq:
// MHz first, then GHz, then kHz.
void RecalcFreqMhz(RepairRun& run) {
  for (std::string_view unit : {"M", "G", "K"}) {
    const UnitScale* u = nullptr;
    for (const UnitScale& s : kMhzOf)
      if (s.unit == unit) u = &s;
    for (bool assignments : {true, false}) {
      Sql sql;
      sql << "update " << (assignments ? "assgn" : "freq") << " set freq_mhz = " << u->scaled << " where freq_sym = '"
          << u->unit << "'";
      Restrict(sql, assignments, run.Notice());
      run.db.Execute(sql);
    }
  }
}

namespace {

// One group's assignments numbered 1, 2, ... in ascending order of freq_mhz,
// as one unit: a failure leaves the group as it was.  Rows with equal
// frequencies keep their old order, and rows without one come first.
void SortGroupFrequencies(RepairRun& run, std::int32_t group) {
  run.db.Unit([&] {
    Sql condition;
    condition << " where grp_id = " << group << " order by freq_mhz nulls first, seq_no nulls first";
    std::int32_t position = 0;
    for (const Record& row : run.db.Rows("assgn", "seq_no", condition)) {
      ++position;
      // The position is a 16-bit number, as seq_no is.
      const Value next = Value::Int(Value::Int(position).AsInt16());
      run.db.Save("assgn", row, {{"seq_no", next}});
    }
  });
}

}  // namespace

// Box 22.  Groups under the advance-publication provisions keep their order.
void SortFrequencies(RepairRun& run) {
  Sql groups("select grp_id from grp where ((trim(prov) <> '9.1/IA' and trim(prov) <> '9.1/IB') or prov is null)");
  AndNotice(groups, run.Notice());
  groups << " order by grp_id";
  EachShowingFailure(run, groups, "grp_id", [&](std::int32_t g) { SortGroupFrequencies(run, g); });
}

namespace {

// Box 27's handler: an error of the tool itself (a positive number) is named
// first with what was being built, then every error gets the error box.
void ShowFreqMinMaxError(RepairRun& run, std::string_view what) {
  const values::ComError e = CurrentError();
  if (e.Error() > 0)
    run.state.messages.Show("Error building Freq Min Max for " + std::string(what) + " " + std::to_string(e.Error()) +
                                " " + e.Description(),
                            "", Icon::None);
  run.state.ReportRepairFailure(e);
}

}  // namespace

// Box 27, first procedure: a group's band edges from its frequency rows;
// a group whose lowest or highest edge is unknown or 0 stays as it was.
void SetGroupFreqMinMax(RepairRun& run) {
  try {
    Sql sql("select grp_id, min(freq_min) as freqMin, max(freq_max) as freqMax from freq");
    WhereNotice(sql, run.Notice());
    sql << " group by grp_id order by grp_id";
    run.db.ForEach(sql, [&](const Record& row) {
      const std::int32_t g = row["grp_id"].AsInt32();
      const double low = row["freqMin"].AsDouble(0), high = row["freqMax"].AsDouble(0);
      if (!(low > 0 && high > 0)) return;
      Sql update;
      update << "update grp set freq_min = " << Value::Real(low) << ", freq_max = " << Value::Real(high)
             << " where grp_id = " << g;
      run.db.Execute(update);
    });
  } catch (const BoxUndone&) {
    throw;
  } catch (...) {
    ShowFreqMinMaxError(run, "group");
  }
}

// Box 27, second procedure: the same per beam (notice, direction, name).
void SetBeamFreqMinMax(RepairRun& run) {
  try {
    Sql sql("select ntc_id, emi_rcp, beam_name, min(freq_min) as freqMin, max(freq_max) as freqMax from freq");
    WhereNotice(sql, run.Notice());
    sql << " group by ntc_id, emi_rcp, beam_name order by ntc_id, emi_rcp, beam_name";
    run.db.ForEach(sql, [&](const Record& row) {
      const std::int32_t id = row["ntc_id"].AsInt32();
      const double low = row["freqMin"].AsDouble(0), high = row["freqMax"].AsDouble(0);
      if (!(low > 0 && high > 0)) return;
      Sql beam;
      beam << " where ntc_id = " << id << " and emi_rcp = " << Value::Text(row["emi_rcp"].AsText())
           << " and beam_name = " << Value::Text(row["beam_name"].AsText());
      const std::vector<Record> found = run.db.Rows("s_beam", "freq_min", beam);
      if (!found.empty())
        run.db.Save("s_beam", found.front(), {{"freq_min", Value::Real(low)}, {"freq_max", Value::Real(high)}});
    });
  } catch (const BoxUndone&) {
    throw;
  } catch (...) {
    ShowFreqMinMaxError(run, "beam");
  }
}

}  // namespace fixer::repairs
