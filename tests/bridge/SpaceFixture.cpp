/*
 * Fills a fresh database with three notices and the rows that hang on them, and gives tests the
 * means to ask the bridge about them and to build the record they expect. Rows travel from a
 * RowWriter through Store and the direct block to the library, and the stored row comes back the
 * same way, which is how the ids of the two groups become known. Parents are stored before the
 * rows that name them. The bridge's own connection is separate: a test calls Open before it sends
 * requests made by Connected.
 */
#include "SpaceFixture.h"

#include <stdexcept>

#include "kovacls/Engine.h"

namespace bridgetest {

using bridge::RowWriter;

// Builds a record of spaces with each text at its offset, counted from 0: size 6 with {0, "AB"}
// and {4, "C"} gives "AB", two spaces, "C" and one space. The order of the pieces does not matter,
// since no two may share a position.
std::string Expected(std::size_t size, std::initializer_list<std::pair<std::size_t, std::string>> pieces) {
  std::string record(size, ' ');
  std::vector<bool> placed(size, false);
  for (const auto& [at, text] : pieces) {
    // A piece may end exactly at the record's end; one character more throws, so the record cannot
    // grow.
    if (at + text.size() > size) throw std::out_of_range("piece beyond the record at " + std::to_string(at));
    for (std::size_t i = 0; i < text.size(); ++i) {
      // Catches a wrong offset in a test's expectation, which would otherwise silently overwrite a
      // neighbouring piece.
      if (placed[at + i]) throw std::logic_error("pieces overlap at " + std::to_string(at + i));
      placed[at + i] = true;
      record[at + i] = text[i];
    }
  }
  return record;
}

// Returns the row as it stands in the block after the call, cut to the table's row size, so a
// caller can read values that were not in the row it sent. A failed store is reported without
// stopping, because a fatal assertion cannot be used in a function that returns a value; the rows
// after it are still tried.
std::vector<char> SpaceFixture::Store(const RowWriter& row) {
  const std::int32_t code = direct_.Request('S', row.Facts().name, row.Bytes());
  if (code != 0)
    ADD_FAILURE() << row.Facts().name << ": " << code << " " << std::string(direct_.Data().data(), 100);
  const auto data = direct_.Data();
  return std::vector<char>(data.begin(), data.begin() + row.Facts().RowSize());
}

// Works on the database file directly, beside both the direct block and the bridge. The path must
// match the one AddDataSource made for the test's data source.
void SpaceFixture::Sql(const std::string& statement) {
  auto sql = kovacls::detail::ConnectSqlite(File(std::string(kDataSource) + ".db"), false, false);
  *sql << statement;
}

// SetUp does not call this, so a test can also begin unconnected. The record goes out with a blank
// connection state and has to come back with "R".
void SpaceFixture::Open() {
  Request open = NewRequest('R', "SMA");
  Bridge(open);
  ASSERT_EQ(open.Get(bridge::request::kConnState), "R");
}

// Marks the record as connected without checking that a connection exists, so Open has to come
// first.
Request SpaceFixture::Connected(std::string_view entity) const {
  Request r = NewRequest('R', entity);
  r.Set(bridge::request::kConnState, "R");
  return r;
}

// Overwrites the record's call mode on each call, then joins the shown return code and the status
// with a comma, the same form EngineRun::Ask gives.
std::string SpaceFixture::Ask(Request& r, char mode) {
  r.Set(bridge::request::kCallMode, std::string(1, mode));
  Bridge(r);
  return r.Get(bridge::request::kReturnCodeShown) + "," + r.Get(bridge::request::kStatus);
}

namespace {

// The three notices differ in id and type alone; the other values here are common to them.
RowWriter Notice(std::int32_t id, const char* type) {
  RowWriter n = RowWriter::AllNull(schema::kNotice);
  n.Int("ntc_id", id).Text("ntc_type", type).Text("plan_id", "PLAN1").Text("adm", "F").Text("ntwk_org", "EUT");
  n.Text("ntf_rsn", "A").Text("d_rcv", "20260112").Null("tgt_ntc_id").Null("pel_no").Null("spl_ntc_id");
  n.Null("cmp_ntc_id");
  return n;
}

// Takes the row that Store returned, not the one that was sent, whose grp_id was null.
std::int32_t GroupId(const std::vector<char>& row) {
  return bridge::RowReader(schema::kGrp, row).Int("grp_id");
}

}  // namespace

void SpaceFixture::SetUp() {
  // Has to come first: it makes the database and opens the direct block that Store uses.
  BridgeRun::SetUp();
  // The notices go in first because nearly all rows below carry one of these ids. Tests that
  // expect certain answers depend on the values stored from here on, so a change to one of them
  // can reach many tests.
  const std::int32_t geo = 100000001, nonGeo = 100000002, earth = 200000001;
  Store(Notice(geo, "G"));
  Store(Notice(nonGeo, "N"));
  Store(Notice(earth, "E"));

  RowWriter g = RowWriter::AllNull(schema::kGeo);
  g.Int("ntc_id", geo).Text("sat_name", "SAT-ONE").Real("long_nom", 12.349).Real("tol_east", 0.5).Null("tol_west");
  g.Real("inclin_exc", 1.25).Real("srv_arc_fr", -10.5).Text("srv_ew_fr", "W").Null("srv_arc_to");
  g.Text("f_active", "Y").Text("f_off_axis", "N").Text("f_pfd_lim", "Y").Real("long_orig", -12.5);
  g.Null("pd_arc_fr").Null("pd_arc_to");
  Store(g);

  // The one row besides its notice that belongs to 100000002; the orbits and phases further down
  // belong to 100000001.
  RowWriter ng = RowWriter::AllNull(schema::kNonGeo);
  ng.Int("ntc_id", nonGeo).Text("sat_name", "NGSO-SAT").Text("ref_body", "E").Int("nbr_sat_nh", 12);
  ng.Null("nbr_sat_sh").Int("nbr_plane", 3).Int("nbr_sat_td", 1234).Int("density", 654321).Real("avg_dist", 12.34);
  ng.Text("f_x_zone", "Y").Real("x_zone", 7.25).Text("f_epfd", "N").Text("f_active", "Y").Int("attch_x_zone", 5);
  ng.Text("f_pfd_lim", "N");
  Store(ng);

  // Two rows that differ in strp_id and freq_up, 14.025 for id 1 and 14.065 for id 2. Both name
  // the beams UP1 and DOWN1, which are stored further down.
  for (std::int16_t id : {1, 2}) {
    RowWriter s = RowWriter::AllNull(schema::kStrap);
    s.Int("ntc_id", geo).Int("strp_id", id).Text("act_code", "A").Text("beam_up", "UP1").Text("beam_dn", "DOWN1");
    s.Text("freq_symup", "G").Real("freq_up", id == 1 ? 14.025 : 14.065).Text("freq_symdn", "M");
    s.Real("freq_dn", 11725.5);
    Store(s);
  }
  RowWriter n = RowWriter::AllNull(schema::kNgma);
  // Starts at strap 1, stored just above, and has no end strap.
  n.Int("ntc_id", geo).Int("ngma_id", 1).Text("act_code", "A").Int("strp_id_fr", 1).Null("strp_id_to");
  n.Int("noise_t_lo", 600).Real("gain_as_lo", -2.5).Null("noise_t_hr").Real("gain_as_hr", 18.3);
  n.Text("stn_name", "UPLINK CENTER");
  Store(n);

  // Orbit 1 mixes set and null columns within the same groups: prd_ddd and prd_hh have values
  // while prd_mm is null, and apog has a value while perig is null although perig_exp is 4.
  RowWriter o1 = RowWriter::AllNull(schema::kOrbit);
  o1.Int("ntc_id", geo).Int("orb_id", 1).Int("nbr_sat_pl", 4).Real("right_asc", 123.456).Real("inclin_ang", 63.4);
  o1.Int("prd_ddd", 2).Int("prd_hh", 5).Null("prd_mm").Real("apog", 1234.5).Int("apog_exp", 3).Null("perig");
  o1.Int("perig_exp", 4).Null("perig_arg").Real("op_ht", 700.25).Int("op_ht_exp", 0).Int("rpt_prd_dd", 1);
  o1.Null("rpt_prd_hh").Null("rpt_prd_mm").Null("rpt_prd_ss").Text("f_precess", "Y").Null("precession");
  o1.Real("long_asc", -45.5).Real("keep_rnge", 0.5);
  Store(o1);
  // Orbit 2 is the sparse counterpart: apart from its ids it is given values in prd_ddd, prd_hh
  // and prd_mm, and the 0 in prd_ddd is a value, not a null.
  RowWriter o2 = RowWriter::AllNull(schema::kOrbit);
  o2.Int("ntc_id", geo).Int("orb_id", 2).Int("prd_ddd", 0).Int("prd_hh", 12).Int("prd_mm", 30);
  for (const char* c : {"nbr_sat_pl", "apog_exp", "perig_exp", "op_ht_exp", "rpt_prd_dd", "rpt_prd_hh", "rpt_prd_mm",
                        "rpt_prd_ss"})
    o2.Null(c);
  for (const char* c : {"right_asc", "inclin_ang", "apog", "perig", "perig_arg", "op_ht", "precession", "long_asc",
                        "keep_rnge"})
    o2.Null(c);
  Store(o2);
  // Both phase rows belong to orbit 1, the first with an angle and the second without; orbit 2 has
  // none.
  RowWriter p1 = RowWriter::AllNull(schema::kPhase);
  p1.Int("ntc_id", geo).Int("orb_id", 1).Int("orb_sat_id", 1).Real("phase_ang", 45.25).Text("d_ref", "20260101");
  Store(p1);
  RowWriter p2 = RowWriter::AllNull(schema::kPhase);
  p2.Int("ntc_id", geo).Int("orb_id", 1).Int("orb_sat_id", 2).Null("phase_ang");
  Store(p2);
  RowWriter pfd = RowWriter::AllNull(schema::kCPfd);
  pfd.Int("ntc_id", geo).Null("seq_no").Real("freq_min", 10700.0).Real("freq_max", 11700.12345).Real("pfd", -118.5);
  Store(pfd);

  // Patterns 11 and 12 are what the pattern_id of beam DOWN1 and of antenna ANT1 refer to below.
  // The first leaves out coefd and phi1, and the second sets coefd to 0, so a missing coefficient
  // and a zero one both occur.
  Sql("INSERT INTO ant_type (pattern_id, pattern, coefa, coefb) VALUES (11, 'REC-672', -1.25, 29.0)");
  Sql("INSERT INTO ant_type (pattern_id, pattern, coefa, coefb, coefd, phi1) VALUES (12, 'AP8', 32, -25, 0, 48.5)");

  // The well-filled beam, under the name DOWN1 with emi_rcp "E"; the group below uses the same
  // pair to belong to it.
  RowWriter b = RowWriter::AllNull(schema::kSBeam);
  b.Int("ntc_id", geo).Text("emi_rcp", "E").Text("beam_name", "DOWN1").Text("act_code", "A").Text("f_steer", "N");
  b.Real("ang_alpha", 12.5).Null("ang_beta").Text("beam_old", "OLD1").Int("diag_e", 12).Null("diag_e_x");
  b.Null("diag_elev").Int("diag_orb_e", 7).Int("diag_gain", 345).Int("pattern_id", 11).Null("pattern_id_x");
  b.Real("gain", 35.2).Null("loss_attch").Real("pnt_acc", 0.25).Real("pwr_max_4k", -21.25).Null("pwr_avg_4k");
  b.Null("pwr_max_1m").Null("pwr_avg_1m").Null("beamlet").Real("bore_long", -10.25).Real("bore_lat", 5.5);
  b.Real("maj_axis", 3.5).Real("min_axis", 2.5).Real("orient", -45).Null("rot_acc").Null("gain_x");
  b.Null("prot_ratio").Null("diag_gainx").Real("freq_min", 10700.999999).Real("freq_max", 12750.0);
  b.Text("f_fdg_reqd", "Y").Null("cmp_ntc_id");
  Store(b);
  // The sparse beam UP1 with emi_rcp "R": it has its identifying columns and a blank f_fdg_reqd,
  // and the numeric columns named in the two loops are null.
  RowWriter b2 = RowWriter::AllNull(schema::kSBeam);
  b2.Int("ntc_id", geo).Text("emi_rcp", "R").Text("beam_name", "UP1").Null("pattern_id").Text("f_fdg_reqd", " ");
  for (const char* c : {"diag_e", "diag_e_x", "diag_elev", "diag_gain", "diag_orb_e", "pattern_id_x", "loss_attch",
                        "diag_gainx", "cmp_ntc_id"})
    b2.Null(c);
  for (const char* c : {"ang_alpha", "ang_beta", "gain", "pnt_acc", "pwr_max_4k", "pwr_avg_4k", "pwr_max_1m",
                        "pwr_avg_1m", "beamlet", "bore_long", "bore_lat", "maj_axis", "min_axis", "orient", "rot_acc",
                        "gain_x", "prot_ratio", "freq_min", "freq_max"})
    b2.Null(c);
  Store(b2);

  RowWriter grp = RowWriter::AllNull(schema::kGrp);
  // Sent without an id; the library's answer supplies it. The notice, emi_rcp and beam name tie
  // the group to beam DOWN1.
  grp.Null("grp_id").Int("ntc_id", geo).Text("emi_rcp", "E").Text("beam_name", "DOWN1").Text("d_inuse", "20270630");
  grp.Int("prd_valid", 15).Null("op_agcy").Text("adm_resp", "AA").Int("bdwdth", 36000).Int("noise_t", 150);
  grp.Text("polar_type", "CL").Real("polar_ang", 45.678).Real("pwr_max", -12.25).Null("attch_mux");
  grp.Int("diag_spect", 3).Null("area_no").Null("attch_reg").Null("bdwdth_aggr").Null("pfd_pk_7g");
  grp.Text("d_rcv", "20260112").Text("act_code", "A").Null("pel_no").Null("tgt_grp_id").Int("page_no", 7);
  grp.Null("spl_grp_id").Real("freq_min", 11700.5).Real("freq_max", 12200.0).Text("prov", "RR11.32");
  grp.Text("d_prot_eff", "20270630").Text("fdg_reg", "F").Text("remark", "REMARK").Text("comment", "COMMENT");
  grp.Text("f_fdg_reqd", "Y");
  for (const char* c : {"diag_area", "reg_op_fr", "reg_op_to", "cmp_grp_id"}) grp.Null(c);
  for (const char* c : {"elev_min", "gso_sep"}) grp.Null(c);
  // Kept as a member because the child rows below need the id, and tests can use it without
  // knowing its value beforehand.
  spaceGroup_ = GroupId(Store(grp));
  // One row for each pair, EC with CV and EH with CP, both sent without a seq_no.
  for (const auto& [cls, srv] : std::vector<std::pair<const char*, const char*>>{{"EC", "CV"}, {"EH", "CP"}}) {
    RowWriter r = RowWriter::AllNull(schema::kSrvCls);
    r.Int("grp_id", spaceGroup_).Null("seq_no").Text("stn_cls", cls).Text("nat_srv", srv);
    Store(r);
  }
  for (const char* ctry : {"F", "D"}) {  // answered in key order: D, F
    RowWriter r = RowWriter::AllNull(schema::kSrvArea);
    r.Int("grp_id", spaceGroup_).Text("ctry", ctry);
    Store(r);
  }
  struct Pub {
    const char* type;
    const char* ref;
    std::int16_t no;
  };
  // Five publications of the same group: three of type N, one of type B and one of type X. The one
  // called OTHER 1 passes kNullInt2 as its number, so the loop can use the same Int call for a
  // null as for the others.
  for (const Pub& p : {Pub{"N", "AR11/A", 1}, Pub{"N", "API/A", 2}, Pub{"B", "SPECIAL 1", 3},
                       Pub{"N", "OTHER 1", bridge::kNullInt2}, Pub{"X", "DROPPED", 5}}) {
    RowWriter r = RowWriter::AllNull(schema::kGpub);
    r.Int("grp_id", spaceGroup_).Null("seq_no").Text("pub_ref", p.ref).Int("pub_no", p.no).Text("ssn_type", p.type);
    r.Null("ssn_rev_no");
    Store(r);
  }
  // Two rows under the same group, of types F and G, each with its own provision text.
  for (const auto& [type, date, prov] : std::vector<std::tuple<const char*, const char*, const char*>>{
           {"F", "20260301", "PROV-A"}, {"G", "", "PROV-B"}}) {
    RowWriter r = RowWriter::AllNull(schema::kFdgRef);
    r.Int("grp_id", spaceGroup_).Null("seq_no").Text("d_type", type).Text("d_fdg_rev", date).Text("fdg_prov", prov);
    Store(r);
  }

  // The antenna of the third notice, with pattern 12 and emi_rcp "R". Its f_fdg_reqd is "X", where
  // the two beams have "Y" and a blank.
  RowWriter a = RowWriter::AllNull(schema::kEAnt);
  a.Int("ntc_id", earth).Text("emi_rcp", "R").Text("beam_name", "ANT1").Text("act_code", "A").Null("bmwdth");
  a.Null("diag_e").Int("diag_e_x", 5).Real("gain", 45.5).Int("pattern_id", 12).Null("pattern_id_x");
  a.Real("ant_diam", 3.5).Int("diag_crdn", 3).Text("f_fdg_reqd", "X").Null("cmp_ntc_id");
  Store(a);
  // Belongs to ANT1 through the notice, emi_rcp and beam name. It repeats the polar_ang and
  // pwr_max of the first group, but has a bdwdth of 1000 instead of 36000 and both frequencies
  // null.
  RowWriter eg = RowWriter::AllNull(schema::kGrp);
  eg.Null("grp_id").Int("ntc_id", earth).Text("emi_rcp", "R").Text("beam_name", "ANT1").Text("observ_cls", "AB");
  eg.Text("ra_stn_type", "R").Real("polar_ang", 45.678).Real("pwr_max", -12.25).Int("bdwdth", 1000);
  eg.Int("op_agcy", 5);
  for (const char* c : {"page_no", "noise_t", "diag_area", "diag_spect", "prd_valid", "tgt_grp_id", "bdwdth_aggr",
                        "attch_mux", "area_no", "reg_op_fr", "reg_op_to", "pel_no", "spl_grp_id", "attch_reg",
                        "cmp_grp_id"})
    eg.Null(c);
  for (const char* c : {"elev_min", "gso_sep", "freq_min", "freq_max", "pfd_pk_7g"}) eg.Null(c);
  // The second id the library supplied, kept apart from spaceGroup_ so that a test can ask for
  // either group.
  earthGroup_ = GroupId(Store(eg));
}

}  // namespace bridgetest
