// Antenna pattern repairs on both engines, against a space reference
// database of the test's own.
#include "RepairDb.h"

namespace {

using repairtest::RepairCase;

// The reference rows go in a field of their own, apart from the setup, which fills the ant_type
// table that is being repaired. 21 and 22 share the pattern name R13RES and differ in f_ant_type,
// so that replacing the withdrawn 20 ('R13TES', type A) must look at the type as well as the name
// to arrive at 21. 31 is the counterpart of 25, where the ending TES2 has to match RES. The
// conversion row leads from 7 to 12, and 12 is itself in the list.
const std::vector<std::string> kReference = {
    "insert into rf_ant_type (pattern_id, pattern, emi_rcp, f_ant_type, f_sub_type, f_ant_new, coefa) values "
    "(5, 'APEREC01', 'R', null, null, null, 1.5), (12, 'APEREC12', 'E', null, null, null, null), "
    "(21, 'R13RES', 'R', 'A', null, 'N', null), (22, 'R13RES', 'R', 'B', null, 'N', null), "
    "(31, 'BIFROST-RES', 'R', null, null, null, null)",
    "insert into rf_ant_type_convert_rtoe (pattern_id, pattern_id_e) values (7, 12)",
};

// One notification (1) and one plan notice (2), with their groups.
const std::vector<std::string> kStations = {
    "insert into notice (ntc_id, ntf_rsn, plan_id) values (1, 'N', null), (2, 'B', null), (3, 'N', null)",
    "insert into grp (grp_id, ntc_id) values (10, 1), (20, 2), (30, 3)",
    "insert into e_ant (ntc_id, emi_rcp, beam_name, pattern_id) values (1, 'E', 'A1', 507), (1, 'E', 'A2', 520), "
    "(3, 'E', 'A3', 506)",
    "insert into e_as_stn (grp_id, seq_no, pattern_id, stn_type) values (10, 1, 383, 'X'), (10, 2, 365, 'P'), "
    "(10, 3, 519, null), (10, 4, 50, 'X'), (30, 1, 400, 'X')",
};

// After the name, box, setup, notice and expected rows, an entry may give the reference rows, a
// level and the message the repair has to return, whose blanks at both ends are part of the text.
// Box 5 replaces the whole list: 99 disappears and 'STALE' under 5 becomes APEREC01, even when a
// notice is chosen. In the box 33 listing case, 120 is reported for notification 1 but not for
// notice 3, which has a plan_id, and 96 goes to the second list because notice 2 has reason B; 95
// and 97 are in neither.
const RepairCase kCases[] = {
    {"AntennaTypesCopiedFromTheReferenceList",
     5,
     {"insert into ant_type (pattern_id, pattern) values (99, 'OLD'), (5, 'STALE')"},
     0,
     {{"select pattern_id, pattern, emi_rcp, f_ant_type, coefa from ant_type order by pattern_id",
       {"5 APEREC01 R - 1.5", "12 APEREC12 E - -", "21 R13RES R A -", "22 R13RES R B -", "31 BIFROST-RES R - -"}}},
     kReference},
    {"AntennaTypesCopiedWholeWhateverTheNotice",
     5,
     {"insert into ant_type (pattern_id, pattern) values (99, 'OLD')"},
     1,
     {{"select pattern_id from ant_type order by pattern_id", {"5", "12", "21", "22", "31"}}},
     kReference},
    {"WithdrawnStationPatternsRemapped",
     33,
     kStations,
     0,
     {{"select beam_name, pattern_id from e_ant order by beam_name", {"A1 33", "A2 76", "A3 33"}},
      {"select grp_id, seq_no, pattern_id from e_as_stn order by grp_id, seq_no",
       {"10 1 76", "10 2 365", "10 3 76", "10 4 50", "30 1 92"}},
      // The plan pattern 365 that a station of type "P" keeps is listed for a
      // notification.
      {"select grp_id, seq_no, pattern_id from e_as_stn_err", {"10 2 365"}},
      {"select grp_id, seq_no, pattern_id from e_as_stn_err_pl", {}}},
     {},
     0,
     " Potential Pattern Errors "},
    {"WithdrawnStationPatternsOfOneNotice",
     33,
     kStations,
     3,
     {{"select beam_name, pattern_id from e_ant order by beam_name", {"A1 507", "A2 520", "A3 33"}},
      {"select grp_id, seq_no, pattern_id from e_as_stn order by grp_id, seq_no",
       {"10 1 383", "10 2 365", "10 3 519", "10 4 50", "30 1 92"}}}},
    {"PatternsThatDoNotFitTheNoticeListed",
     33,
     {"insert into notice (ntc_id, ntf_rsn, plan_id) values (1, 'N', null), (2, 'B', null), (3, 'N', 'PL1')",
      "insert into grp (grp_id, ntc_id) values (10, 1), (20, 2), (30, 3)",
      "insert into e_as_stn (grp_id, seq_no, pattern_id, stn_type) values (10, 1, 120, 'X'), (10, 2, 95, 'X'), "
      "(20, 1, 96, 'X'), (20, 2, 97, 'X'), (30, 1, 120, 'X')"},
     0,
     {{"select grp_id, seq_no, pattern_id from e_as_stn_err", {"10 1 120"}},
      {"select grp_id, seq_no, pattern_id from e_as_stn_err_pl", {"20 1 96"}}},
     {},
     0,
     " Potential Pattern Errors "},
    {"PatternIdsTheReferenceListDoesNotKnowReplaced",
     35,
     {"insert into ant_type (pattern_id, pattern, f_ant_type, f_sub_type, f_ant_new) values "
      "(20, 'R13TES', 'A', null, 'N'), (25, 'BIFROST-TES2', null, null, null), (26, 'OTHER', null, null, null)",
      "insert into grp (grp_id, ntc_id) values (10, 1)",
      "insert into s_beam (ntc_id, emi_rcp, beam_name, pattern_id) values (1, 'E', 'B1', 5), (1, 'E', 'B2', 7), "
      "(1, 'E', 'B3', 8), (1, 'E', 'B4', 9999), (1, 'E', 'B5', 0), (1, 'E', 'B6', null)",
      "insert into e_ant (ntc_id, emi_rcp, beam_name, pattern_id) values (1, 'E', 'A1', 20), (1, 'E', 'A2', 25), "
      "(1, 'E', 'A3', 26), (1, 'E', 'A4', 7)",
      "insert into e_as_stn (grp_id, seq_no, pattern_id) values (10, 1, 7), (10, 2, 20), (10, 3, 9999)"},
     0,
     {{"select beam_name, pattern_id from s_beam order by beam_name",
       {"B1 5", "B2 12", "B3 -", "B4 9999", "B5 0", "B6 -"}},
      // An antenna's withdrawn pattern takes its family's opposite pattern of
      // the same kind; an associated station's gets none.
      {"select beam_name, pattern_id from e_ant order by beam_name", {"A1 21", "A2 31", "A3 -", "A4 12"}},
      {"select seq_no, pattern_id from e_as_stn order by seq_no", {"1 12", "2 -", "3 9999"}}},
     kReference},
    {"PatternIdsOfOneNotice",
     35,
     {"insert into grp (grp_id, ntc_id) values (10, 1), (20, 2)",
      "insert into s_beam (ntc_id, emi_rcp, beam_name, pattern_id) values (1, 'E', 'B1', 7), (2, 'E', 'B2', 7)",
      "insert into e_as_stn (grp_id, seq_no, pattern_id) values (10, 1, 7), (20, 1, 7)"},
     2,
     {{"select beam_name, pattern_id from s_beam order by beam_name", {"B1 7", "B2 12"}},
      {"select grp_id, pattern_id from e_as_stn order by grp_id", {"10 7", "20 12"}}},
     kReference},
};

// The box 35 case separates ids that are replaced, cleared and left alone. 7 becomes 12 in beams,
// antennas and associated stations alike through the conversion row. 8 has neither a reference row
// nor a conversion and is cleared, whereas 9999, 0 and null stay as they are. 20 becomes 21 in
// e_ant but is cleared in e_as_stn, so the three tables cannot share one rule.
REPAIR_CASE_SUITE(PatternRepairs, kCases);

}  // namespace
