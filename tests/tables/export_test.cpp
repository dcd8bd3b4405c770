// kvDelRows and kvExport through kova.h, as a caller sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include <cstdlib>

#include "SampleRow.h"
#include "TableFixture.h"
#include "TableLog.h"
#include "facts/tables.h"
#include "kova.h"

namespace {

using kovatest::Row;
using kovatest::SampleRow;
using kovatest::TableFixture;
using kovatest::Value;

// ---- kvDelRows ----

class KvDelRows : public TableFixture {
 protected:
  // A group of notice `ntc` with `provisions` rows of provn below it, and
  // `affected` rows of tr_aff_ntw of the notice; the group's id.
  int AddGroup(int ntc, int provisions, int affected) {
    // EXPECT is used here instead of ASSERT because ASSERT macros can only stand in a function
    // that returns void, and this one returns the id.
    EXPECT_EQ(Store("grp", {SampleRow(schema::kGrp, 1, {{"ntc_id", Value::I(ntc)}})}), 0) << c_.Error();
    // The store writes the group's number into row 1 of the block, and it has to be read before
    // the next Store puts other rows there.
    const int grp = std::stoi(c_.Get("grp", 1, "grp_id"));
    std::vector<Row> rows;
    for (int i = 1; i <= provisions; ++i)
      rows.push_back(SampleRow(schema::kProvn, i, {{"grp_id", Value::I(grp)}}));
    // With a count of 0 no request is sent at all, so AddGroup(1, 0, 2) stores one group and two
    // affected rows and never touches provn.
    if (!rows.empty()) {
      EXPECT_EQ(Store("provn", rows), 0) << c_.Error();
    }
    rows.clear();
    // aff_ntc_id restarts at 1 on each call, so a second group of the same notice with affected
    // rows would repeat the pairs of the first. The tests pass 0 for such a group.
    for (int i = 1; i <= affected; ++i)
      rows.push_back(SampleRow(schema::kTrAffNtw, i, {{"ntc_id", Value::I(ntc)}, {"aff_ntc_id", Value::I(i)}}));
    if (!rows.empty()) {
      EXPECT_EQ(Store("tr_aff_ntw", rows), 0) << c_.Error();
    }
    return grp;
  }
  // kvDelRows on a block that names the table as given (the header field
  // written as it stands), the notice and the connection.
  int32_t DelRows(const std::string& table, int ntc, int32_t id) {
    // Blanking comes first, since it would wipe the fields set below. Any earlier connection id in
    // the block is gone after this call.
    c_.Blank();
    kvSetNoticeID(ntc, c_.Block());
    kvSetConnectId(id, c_.Block());
    // The name field starts at byte 10 and takes at most ten bytes, without a terminator:
    // "tr_aff_ntw" fills it exactly, while after "provn" the other five bytes stay as Blank left
    // them.
    std::memcpy(static_cast<char*>(c_.Block()) + 10, table.data(), std::min<std::size_t>(table.size(), 10));
    return kvDelRows(c_.Block());
  }
  // Counts rows by reading one column of them. A lone value starting with '#' is an error text,
  // and without the check it would pass for one row, which is just the count that some tests
  // expect.
  std::size_t Rows(const std::string& table, const Row& keys) {
    const auto col = Column(table, keys, "coord_prov");
    if (col.size() == 1 && col[0].starts_with('#')) ADD_FAILURE() << col[0];
    return col.size();
  }
};

// Notice 1 has two groups, with 3 and 1 provisions. The rows are tied to the notice only through
// grp_id, so the delete must reach both groups, yet leave the 2 provisions of notice 2 and the
// rows of the table that was not named.
TEST_P(KvDelRows, DeletesTheNoticesProvisionsWhateverTheCaseAndPadding) {
  const int mine = AddGroup(1, 3, 2), other = AddGroup(2, 2, 1);
  const int second = AddGroup(1, 1, 0);
  EXPECT_EQ(DelRows("PROVN     ", 1, id_), 0) << c_.Error();
  EXPECT_EQ(c_.Code(), 0);
  EXPECT_EQ(Rows("provn", {{"grp_id", Value::I(mine)}}), 0u);
  EXPECT_EQ(Rows("provn", {{"grp_id", Value::I(second)}}), 0u);
  EXPECT_EQ(Rows("provn", {{"grp_id", Value::I(other)}}), 2u);
  EXPECT_EQ(Rows("tr_aff_ntw", {{"ntc_id", Value::I(1)}}), 2u);

  EXPECT_EQ(DelRows("tr_aff_ntw", 1, id_), 0) << c_.Error();
  EXPECT_EQ(Rows("tr_aff_ntw", {{"ntc_id", Value::I(1)}}), 0u);
  EXPECT_EQ(Rows("tr_aff_ntw", {{"ntc_id", Value::I(2)}}), 1u);
}

// A name that merely begins or ends with an accepted one is refused, and the error text gives it
// in lower case: TR_PROVN comes back as tr_provn.
TEST_P(KvDelRows, RefusesOtherTablesAndUnknownConnections) {
  AddGroup(1, 1, 1);
  struct Case {
    std::string table;
    int32_t id;  // 0: the open connection
    int32_t code;
    std::string text;
  } cases[] = {
      {"provn_x", 0, KV_E_CLONER_TABLE, "This function does not currently apply to the table provn_x"},
      {"TR_PROVN", 0, KV_E_CLONER_TABLE, "This function does not currently apply to the table tr_provn"},
      {"provn", 999, KV_E_NO_CONNECTION, "The KOVA binary block contains an invalid connection ID"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DelRows(c.table, 1, c.id ? c.id : id_), c.code) << c.table;
    EXPECT_EQ(c_.Code(), c.code) << c.table;
    EXPECT_EQ(c_.Error(), c.text);
  }
  // The one provision stored at the start is still there, so none of the refusals deleted
  // anything.
  EXPECT_EQ(Rows("provn", {}), 1u);
}

// Unlike 999 above, this id was valid until its Close, so the test shows that closing takes it off
// the register.
TEST_P(KvDelRows, AClosedConnectIdIsNotRegistered) {
  const int32_t closed = c_.Open(db_->DataSource(), true);
  ASSERT_GT(closed, 0);
  ASSERT_EQ(c_.Close(closed), 0);
  EXPECT_EQ(DelRows("provn", 1, closed), KV_E_NO_CONNECTION);
  EXPECT_EQ(c_.Error(), "The KOVA binary block contains an invalid connection ID");
}

// The delete runs on the connection that began the transaction. Had it committed by itself, the
// rollback would bring nothing back and the last count would be 0 instead of 2.
TEST_P(KvDelRows, JoinsTheCallersTransaction) {
  AddGroup(1, 0, 2);
  c_.Blank();
  kvSetConnectId(id_, c_.Block());
  ASSERT_EQ(kvBeginTrans(c_.Block()), 0);
  EXPECT_EQ(DelRows("tr_aff_ntw", 1, id_), 0);
  // The id is set again because DelRows has blanked and refilled the block since the transaction
  // began.
  kvSetConnectId(id_, c_.Block());
  ASSERT_EQ(kvRollback(c_.Block()), 0);
  EXPECT_EQ(Rows("tr_aff_ntw", {{"ntc_id", Value::I(1)}}), 2u);
}

TEST_P(KvDelRows, AReadOnlyConnectionFailsWithTheComponentsError) {
  AddGroup(1, 1, 0);
  const int32_t ro = c_.Open(db_->DataSource(), true, true);
  ASSERT_GT(ro, 0);
  const int32_t rc = DelRows("provn", 1, ro);
  EXPECT_GT(rc, 0);  // the component's error offset
  EXPECT_NE(c_.Error().find("read-only"), std::string::npos) << c_.Error();
  EXPECT_EQ(c_.Close(ro), 0);
  EXPECT_EQ(Rows("provn", {}), 1u);
}

INSTANTIATE_TEST_SUITE_P(Engines, KvDelRows, ::testing::Values(schema::Engine::SQLite, schema::Engine::PostgreSQL),
                         kovatest::EngineParamName);

// ---- kvExport ----

// A source file with notice 5 (history, two groups, provisions and
// emissions below them) and notice 6, and a new target file from kova-mkdb.
// kvExport copies between SQLite files, so this runs on SQLite alone.
class KvExport : public TableFixture {
 protected:
  // Rows are stored parent first: notice, then history and groups, then what hangs below each
  // group. In a fresh source the two groups get the ids 1 and 2, on which the new-id test relies.
  void SetUp() override {
    TableFixture::SetUp();
    for (int ntc : {5, 6}) {
      ASSERT_EQ(Store("notice", {SampleRow(schema::kNotice, ntc, {{"ntc_id", Value::I(ntc)}})}), 0) << c_.Error();
      ASSERT_EQ(Store("history", {SampleRow(schema::kHistory, 1, {{"ntc_id", Value::I(ntc)}}),
                                  SampleRow(schema::kHistory, 2, {{"ntc_id", Value::I(ntc)}})}),
                0)
          << c_.Error();
    }
    for (const char* beam : {"BEAM1", "BEAM2"}) {
      ASSERT_EQ(Store("grp", {SampleRow(schema::kGrp, 1, {{"ntc_id", Value::I(5)}, {"beam_name", Value::T(beam)}})}),
                0)
          << c_.Error();
      // The id is kept before the provn store reuses the block. It ties the child rows to their
      // group, and groups_ holds the ids in the order of creation.
      const int grp = std::stoi(c_.Get("grp", 1, "grp_id"));
      groups_.push_back(grp);
      ASSERT_EQ(Store("provn", {SampleRow(schema::kProvn, grp, {{"grp_id", Value::I(grp)}})}), 0) << c_.Error();
      ASSERT_EQ(Store("emiss", {SampleRow(schema::kEmiss, 1, {{"grp_id", Value::I(grp)}}),
                                SampleRow(schema::kEmiss, 2, {{"grp_id", Value::I(grp)}})}),
                0)
          << c_.Error();
    }
    target_ = db_->Dir().Path() + "/target.db";
    // A status of 0 means that the tool ran and succeeded; the exports need its tables in the
    // target file.
    ASSERT_EQ(std::system((std::string(KOVA_MKDB) + " " + target_).c_str()), 0);
  }

  // The target through kvQuery: the connection id of the fixture's helpers
  // becomes the target's (the source stays open beside it).
  void ReadTarget() {
    // An ASSERT that fails here leaves only this helper, not the test that called it; id_ then
    // still names the source.
    const int32_t target = c_.Open(target_, false);
    ASSERT_GT(target, 0) << c_.Error();
    source_ = id_;
    id_ = target;
  }
  void TearDown() override {
    // source_ is 0 until ReadTarget has run. After that two connections are open, and this closes
    // the one that id_ does not name, even if a test stopped between its two swaps.
    if (source_) c_.Close(source_);
    TableFixture::TearDown();
  }

  int32_t Export(int ntc, int generate, int32_t* rc, char* msg) {
    return kvExport(db_->File().c_str(), target_.c_str(), ntc, generate, rc, msg);
  }
  // The expected message buffer as a string: the text, then blanks up to KV_MESSAGE_SIZE - 1
  // characters, which leaves the last byte for the NUL.
  static std::string Padded(std::string text) {
    text.resize(KV_MESSAGE_SIZE - 1, ' ');
    return text;
  }

  std::vector<int> groups_;
  std::string target_;
  int32_t source_ = 0;
};

TEST_P(KvExport, CopiesTheNoticeWithNewGroupIdsReadBackThroughKvQuery) {
  // A group of notice 1 in the target takes its first number: the copied
  // groups get the next ones, not the source's.
  {
    // A client of its own keeps this store off the fixture's block and connection, and it is
    // closed before the export opens the file.
    kovatest::Client other;
    const int32_t id = other.Open(target_, false);
    ASSERT_GT(id, 0);
    other.Blank();
    int32_t set = 0;
    // The row is first filled with NULL markers, so that columns which Put does not name go as
    // NULL.
    kvSetNullRow("grp", 1, 1, &set, other.Block());
    other.Put("grp", 1, SampleRow(schema::kGrp, 1, {{"ntc_id", Value::I(1)}}));
    other.Store(id, "grp", false, 1);
    ASSERT_EQ(other.Query(), 0) << other.Error();
    other.Close(id);
  }
  // Starting at 1 shows that a success really writes 0, and the x's below show whether the message
  // buffer was touched.
  int32_t rc = 1;
  char msg[KV_MESSAGE_SIZE];
  std::memset(msg, 'x', sizeof msg);
  const std::string log = kovatest::LoggedBy([&] { EXPECT_EQ(Export(5, 1, &rc, msg), 0); });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(msg[0], 'x') << "szMsg is not written on success";
  EXPECT_NE(log.find("<kvExport>\nSource Path = " + db_->File() + "\nTarget Path = " + target_ +
                     "\nNotice ID = 5\nGenerate Grp ID = 1"),
            std::string::npos)
      << log;

  ReadTarget();
  EXPECT_EQ(Column("notice", {{"ntc_id", Value::I(5)}}, "ntc_id"), (std::vector<std::string>{"5"}));
  EXPECT_EQ(Column("notice", {{"ntc_id", Value::I(6)}}, "ntc_id"), (std::vector<std::string>{}));
  EXPECT_EQ(Column("history", {{"ntc_id", Value::I(5)}}, "seq_no").size(), 2u);
  const std::vector<std::string> copied = Column("grp", {{"ntc_id", Value::I(5)}}, "grp_id");
  // The source ids are 1 and 2, but 1 is taken in the target, so the copies must be 2 and 3.
  // Emissions and provisions have to be found under these new ids, with the emissions' seq_no
  // unchanged.
  ASSERT_EQ(groups_, (std::vector<int>{1, 2}));
  ASSERT_EQ(copied, (std::vector<std::string>{"2", "3"}));
  for (std::size_t g = 0; g < copied.size(); ++g) {
    const Row below{{"grp_id", Value::I(std::stoi(copied[g]))}};
    EXPECT_EQ(Column("emiss", below, "seq_no"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Column("provn", below, "coord_prov").size(), 1u);
  }
  // Byte for byte: the copied notice row reads back as the source's.
  Retrieve("notice", {{"ntc_id", Value::I(5)}});
  char copy[1000], original[1000];
  ASSERT_EQ(kvGetRow("notice", 1, copy, c_.Block()), 0);
  // Retrieve works on id_, so the swap turns it to the source for the second read, and the swap at
  // the end turns it back.
  std::swap(id_, source_);
  Retrieve("notice", {{"ntc_id", Value::I(5)}});
  ASSERT_EQ(kvGetRow("notice", 1, original, c_.Block()), 0);
  // Only the row's own size is compared, as the rest of both buffers was never written.
  EXPECT_EQ(std::memcmp(copy, original, static_cast<std::size_t>(kvGetRowSize("notice"))), 0);
  std::swap(id_, source_);
}

TEST_P(KvExport, KeepsGroupIdsWhenNoneAreToBeGenerated) {
  // The temporary vector lives until the end of the full expression, so the buffer outlasts the
  // call. A null pRetCode is accepted.
  EXPECT_EQ(Export(5, 0, nullptr, std::vector<char>(KV_MESSAGE_SIZE).data()), 0);
  ReadTarget();
  std::vector<std::string> kept;
  for (int g : groups_) kept.push_back(std::to_string(g));
  EXPECT_EQ(Column("grp", {{"ntc_id", Value::I(5)}}, "grp_id"), kept);
  EXPECT_EQ(Column("emiss", {{"grp_id", Value::I(groups_[1])}}, "seq_no"), (std::vector<std::string>{"1", "2"}));
}

// The code is KV_E_INVALID, not the KV_E_UNEXPECTED that a missing source file gives, so the
// length is refused before the file matters. The code is returned and also written to pRetCode.
TEST_P(KvExport, RefusesBadArgumentsWithTheirTexts) {
  const std::string longPath(261, 'p');
  struct Case {
    std::string source, target;
    std::string text;
  } cases[] = {
      {longPath, "t.db", "Source path is too long"},
      {"s.db", longPath, "Target path is too long"},
  };
  for (const Case& c : cases) {
    int32_t rc = 0;
    char msg[KV_MESSAGE_SIZE];
    std::string log = kovatest::LoggedBy(
        [&] { EXPECT_EQ(kvExport(c.source.c_str(), c.target.c_str(), 5, 1, &rc, msg), KV_E_INVALID); });
    EXPECT_EQ(rc, KV_E_INVALID);
    EXPECT_EQ(std::string(msg), Padded(c.text));
    EXPECT_NE(log.find("<kvExport> - " + c.text), std::string::npos) << log;
  }
  // Without a message buffer the call returns before writing pRetCode, which therefore keeps its
  // 1, unlike in the refusals above.
  int32_t rc = 1;
  std::string log = kovatest::LoggedBy([&] { EXPECT_EQ(Export(5, 1, &rc, nullptr), KV_E_INVALID); });
  EXPECT_EQ(rc, 1) << "pRetCode is left as it was";
  EXPECT_NE(log.find("<kvExport> - Invalid szMsg parameter - Function returns immediately"), std::string::npos);
  // A null path is one that cannot be read.
  char msg[KV_MESSAGE_SIZE];
  EXPECT_EQ(kvExport(nullptr, target_.c_str(), 5, 1, nullptr, msg), KV_E_INVALID);
}

TEST_P(KvExport, AComponentFailureIsTheUnexpectedCodeWithItsTextPadded) {
  struct Case {
    std::string source;
    int notice;
    std::string inText;
  } cases[] = {
      {"", 42, "notice 42"},                 // not in the source
      {"", 5, "notice 5"},                   // already in the target (second run)
      {"/nonexistent/none.db", 5, "none.db"},  // no source file
  };
  // This first export succeeds and puts notice 5 in the target, which is what makes the second
  // case fail.
  EXPECT_EQ(Export(5, 1, nullptr, std::vector<char>(KV_MESSAGE_SIZE).data()), 0);
  for (const Case& c : cases) {
    // An empty source stands for the fixture's own file, whose path is not known when the table is
    // written.
    const std::string source = c.source.empty() ? db_->File() : c.source;
    int32_t rc = 0;
    char msg[KV_MESSAGE_SIZE];
    const std::string log = kovatest::LoggedBy(
        [&] { EXPECT_EQ(kvExport(source.c_str(), target_.c_str(), c.notice, 1, &rc, msg), KV_E_UNEXPECTED); });
    EXPECT_EQ(rc, KV_E_UNEXPECTED);
    EXPECT_EQ(std::strlen(msg), KV_MESSAGE_SIZE - 1u);
    EXPECT_NE(std::string(msg).find(c.inText), std::string::npos) << msg;
    // The InitExportODBC line is expected only for the source that cannot be opened; the other two
    // cases get past that step and fail on the notice.
    EXPECT_EQ(log.find("InitExportODBC failed") != std::string::npos, c.source != "") << log;
  }
  ReadTarget();
  // Two history rows, not four: the refused second export added nothing to the first.
  EXPECT_EQ(Column("history", {{"ntc_id", Value::I(5)}}, "seq_no").size(), 2u) << "nothing copied twice";
}

INSTANTIATE_TEST_SUITE_P(Engines, KvExport, ::testing::Values(schema::Engine::SQLite), kovatest::EngineParamName);

}  // namespace
