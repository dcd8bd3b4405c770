// Provision, special-section and findings repairs on both engines.
#include "RepairDb.h"

namespace {

using repairtest::RepairCase;

// Three cases use this query. It leaves out grp_id, so where they fill two groups they give the
// rows different seq_no values, such as 1 and 2 in group 10 and 3 in group 20. A deleted row shows
// only by its absence: box 1 removes rows 1 to 3 ('UPAC', ' CR/D ' and a null reference), and the
// remaining rows keep their numbers from 4 on. Row 8 is also 'UPAC' but has ssn_type B and stays.
// A closing slash is cut, so 'AR11/A/' becomes AR11/A, and a null ssn_type becomes N, as in row 7.
const std::string kSections = "select seq_no, pub_ref, ssn_type from gpub order by grp_id, seq_no";

// Notice 1 a coordination notice, 2 a notification, 3 a plan notice, 4 an
// added advance publication.
const std::vector<std::string> kFindings = {
    "insert into notice (ntc_id, ntf_rsn, act_code, plan_id, pel_no, pel_part) values (1, 'C', 'M', null, 5, 'A'), "
    "(2, 'N', 'M', null, 5, 'A'), (3, 'B', 'M', null, 5, 'A'), (4, 'A', 'A', null, 5, 'A')",
    "insert into com_el (ntc_id, ntf_rsn, pel_no, pel_part) values (1, 'C', 5, 'A'), (2, 'N', 5, 'A')",
    "insert into grp (grp_id, ntc_id, fdg_reg, comment, pel_no) values (10, 1, 'X', 'c', 3), (20, 2, 'X', 'c', 3), "
    "(40, 4, 'X', 'c', 3)",
    "insert into gpub (grp_id, seq_no, pub_ref, ssn_type) values (10, 1, 'AR11/A', 'B'), (10, 2, 'AR11/A', 'N'), "
    "(40, 1, 'API/A', 'N')",
    "insert into pub_ssn (ntc_id, seq_no) values (1, 1), (2, 1)",
    "insert into fdg_ref (grp_id, seq_no) values (10, 1), (20, 1)",
    "insert into provn (grp_id, seq_no, coord_prov, agree_st) values (10, 1, '9.7', 'R'), (10, 2, '9.7', 'O'), "
    "(10, 3, '9.7', 'V'), (10, 4, '9.7', 'X'), (10, 5, '9.7', null), (20, 1, '9.7', 'R'), (20, 2, '9.7', 'O'), "
    "(20, 3, '9.7', 'V'), (20, 4, '9.7', 'X')",
    "insert into tr_provn (ntc_id, seq_no, agree_st) values (2, 1, 'R'), (2, 2, 'O'), (2, 3, 'V'), (3, 1, 'V')",
    "insert into tr_aff_ntw (ntc_id, aff_ntc_id) values (2, 7), (3, 7)",
};

// An entry holds its name, box, setup, notice (0 for all) and the queries with their rows. In box
// 11 the V of a notification stays in provn but goes from tr_provn, where plan notice 3 keeps its
// own; a null agree_st is never removed. Box 23 restarts seq_no for each run of equal provision
// and agreement within a group, sorted by adm: in group 10, ABC and XYZ share 9.7 with O and get 1
// and 2, while DEF (R) and GHI (9.21) each get 1. So seq_no alone does not identify a row there.
// Box 24 also starts a new run when pel_no changes.
const RepairCase kCases[] = {
    {"SpecialSectionReferencesMended",
     1,
     {"insert into grp (grp_id, ntc_id) values (10, 1)",
      "insert into gpub (grp_id, seq_no, pub_ref, pub_no, ssn_type) values (10, 1, 'UPAC', 1, 'N'), "
      "(10, 2, ' CR/D ', 1, 'N'), (10, 3, null, null, 'N'), (10, 4, 'AR11/A/', 1, 'N'), (10, 5, 'API/A/', 1, 'N'), "
      "(10, 6, 'AR11/A', 1, 'N'), (10, 7, 'AR14/C/', 1, null), (10, 8, 'UPAC', 1, 'B'), (10, 9, 'AR11/C/', 1, 'N')"},
     0,
     {{kSections,
       {"4 AR11/A N", "5 API/A N", "6 AR11/A N", "7 AR14/C N", "8 UPAC B", "9 AR11/C N"}}}},
    {"SpecialSectionReferencesOfOneNotice",
     1,
     {"insert into grp (grp_id, ntc_id) values (10, 1), (20, 2)",
      "insert into gpub (grp_id, seq_no, pub_ref, pub_no, ssn_type) values (10, 1, 'AR11/A/', 1, 'N'), "
      "(20, 2, 'AR11/A/', 1, 'N')"},
     2,
     {{kSections, {"1 AR11/A/ N", "2 AR11/A N"}}}},
    {"SpecialSectionsSetToNotificationForOneNotice",
     10,
     {"insert into grp (grp_id, ntc_id) values (10, 1), (20, 2)",
      "insert into gpub (grp_id, seq_no, pub_ref, ssn_type) values (10, 1, 'A', 'B'), (10, 2, 'A', null), "
      "(20, 3, 'A', 'B')"},
     1,
     {{kSections, {"1 A N", "2 A N", "3 A B"}}}},
    {"FindingsAndPublicationDataRemoved",
     11,
     kFindings,
     0,
     {{"select grp_id, seq_no from gpub order by grp_id, seq_no", {"10 2"}},
      {"select ntc_id from pub_ssn", {}},
      {"select ntc_id, pel_no, pel_part from notice order by ntc_id", {"1 - -", "2 - -", "3 - -", "4 - -"}},
      {"select ntc_id, pel_no, pel_part from com_el order by ntc_id", {"1 - -", "2 - -"}},
      {"select grp_id, fdg_reg, comment, pel_no from grp order by grp_id", {"10 - - -", "20 - - -", "40 - - -"}},
      {"select grp_id from fdg_ref", {}},
      // A coordination notice keeps R and O; a notification also V.
      {"select grp_id, agree_st from provn order by grp_id, seq_no",
       {"10 R", "10 O", "10 -", "20 R", "20 O", "20 V"}},
      {"select ntc_id, agree_st from tr_provn order by ntc_id, seq_no", {"2 R", "2 O", "3 V"}},
      {"select ntc_id from tr_aff_ntw", {"3"}}}},
    {"FindingsOfOneNotice",
     11,
     kFindings,
     1,
     {{"select grp_id, seq_no from gpub order by grp_id, seq_no", {"10 2", "40 1"}},
      {"select ntc_id from pub_ssn", {"2"}},
      {"select ntc_id, pel_no from notice order by ntc_id", {"1 -", "2 5", "3 5", "4 5"}},
      {"select grp_id, fdg_reg from grp order by grp_id", {"10 -", "20 X", "40 X"}},
      {"select grp_id from fdg_ref", {"20"}},
      {"select grp_id, agree_st from provn order by grp_id, seq_no",
       {"10 R", "10 O", "10 -", "20 R", "20 O", "20 V", "20 X"}},
      {"select ntc_id, agree_st from tr_provn order by ntc_id, seq_no", {"2 R", "2 O", "2 V", "3 V"}},
      {"select ntc_id from tr_aff_ntw order by ntc_id", {"2", "3"}}}},
    {"CoordinationProvisionsNumberedByAdministration",
     23,
     {"insert into grp (grp_id, ntc_id) values (10, 1), (20, 1)",
      "insert into provn (grp_id, seq_no, coord_prov, agree_st, adm) values (10, 1, '9.7', 'O', 'XYZ'), "
      "(10, 2, '9.21', 'O', 'GHI'), (10, 3, '9.7', 'R', 'DEF'), (10, 4, '9.7', 'O', 'ABC'), "
      "(20, 1, '9.7 ', 'O', 'BBB'), (20, 2, '9.7', 'O', 'AAA')"},
     0,
     // Provisions that differ only in trailing blanks are one run.
     {{"select grp_id, adm, seq_no from provn order by grp_id, adm",
       {"10 ABC 1", "10 DEF 1", "10 GHI 1", "10 XYZ 2", "20 AAA 1", "20 BBB 2"}}}},
    {"CoordinationProvisionsOfOneNotice",
     23,
     {"insert into grp (grp_id, ntc_id) values (10, 1), (20, 2)",
      "insert into provn (grp_id, seq_no, coord_prov, agree_st, adm) values (10, 1, '9.7', 'O', 'XYZ'), "
      "(10, 2, '9.7', 'O', 'ABC'), (20, 1, '9.7', 'O', 'XYZ'), (20, 2, '9.7', 'O', 'ABC')"},
     2,
     {{"select grp_id, adm, seq_no from provn order by grp_id, adm", {"10 ABC 2", "10 XYZ 1", "20 ABC 1", "20 XYZ 2"}}}},
    {"TransferProvisionsNumberedByCircularAndAdministration",
     24,
     {"insert into tr_provn (ntc_id, seq_no, pel_no, coord_prov, agree_st, adm) values "
      "(1, 1, 2, '9.7', 'O', 'B'), (1, 2, 1, '9.7', 'O', 'C'), (1, 3, 1, '9.7', 'O', 'A'), (1, 4, 1, '9.7 ', 'O', 'D'), "
      "(2, 1, null, '9.7', 'O', 'E'), (2, 2, null, '9.7', 'O', 'F')"},
     0,
     // Here trailing blanks count: '9.7 ' starts a run of its own.
     {{"select ntc_id, adm, seq_no from tr_provn order by ntc_id, adm",
       {"1 A 1", "1 B 1", "1 C 2", "1 D 1", "2 E 1", "2 F 2"}}}},
    {"NonCoordinationSpecialSectionsOfCoordinationNotices",
     26,
     {"insert into notice (ntc_id, ntf_rsn) values (1, 'C'), (2, 'N'), (3, null)",
      "insert into grp (grp_id, ntc_id) values (10, 1), (20, 2), (30, 3)",
      "insert into gpub (grp_id, seq_no, pub_ref) values (10, 1, 'AR11/C'), (10, 2, 'AR11/A'), (10, 3, 'RES46/C'), "
      "(20, 1, 'AR11/C'), (30, 1, 'AR14/C')"},
     0,
     {{"select grp_id, pub_ref from gpub order by grp_id, seq_no", {"10 AR11/A", "20 AR11/C", "30 AR14/C"}}}},
    // A notice numbered 0 restricts its deletes to its own groups like any other.
    {"NonCoordinationSpecialSectionsOfANoticeNumberedZero",
     26,
     {"insert into notice (ntc_id, ntf_rsn) values (0, 'C'), (2, 'N')",
      "insert into grp (grp_id, ntc_id) values (10, 0), (20, 2)",
      "insert into gpub (grp_id, seq_no, pub_ref) values (10, 1, 'AR11/C'), (20, 1, 'AR11/C')"},
     0,
     {{"select grp_id, pub_ref from gpub order by grp_id, seq_no", {"20 AR11/C"}}}},
    {"AdvancePublicationGroupProvisionByDateOfReceipt",
     28,
     {"insert into notice (ntc_id, ntf_rsn, d_rcv) values (1, 'A', '2001-03-15'), (2, 'A', '2002-01-02'), "
      "(3, 'A', null), (4, 'N', '2002-01-02')",
      "insert into grp (grp_id, ntc_id, beam_name, prov) values (10, 1, 'ADVP', null), (11, 1, 'B1', null), "
      "(20, 2, 'ADVP', null), (21, 2, 'B1', null), (30, 3, 'ADVP', null), (31, 3, 'B1', null), (40, 4, 'ADVP', 'X')"},
     0,
     {{"select grp_id, prov from grp order by grp_id",
       {"10 S9.1/IB", "11 S9.1/IA", "20 9.1/IB", "21 9.1/IA", "30 S9.1/IB", "31 S9.1/IA", "40 X"}}}},
    {"AdministrationCodeMended",
     37,
     {"insert into grp (grp_id, ntc_id) values (10, 1), (20, 2)",
      "insert into provn (grp_id, seq_no, adm, ctry) values (10, 1, 'MRC', 'AOE'), (10, 2, 'MRC', 'F'), "
      "(20, 1, 'MRC', 'AOE')",
      "insert into tr_provn (ntc_id, seq_no, adm, ctry) values (1, 1, 'MRC', 'AOE'), (2, 1, 'MRC', 'AOE')"},
     1,
     {{"select grp_id, seq_no, adm from provn order by grp_id, seq_no", {"10 1 XZZ", "10 2 MRC", "20 1 MRC"}},
      {"select ntc_id, adm from tr_provn order by ntc_id", {"1 XZZ", "2 MRC"}}}},
};

// Box 26 deletes references ending in /C only where the notice's reason is C, so group 30, whose
// notice has a null reason, keeps AR14/C. In box 28 the date of receipt decides the spelling:
// 2001-03-15 and a missing date give S9.1, 2002-01-02 gives 9.1, and beam ADVP takes /IB where
// other beams take /IA. These dates do not fix the exact day of the change, so moving it between
// them would go unnoticed here. Box 37 needs both codes to match: MRC with AOE becomes XZZ, MRC
// with F stays.
REPAIR_CASE_SUITE(ProvisionRepairs, kCases);

}  // namespace
