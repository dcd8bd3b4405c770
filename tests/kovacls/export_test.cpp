// The export object: one notice and the rows below it, from one SQLite
// notice database file to another, in one transaction of the target.
#include <gtest/gtest.h>

#include <filesystem>

#include "NoticeDb.h"
#include "kovacls/Errors.h"
#include "kovacls/Export.h"

namespace {

using kovacls::Error;
using kovatest::NoticeDb;
using values::Variant;

class NoticeExport : public ::testing::Test {
 protected:
  void SetUp() override {
    // Notice 5 with groups 3 and 4 and rows below both; notice 6 beside it.
    soci::session& s = from_.Raw();
    s << "INSERT INTO notice (ntc_id) VALUES (5)";
    s << "INSERT INTO notice (ntc_id) VALUES (6)";
    s << "INSERT INTO history (ntc_id, seq_no, hist_text) VALUES (5, 1, 'first'), (5, 2, 'second'), (6, 1, 'other')";
    s << "INSERT INTO grp (grp_id, ntc_id, beam_name, tgt_grp_id, cmp_grp_id) VALUES (3, 5, 'B1', 4, 99), "
         "(4, 5, 'B2', NULL, NULL), (7, 6, 'B9', NULL, NULL)";
    s << "INSERT INTO provn (grp_id, coord_prov, agree_st, seq_no) VALUES (3, 'A9A', 'C', 1), (7, 'A9A', 'C', 1)";
    s << "INSERT INTO emiss (grp_id, seq_no) VALUES (4, 1), (4, 2)";
    s << "INSERT INTO mod_char (grp_id, seq_emiss) VALUES (4, 2)";
    s << "INSERT INTO grp_lnk (grp_id, lnk_grp_id) VALUES (3, 4), (3, 7)";
    s << "INSERT INTO tr_aff_ntw (ntc_id, coord_prov, agree_st, aff_ntc_id) VALUES (5, 'A9A', 'C', 6)";
    // The target's counter has handed out 10 numbers; group 10 is notice 1's.
    soci::session& t = to_.Raw();
    t << "INSERT INTO notice (ntc_id) VALUES (1)";
    t << "INSERT INTO grp (grp_id, ntc_id) VALUES (10, 1)";
  }

  void Run(int notice, bool keep) {
    kovacls::NoticeExport e;
    e.SetNullValue(Variant::Null());
    e.SetNoticeId(Variant::I4(notice));
    e.SetSourcePath(from_.File());
    e.SetTargetPath(to_.File());
    e.SetKeepGrpId(keep);
    e.InitExportODBC();
    Variant id = e.NoticeId();
    e.Export(id);
    EXPECT_EQ(id.ToI4(), notice);
  }

  // The rows of a query on the target, one text per row.
  std::vector<std::string> Target(const std::string& sql) {
    return kovatest::RowsAsText(to_.Raw(), sql);
  }
  using Lines = std::vector<std::string>;

  template <typename Body>
  void ExpectError(Error expected, Body&& body) {
    try {
      body();
      ADD_FAILURE() << "no error was raised";
    } catch (const values::ComError& e) {
      EXPECT_EQ(static_cast<std::uint32_t>(e.Error()), static_cast<std::uint32_t>(expected)) << e.Description();
      EXPECT_FALSE(e.Description().empty());
    }
  }

  NoticeDb from_{schema::Engine::SQLite}, to_{schema::Engine::SQLite};
};

TEST_F(NoticeExport, CopiesTheNoticeAndRenumbersItsGroupsWithEveryReference) {
  Run(5, false);
  EXPECT_EQ(Target("SELECT ntc_id FROM notice ORDER BY ntc_id"), (Lines{"1", "5"}));
  EXPECT_EQ(Target("SELECT ntc_id, seq_no, hist_text FROM history ORDER BY seq_no"),
            (Lines{"5 1 first", "5 2 second"}));
  // New numbers above the target's, in the order of the old ones; a
  // reference to a group of another notice stays as it was.
  EXPECT_EQ(Target("SELECT grp_id, ntc_id, beam_name, tgt_grp_id, cmp_grp_id FROM grp ORDER BY grp_id"),
            (Lines{"10 1 - - -", "11 5 B1 12 99", "12 5 B2 - -"}));
  EXPECT_EQ(Target("SELECT grp_id, seq_no FROM provn"), (Lines{"11 1"}));
  EXPECT_EQ(Target("SELECT grp_id, seq_no FROM emiss ORDER BY seq_no"), (Lines{"12 1", "12 2"}));
  EXPECT_EQ(Target("SELECT grp_id, seq_emiss FROM mod_char"), (Lines{"12 2"}));
  EXPECT_EQ(Target("SELECT grp_id, lnk_grp_id FROM grp_lnk ORDER BY lnk_grp_id"), (Lines{"11 7", "11 12"}));
  EXPECT_EQ(Target("SELECT ntc_id, aff_ntc_id FROM tr_aff_ntw"), (Lines{"5 6"}));
  // The counter knows the numbers it gave.
  EXPECT_EQ(Target("SELECT MAX(value) FROM kova_counter"), (Lines{"12"}));
}

TEST_F(NoticeExport, KeepsGroupIdsWhenAskedAndRefusesATakenOne) {
  Run(5, true);
  EXPECT_EQ(Target("SELECT grp_id, tgt_grp_id FROM grp WHERE ntc_id = 5 ORDER BY grp_id"), (Lines{"3 4", "4 -"}));
  EXPECT_EQ(Target("SELECT grp_id FROM emiss"), (Lines{"4", "4"}));

  // Notice 6's group 7 is free in the target, but group 3 of a second copy
  // is not: nothing of that copy stays.
  to_.Raw() << "DELETE FROM notice WHERE ntc_id = 5";
  ExpectError(Error::DuplicateKey, [&] { Run(5, true); });
  EXPECT_EQ(Target("SELECT COUNT(*) FROM history"), (Lines{"2"}));
}

TEST_F(NoticeExport, RefusesANoticeTheTargetHoldsAndCopiesNothing) {
  from_.Raw() << "INSERT INTO notice (ntc_id) VALUES (1)";
  from_.Raw() << "INSERT INTO history (ntc_id, seq_no) VALUES (1, 1)";
  ExpectError(Error::DuplicateKey, [&] { Run(1, false); });
  EXPECT_EQ(Target("SELECT COUNT(*) FROM history"), (Lines{"0"}));
  EXPECT_EQ(Target("SELECT COUNT(*) FROM grp"), (Lines{"1"}));
}

TEST_F(NoticeExport, RefusesANoticeTheSourceLacks) {
  ExpectError(Error::NoSuchNotice, [&] { Run(42, false); });
  EXPECT_EQ(Target("SELECT COUNT(*) FROM notice"), (Lines{"1"}));
}

TEST_F(NoticeExport, AMissingFileOrAMissingInitIsAnError) {
  kovacls::NoticeExport e;
  e.SetSourcePath(from_.Dir().Path() + "/nosuch.db");
  e.SetTargetPath(to_.File());
  EXPECT_THROW(e.InitExportODBC(), values::ComError);
  Variant id = Variant::I4(5);
  ExpectError(Error::NotOpen, [&] { e.Export(id); });
  EXPECT_FALSE(std::filesystem::exists(from_.Dir().Path() + "/nosuch.db"));
}

}  // namespace
