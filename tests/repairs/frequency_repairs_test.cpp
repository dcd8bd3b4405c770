// Frequency value repairs on both engines.
#include "RepairDb.h"

namespace {

using repairtest::RepairCase;

// Each row is read back as one string, its columns parted by blanks and a null shown as "-", so "1
// G 11.7 11700" is seq_no 1, unit G, the assigned value 11.7 and 11700 in MHz. grp_id sorts the
// rows but is not selected, so a case using this query should keep to one group, as the three
// below do with group 10; rows of two groups could not be told apart. The string has to stay above
// kCases, because objects at namespace scope are initialised in order of definition and the table
// reads it.
const std::string kAssignments = "select seq_no, freq_sym, freq_assgn, freq_mhz from assgn order by grp_id, seq_no";
// Two values to seven decimals, whole: whether they were rounded to five.
const std::string kSevenDecimals =
    "select cast(round(a.freq_assgn * 10000000) as integer), cast(round(b.freq_mhz * 10000000) as integer) "
    "from assgn a, assgn b where a.seq_no = 2 and b.seq_no = 4";

// An entry gives by position its name, the box, the statements that fill the database, the notice
// to repair (0 for all) and the queries with their expected rows. Later fields may be left off;
// {}, 0 and "" hold their places when a further one is needed. The unit cases sit on the limits.
// Box 7 turns M into G only above 10500, so 10500 stays and 10500.5 becomes 10.5005. Box 8 turns G
// into M below 10.501, so 10.5005 becomes 10500.5 and 10.501 stays. The two values of a strap row
// are judged separately: 14000 becomes 14 beside an unchanged 10000.
const RepairCase kCases[] = {
    {"MegahertzAbove10500WrittenInGigahertz",
     7,
     {"insert into grp (grp_id, ntc_id) values (10, 1)",
      "insert into assgn (grp_id, seq_no, freq_sym, freq_assgn, freq_mhz) values (10, 1, 'M', 11700, 11700), "
      "(10, 2, 'M', 10500, 10500), (10, 3, 'M', 10500.5, 10500.5), (10, 4, 'K', 20000, 20)",
      "insert into freq (ntc_id, grp_id, seq_no, freq_sym, freq_assgn) values (1, 10, 1, 'M', 12000)",
      "insert into strap (ntc_id, strp_id, freq_symup, freq_up, freq_symdn, freq_dn) values (1, 1, 'M', 14000, "
      "'M', 10000)"},
     0,
     // freq_mhz keeps its value.
     {{kAssignments, {"1 G 11.7 11700", "2 M 10500 10500", "3 G 10.5005 10500.5", "4 K 20000 20"}},
      {"select freq_sym, freq_assgn from freq", {"G 12"}},
      {"select freq_symup, freq_up, freq_symdn, freq_dn from strap", {"G 14 M 10000"}}}},
    {"GigahertzBelow10501WrittenInMegahertz",
     8,
     {"insert into grp (grp_id, ntc_id) values (10, 1)",
      "insert into assgn (grp_id, seq_no, freq_sym, freq_assgn) values (10, 1, 'G', 10.5), (10, 2, 'G', 10.501), "
      "(10, 3, 'G', 10.5005)",
      "insert into freq (ntc_id, grp_id, seq_no, freq_sym, freq_assgn) values (1, 10, 1, 'G', 4)",
      "insert into strap (ntc_id, strp_id, freq_symup, freq_up, freq_symdn, freq_dn) values (1, 1, 'G', 14, 'G', 4)"},
     0,
     {{kAssignments, {"1 M 10500 -", "2 G 10.501 -", "3 M 10500.5 -"}},
      {"select freq_sym, freq_assgn from freq", {"M 4000"}},
      {"select freq_symup, freq_up, freq_symdn, freq_dn from strap", {"G 14 M 4000"}}}},
    {"UnitConversionOfOneNotice",
     7,
     {"insert into grp (grp_id, ntc_id) values (10, 1), (20, 2)",
      "insert into assgn (grp_id, seq_no, freq_sym, freq_assgn) values (10, 1, 'M', 11700), (20, 1, 'M', 11700)",
      "insert into strap (ntc_id, strp_id, freq_symup, freq_up) values (1, 1, 'M', 14000), (2, 1, 'M', 14000)"},
     2,
     {{"select grp_id, freq_sym, freq_assgn from assgn order by grp_id", {"10 M 11700", "20 G 11.7"}},
      {"select ntc_id, freq_symup, freq_up from strap order by ntc_id", {"1 M 14000", "2 G 14"}}}},
    {"MegahertzValuesRoundedFilledAndRecomputed",
     20,
     {"insert into grp (grp_id, ntc_id) values (10, 1)",
      "insert into assgn (grp_id, seq_no, freq_sym, freq_assgn, freq_mhz) values (10, 1, 'K', 5000, null), "
      "(10, 2, 'M', 1.1234567, 7), (10, 3, 'G', 12.5, 1), (10, 4, null, 3, 9.1234567)",
      "insert into freq (ntc_id, grp_id, seq_no, freq_sym, freq_assgn, freq_mhz, freq_min, freq_max) values "
      "(1, 10, 1, 'G', 11.7, 0, 1.1234567, 2)"},
     0,
     // Every row of a known unit ends with its value in MHz, whatever it held.
     {{kAssignments, {"1 K 5000 5", "2 M 1.12346 1.12346", "3 G 12.5 12500", "4 - 3 9.12346"}},
      {"select freq_mhz, freq_min, freq_max from freq", {"11700 1.12346 2"}},
      {kSevenDecimals, {"11234600 91234600"}}},
     {},
     0,
     "",
     // A server database is filled and recomputed, but not rounded.
     {{kSevenDecimals, {"11234567 91234567"}}}},
    {"MegahertzValuesOfOneNotice",
     20,
     {"insert into grp (grp_id, ntc_id) values (10, 1), (20, 2)",
      "insert into assgn (grp_id, seq_no, freq_sym, freq_assgn, freq_mhz) values (10, 1, 'K', 5000, null), "
      "(20, 1, 'K', 5000, null)"},
     1,
     {{"select grp_id, freq_mhz from assgn order by grp_id", {"10 5", "20 -"}}}},
    {"AssignmentsSortedByFrequency",
     22,
     {"insert into grp (grp_id, ntc_id, prov) values (10, 1, null), (20, 1, '9.1/IA '), (30, 1, 'X'), (40, 1, null)",
      "insert into assgn (grp_id, seq_no, freq_sym, freq_assgn, freq_mhz, f_cmp_rec) values "
      "(10, 1, 'M', 14250, 14250, 'a'), (10, 2, 'M', 11700, 11700, 'b'), (10, 3, 'M', 12500, 12500, null), "
      "(20, 1, 'M', 300, 300, null), (20, 2, 'M', 200, 200, null), "
      "(30, 1, 'M', 300, 300, null), (30, 2, null, null, null, null)",
      "insert into assgn (grp_id, seq_no, freq_sym, freq_assgn, freq_mhz) with recursive n(i) as "
      "(select 1 union all select i + 1 from n where i < 30) select 40, i, 'M', 1000 - i, 1000 - i from n"},
     0,
     // Groups under the advance-publication provisions keep their order; a
     // row without a frequency comes first.
     {{"select grp_id, seq_no, freq_mhz, f_cmp_rec from assgn where grp_id < 40 order by grp_id, seq_no",
       {"10 1 11700 b", "10 2 12500 -", "10 3 14250 a", "20 1 300 -", "20 2 200 -", "30 1 - -", "30 2 300 -"}},
      {"select seq_no, freq_mhz from assgn where grp_id = 40 and seq_no in (1, 2, 30) order by seq_no",
       {"1 970", "2 971", "30 999"}}}},
    {"AssignmentsSortedForOneNotice",
     22,
     {"insert into grp (grp_id, ntc_id) values (10, 1), (20, 2)",
      "insert into assgn (grp_id, seq_no, freq_mhz) values (10, 1, 300), (10, 2, 200), (20, 1, 300), (20, 2, 200)"},
     2,
     {{"select grp_id, seq_no, freq_mhz from assgn order by grp_id, seq_no",
       {"10 1 300", "10 2 200", "20 1 200", "20 2 300"}}}},
    {"BandEdgesOfGroupsAndBeams",
     27,
     {"insert into grp (grp_id, ntc_id, freq_min, freq_max) values (10, 1, 1, 2), (20, 1, 1, 2), (30, 1, 1, 2)",
      "insert into s_beam (ntc_id, emi_rcp, beam_name, freq_min, freq_max) values (1, 'E', 'B1', 1, 2), "
      "(1, 'R', 'B2', 1, 2), (1, 'E', 'B3', 1, 2)",
      "insert into freq (ntc_id, grp_id, seq_no, emi_rcp, beam_name, freq_min, freq_max) values "
      "(1, 10, 1, 'E', 'B1', 100, 200), (1, 10, 2, 'E', 'B1', 50, 150), (1, 20, 1, 'R', 'B2', null, 300), "
      "(1, 30, 1, 'E', 'B3', 0, 10)"},
     0,
     // A group or beam whose lowest edge is unknown or 0 stays as it was.
     {{"select grp_id, freq_min, freq_max from grp order by grp_id", {"10 50 200", "20 1 2", "30 1 2"}},
      {"select beam_name, freq_min, freq_max from s_beam order by beam_name", {"B1 50 200", "B2 1 2", "B3 1 2"}}}},
    {"BandEdgesOfOneNotice",
     27,
     {"insert into grp (grp_id, ntc_id, freq_min, freq_max) values (10, 1, 1, 2), (20, 2, 1, 2)",
      "insert into s_beam (ntc_id, emi_rcp, beam_name, freq_min, freq_max) values (1, 'E', 'B1', 1, 2), "
      "(2, 'E', 'B1', 1, 2)",
      "insert into freq (ntc_id, grp_id, seq_no, emi_rcp, beam_name, freq_min, freq_max) values "
      "(1, 10, 1, 'E', 'B1', 100, 200), (2, 20, 1, 'E', 'B1', 100, 200)"},
     2,
     {{"select grp_id, freq_min, freq_max from grp order by grp_id", {"10 1 2", "20 100 200"}},
      {"select ntc_id, freq_min, freq_max from s_beam order by ntc_id", {"1 1 2", "2 100 200"}}}},
};

// The table must be complete before this point. Its sorting case gives group 40 thirty rows with
// freq_mhz 1000 - i, the reverse of the wanted order: 970 has to go from seq_no 30 to 1 and 999
// from 1 to 30, so every new number is one that another row held before. In group 10, f_cmp_rec
// 'a' moves from 1 to 3 with its 14250, which shows that the whole row is renumbered and not just
// its frequency. Band edges are the lowest freq_min and highest freq_max of the matching freq
// rows: 100 to 200 and 50 to 150 give 50 to 200.
REPAIR_CASE_SUITE(FrequencyRepairs, kCases);

}  // namespace
