// Notice, com_el, station and orbit repairs on both engines: each case a
// small database, one box, and the rows it must leave.
#include "RepairDb.h"

namespace {

using repairtest::RepairCase;

// Three notices: 1 an add notice (geostationary advance publication), 2 a
// non-geostationary coordination notice under 9.11A, 3 an earth station's
// notification.
const std::vector<std::string> kThreeNotices = {
    "insert into notice (ntc_id, ntc_type, ntf_rsn, act_code, prov, prov_desc, f_aa_type, ntf_occurs) values "
    "(1, 'G', 'A', 'A', 'S9.1/IB', null, null, 'X'), (2, 'N', 'C', 'M', 'X', '9.11A', null, 'Y'), "
    "(3, 'S', 'N', 'M', 'X', 'RES553', null, 'Z')",
    "insert into com_el (ntc_id, ntf_rsn, prov) values (1, 'A', 'S9.1/IA,IB'), (3, 'N', 'X')",
    "insert into s_beam (ntc_id, emi_rcp, beam_name, pnt_acc, ang_alpha, ang_beta, sr_type) values "
    "(1, 'E', 'B1', 0.5, 1, 2, null), (2, 'E', 'B2', 0.5, 1, 2, null), (3, 'E', 'B3', 0.5, 1, 2, 'X'), "
    "(3, 'R', 'B4', 0.5, 1, 2, null)",
    "insert into grp (grp_id, ntc_id, prd_valid) values (10, 1, 5), (20, 2, 5), (30, 3, 5)",
    "insert into diag_grp (grp_id, diag_type, diag_no) values (10, 'MOTYP', 1), (10, 'SA', 2), (20, 'SMK', 3), "
    "(30, 'AFRGN', 4)",
    "insert into orbit (ntc_id, orb_id, prd_ddd, prd_hh, prd_mm, apog, apog_exp, perig, perig_exp) values "
    "(2, 1, null, 5, null, null, 5, 100, null), (2, 2, null, null, null, 200, 3, null, null)",
};

// The beam names B1 to B4 differ across all three notices, so sorting by name alone gives a fixed
// order, and ntc_id in front shows whose beam it is. Box 12 clears pnt_acc and the two angles
// under separate conditions: B2 loses only pnt_acc, B4 only the angles. B3 and B4 belong to the
// same notice, and B3 keeps its angles because its sr_type is 'X' where B4 has null.
const std::string kBeams = "select ntc_id, beam_name, pnt_acc, ang_alpha, ang_beta from s_beam order by beam_name";
// Both orbits belong to notice 2, so ntc_id is not needed in the row. When one part of the period
// is known, box 12 fills the others with 0: null, 5, null becomes 0 5 0, while a period that is
// null throughout stays null. An exponent follows its value: 5 beside a null apog is cleared, a
// null beside perig 100 becomes 0, and 3 beside apog 200 stays. That gives "1 0 5 0 - 0" and "2 -
// - - 3 -"; a run for notice 3 leaves both rows as inserted.
const std::string kOrbits =
    "select orb_id, prd_ddd, prd_hh, prd_mm, apog_exp, perig_exp from orbit order by orb_id";
// Shows three separate effects of box 12 on the notices. The leading S goes from 'S9.1/IB',
// ntf_occurs is cleared on the non-geostationary notice 2 but kept on 1 and 3, and f_int_ext,
// which the setup leaves null, becomes E on notice 1 alone. Notice 3 meets none of these
// conditions, so the run restricted to it must give all three rows back unchanged.
const std::string kNotices = "select ntc_id, prov, ntf_occurs, f_int_ext from notice order by ntc_id";

// Each entry holds a name, the box, the setup, the notice (0 for all), and the queries with their
// rows; the two box 32 entries pass {} for the sixth field to reach the level after it. That box
// changes reason C to D and sets 9.7A at level -1, and does nothing at level 1. In box 4 the order
// of statements decides the result: group 10 loses its A first, so its station no longer matches
// and keeps A, while group 11 keeps A and its stations are cleared. Swapping the two steps would
// change the expected rows.
const RepairCase kCases[] = {
    {"ActionCodeOfAnAddNoticesEntities",
     4,
     {"insert into notice (ntc_id, act_code) values (1, 'A'), (2, 'M')",
      "insert into s_beam (ntc_id, emi_rcp, beam_name, act_code) values (1, 'E', 'B1', 'M'), (2, 'E', 'B2', 'M')",
      "insert into strap (ntc_id, strp_id, act_code) values (1, 1, 'A'), (2, 1, 'A')",
      "insert into ngma (ntc_id, ngma_id, act_code) values (1, 1, 'A')",
      "insert into grp (grp_id, ntc_id, act_code) values (10, 1, 'A'), (11, 2, 'A')",
      "insert into e_as_stn (grp_id, seq_no, act_code) values (10, 1, 'A'), (11, 1, 'A')",
      "insert into s_as_stn (grp_id, sat_name, act_code) values (11, 'S1', 'A')"},
     0,
     {{"select ntc_id, act_code from s_beam order by ntc_id", {"1 -", "2 M"}},
      {"select ntc_id, act_code from strap order by ntc_id", {"1 -", "2 A"}},
      {"select ntc_id, act_code from ngma", {"1 -"}},
      {"select grp_id, act_code from grp order by grp_id", {"10 -", "11 A"}},
      // The stations follow their group's act_code after the grp statement.
      {"select grp_id, act_code from e_as_stn order by grp_id", {"10 A", "11 -"}},
      {"select grp_id, act_code from s_as_stn", {"11 -"}}}},
    {"ActionCodeForOneNotice",
     4,
     {"insert into notice (ntc_id, act_code) values (1, 'A'), (2, 'A')",
      "insert into s_beam (ntc_id, emi_rcp, beam_name, act_code) values (1, 'E', 'B1', 'M'), (2, 'E', 'B2', 'M')",
      "insert into grp (grp_id, ntc_id, act_code) values (10, 1, 'A'), (11, 2, 'A')",
      "insert into e_as_stn (grp_id, seq_no, act_code) values (10, 1, 'A'), (11, 1, 'A')"},
     2,
     {{"select ntc_id, act_code from s_beam order by ntc_id", {"1 M", "2 -"}},
      {"select grp_id, act_code from grp order by grp_id", {"10 A", "11 -"}},
      {"select grp_id, act_code from e_as_stn order by grp_id", {"10 A", "11 A"}}}},
    {"DataNotApplicableToTheNoticeType",
     12,
     kThreeNotices,
     0,
     {// B2's notice is non-geostationary; B4's has no 9.11A description and no
      // steering type; B1's notice has no description at all, so keeps them.
      {kBeams, {"1 B1 0.5 1 2", "2 B2 - 1 2", "3 B3 0.5 1 2", "3 B4 0.5 - -"}},
      {"select grp_id, prd_valid from grp order by grp_id", {"10 5", "20 5", "30 -"}},
      {"select grp_id, diag_type from diag_grp order by grp_id, diag_type", {"10 SA", "20 SMK"}},
      {kOrbits, {"1 0 5 0 - 0", "2 - - - 3 -"}},
      {kNotices, {"1 9.1/IB X E", "2 X - -", "3 X Z -"}},
      {"select ntc_id, prov from com_el order by ntc_id", {"1 9.1/IA,IB", "3 X"}}}},
    {"DataNotApplicableForOneNotice",
     12,
     kThreeNotices,
     3,
     {{kBeams, {"1 B1 0.5 1 2", "2 B2 0.5 1 2", "3 B3 0.5 1 2", "3 B4 0.5 - -"}},
      {"select grp_id, prd_valid from grp order by grp_id", {"10 5", "20 5", "30 -"}},
      {"select grp_id, diag_type from diag_grp order by grp_id, diag_type", {"10 MOTYP", "10 SA", "20 SMK"}},
      {kOrbits, {"1 - 5 - 5 -", "2 - - - 3 -"}},
      {kNotices, {"1 S9.1/IB X -", "2 X Y -", "3 X Z -"}}}},
    {"StatusSetTo01",
     15,
     {"insert into notice (ntc_id, st_cur) values (1, '05'), (2, null)",
      "insert into com_el (ntc_id, st_cur) values (1, '07'), (2, '08')"},
     0,
     {{"select ntc_id, st_cur from notice order by ntc_id", {"1 01", "2 01"}},
      {"select ntc_id, st_cur from com_el order by ntc_id", {"1 01", "2 01"}}}},
    {"StatusSetTo01ForOneNotice",
     15,
     {"insert into notice (ntc_id, st_cur) values (1, '05'), (2, null)",
      "insert into com_el (ntc_id, st_cur) values (1, '07'), (2, '08')"},
     2,
     {{"select ntc_id, st_cur from notice order by ntc_id", {"1 05", "2 01"}},
      {"select ntc_id, st_cur from com_el order by ntc_id", {"1 07", "2 01"}}}},
    {"ComElNamesAndLongitudeFromTheStations",
     21,
     {"insert into com_el (ntc_id, ntc_type, sat_name, stn_name, long_nom) values "
      "(1, 'G', 'OLD', null, 0), (3, 'S', null, 'ES', 0), (4, 'G', 'SAME', null, null), (5, 'N', 'ng', null, 0), "
      "(6, 'T', null, 'E6', null)",
      "insert into geo (ntc_id, sat_name, long_nom) values (1, 'NEW', 10.5), (4, 'SAME', 20)",
      "insert into non_geo (ntc_id, sat_name) values (5, 'NG')",
      "insert into e_stn (ntc_id, stn_name, long_nom) values (6, 'E6', 7)"},
     0,
     {// 3 has no e_stn row and keeps 0; 5 is non-geostationary and keeps 0.
      {"select ntc_id, sat_name, stn_name, long_nom from com_el order by ntc_id",
       {"1 NEW - 10.5", "3 - ES 0", "4 SAME - 20", "5 NG - 0", "6 - E6 7"}}}},
    {"ComElDataForOneNotice",
     21,
     {"insert into com_el (ntc_id, ntc_type, sat_name, long_nom) values (1, 'G', 'OLD', 0), (2, 'G', 'OLD', 0)",
      "insert into geo (ntc_id, sat_name, long_nom) values (1, 'NEW', 10.5), (2, 'NEW', 11.5)"},
     2,
     {{"select ntc_id, sat_name, long_nom from com_el order by ntc_id", {"1 OLD 0", "2 NEW 11.5"}}}},
    {"StationsActive",
     31,
     {"insert into geo (ntc_id, f_active) values (1, null), (2, 'X')", "insert into non_geo (ntc_id) values (3)",
      "insert into e_stn (ntc_id, f_active) values (4, 'N')"},
     0,
     {{"select ntc_id, f_active from geo order by ntc_id", {"1 A", "2 A"}},
      {"select ntc_id, f_active from non_geo", {"3 A"}},
      {"select ntc_id, f_active from e_stn", {"4 A"}}}},
    {"StationsActiveForOneNotice",
     31,
     {"insert into geo (ntc_id, f_active) values (1, null), (2, 'X')"},
     1,
     {{"select ntc_id, f_active from geo order by ntc_id", {"1 A", "2 X"}}}},
    {"EarthStationCoordinationProvisionAtLevelMinusOne",
     32,
     {"insert into notice (ntc_id, ntc_type, ntf_rsn, prov) values (1, 'S', 'C', 'X'), (2, 'S', 'N', 'X'), "
      "(3, 'G', 'C', 'X')",
      "insert into com_el (ntc_id, ntc_type, ntf_rsn, prov) values (1, 'S', 'D', 'X')"},
     0,
     {{"select ntc_id, ntf_rsn, prov from notice order by ntc_id", {"1 D 9.7A", "2 N X", "3 C X"}},
      {"select ntc_id, ntf_rsn, prov from com_el", {"1 D 9.7A"}}},
     {},
     -1},
    {"EarthStationCoordinationProvisionUnchangedAtLevelOne",
     32,
     {"insert into notice (ntc_id, ntc_type, ntf_rsn, prov) values (1, 'S', 'C', 'X')"},
     0,
     {{"select ntc_id, ntf_rsn, prov from notice", {"1 C X"}}},
     {},
     1},
    {"CombinedNoticeProvisionsSplit",
     34,
     {"insert into notice (ntc_id, ntf_rsn, plan_id, prov, prov_desc, f_aa_type) values "
      "(1, 'C', null, 'S9.11A ', null, 'X'), (2, 'N', null, '11.2-RES553', null, null), "
      "(3, 'A', null, 'P', null, 'R'), (4, 'N', 'PL1', 'RS46', null, 'X'), (5, 'C', null, '9.6-21.4-22G', null, null)",
      "insert into com_el (ntc_id, ntf_rsn, prov) values (1, 'C', 'S9.11A '), (2, 'N', '11.2-RES553'), "
      "(5, 'C', '9.6-21.4-22G')"},
     0,
     {{"select ntc_id, prov, prov_desc, f_aa_type from notice order by ntc_id",
       {"1 9.6 9.11A -", "2 11.2 RES553 -", "3 P 9.11A -", "4 RS46 - X", "5 9.6 21.4-22G -"}},
      {"select ntc_id, prov from com_el order by ntc_id", {"1 9.6", "2 11.2", "5 9.6"}}}},
    {"CombinedNoticeProvisionForOneNotice",
     34,
     {"insert into notice (ntc_id, ntf_rsn, prov) values (1, 'C', 'RS46'), (2, 'C', 'RS46')"},
     2,
     {{"select ntc_id, prov, prov_desc from notice order by ntc_id", {"1 RS46 -", "2 9.6 9.11A"}}}},
};

// Box 34 cuts a combined provision at its first hyphen, so '9.6-21.4-22G' leaves 9.6 in prov and
// 21.4-22G in prov_desc, while com_el gets only the first part. 'S9.11A ' and 'RS46' have no
// hyphen and on a coordination notice become 9.6 with 9.11A; notice 4, which has a plan_id, is
// left alone, flag included. In box 21 name and longitude are filled independently: com_el row 4
// already has the right name and still takes longitude 20 from geo.
REPAIR_CASE_SUITE(NoticeRepairs, kCases);

}  // namespace
