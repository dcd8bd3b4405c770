// kvQuery and the row-access exports as a caller sees them: kova.h and
// libkova.so, on SQLite and on PostgreSQL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Client.h"
#include "NullRows.h"
#include "TableLog.h"
#include "NoticeDb.h"
#include "facts/TableFacts.h"

using kovatest::Client;
using kovatest::HandlerLines;
using kovatest::LoggedBy;
using kovatest::Row;
using kovatest::Value;

namespace {

constexpr int32_t kTypeMismatch = static_cast<int32_t>(0x80020005u);

// A value for every column of a table, different per row, that survives the
// trip: texts fill their width with a byte above 0x7F in them, dates are real
// dates, floats are exact in single precision.
Row SampleRow(const schema::TableFacts& t, int n, int32_t notice) {
  Row row;
  for (const schema::Column& c : t.columns) {
    if (!c.inBlock) continue;
    const std::string name(c.name);
    if (name == "ntc_id") {
      row.push_back({name, Value::I(notice)});
    } else if (name == t.numberedKey) {
      row.push_back({name, Value::N()});  // the component numbers it
    } else {
      switch (c.kind) {
        case schema::Kind::I32: row.push_back({name, Value::I(100000 + 10 * n + static_cast<int>(row.size()))}); break;
        case schema::Kind::I16: row.push_back({name, Value::I(n * 100 + static_cast<int>(row.size()))}); break;
        case schema::Kind::R32: row.push_back({name, Value::R(0.5 * n + 0.25)}); break;
        case schema::Kind::R64: row.push_back({name, Value::R(12345.125 + n)}); break;
        case schema::Kind::Date: row.push_back({name, Value::T("2001122" + std::to_string(n))}); break;
        case schema::Kind::Text: {
          std::string s = "\xC9" + std::to_string(n) + name;
          s.resize(static_cast<std::size_t>(c.width) > 2 ? c.width - 1 : c.width, 'Q');
          row.push_back({name, Value::T(s)});
          break;
        }
      }
    }
  }
  return row;
}

class KvQuery : public ::testing::TestWithParam<schema::Engine> {
 protected:
  void SetUp() override {
    if (!kovatest::NoticeDb::Available(GetParam())) GTEST_SKIP() << "no PostgreSQL server (QM_TEST_PG)";
    db_ = std::make_unique<kovatest::NoticeDb>(GetParam());
    id_ = c_.Open(db_->DataSource(), true);
    ASSERT_GT(id_, 0) << c_.Error();
  }
  void TearDown() override {
    if (db_) c_.Close(id_);
  }

  // Stores one notice row with the given id.
  void StoreNotice(int32_t ntc) {
    c_.Blank();
    ASSERT_EQ(c_.Put("notice", 1, {{"ntc_id", Value::I(ntc)}, {"adm", Value::T("F")}}), 0);
    c_.Store(id_, "notice", false, 1);
    ASSERT_EQ(c_.Query(), 0) << c_.Error();
  }
  // Stores `rows` history rows of a notice, the numbers left to the store.
  int32_t StoreHistory(int32_t ntc, int rows, int first = 1) {
    c_.Blank();
    for (int i = 1; i <= rows; ++i)
      c_.Put("history", i, {{"ntc_id", Value::I(ntc)}, {"seq_no", Value::N()},
                            {"hist_text", Value::T("event " + std::to_string(first + i - 1))}});
    c_.Store(id_, "history", false, rows);
    return c_.Query();
  }
  int Retrieve(const std::string& table, const Row& keys, const char* via = " ") {
    // Key columns left out are NULL: they do not restrict the selection.
    c_.Blank();
    int32_t set = 0;
    kvSetNullRow(table.c_str(), 1, 1, &set, c_.Block());
    c_.Put(table, 1, keys);
    c_.Retrieve(id_, table, via);
    return c_.Query();
  }

  Client c_;
  std::unique_ptr<kovatest::NoticeDb> db_;
  int32_t id_ = 0;
};

TEST_P(KvQuery, RefusesBadOperationsViaOptionsTablesAndConnections) {
  struct Case {
    const char* table;
    char oper;
    const char* via;
    int32_t connect;  // 0: the test's own
    int32_t code;
    std::string text;
  } cases[] = {
      {"history", 'r', " ", 0, -3, "Invalid SB-OPER-CODE field value"},
      {"notice", 'R', "I", 0, -14, "The QX-VIA-OPTION I is not compatible with the table notice"},
      {"grp", 'R', "A", 0, -14, "The QX-VIA-OPTION A is not compatible with the table grp"},
      {"history", 'R', "X", 0, -3, "Invalid qx-via-option value"},
      {" nosuch ", 'R', " ", 0, KV_E_UNEXPECTED, "nosuch is an unknown table name."},
      {"history", 'R', " ", 999, -9, "The connection Id 999 does not refer to an existing database connection !"},
  };
  for (const Case& k : cases) {
    c_.Blank();
    c_.Retrieve(k.connect ? k.connect : id_, "history");
    std::memcpy(static_cast<char*>(c_.Block()) + 10, (std::string(k.table) + "          ").c_str(), 10);
    static_cast<char*>(c_.Block())[9] = k.oper;
    static_cast<char*>(c_.Block())[20] = k.via[0];
    EXPECT_EQ(c_.Query(), k.code) << k.table << " " << k.oper << k.via;
    EXPECT_EQ(c_.Code(), k.code);
    EXPECT_EQ(c_.Error(), k.text);
  }
  EXPECT_EQ(kvQuery(nullptr), -2);
  EXPECT_TRUE(c_.TailUntouched());
}

TEST_P(KvQuery, ConnectIdsAreNeverReusedAndAClosedIdIsUnknown) {
  Client other;
  const int32_t a = other.Open(db_->DataSource(), true);
  ASSERT_GT(a, id_);
  EXPECT_EQ(other.Close(a), 0);
  const int32_t b = other.Open(db_->DataSource(), true);
  EXPECT_GT(b, a);
  EXPECT_EQ(other.Close(b), 0);
  EXPECT_EQ(other.Close(b), KV_E_UNEXPECTED);
  other.Blank();
  std::memset(other.Data(), 0, KV_DATA_PART_SIZE);  // no path either
  static_cast<char*>(other.Block())[9] = 'U';
  EXPECT_EQ(other.Query(), -3);
  EXPECT_EQ(other.Error(), "No database name provided !");
}

// Every writable notice-level table: what is stored comes back byte for byte,
// the numbered keys as the store wrote them back into the block.
TEST_P(KvQuery, EveryNoticeTableRoundTripsByteForByte) {
  StoreNotice(101);
  for (const char* name : {"history", "ntc_memo", "cmr_syst", "c_pfd", "tr_aff_ntw", "pub_ssn", "tr_provn", "attch"}) {
    SCOPED_TRACE(name);
    const schema::TableFacts& t = *schema::FindTable(name);
    const int rows = std::string(name) == "ntc_memo" ? 1 : 2;
    c_.Blank();
    for (int i = 1; i <= rows; ++i) ASSERT_EQ(c_.Put(name, i, SampleRow(t, i, 101)), 0) << c_.Error() << " row " << i;
    c_.Store(id_, name, true, rows);
    ASSERT_EQ(c_.Query(), 0) << c_.Error();
    EXPECT_EQ(c_.RawRows(), rows);
    const int size = kvGetRowSize(name);
    const std::vector<unsigned char> stored(c_.Data(), c_.Data() + rows * size);
    if (!t.numberedKey.empty()) {
      EXPECT_NE(c_.Get(name, 1, std::string(t.numberedKey)), "");
    }

    ASSERT_EQ(Retrieve(name, {{"ntc_id", Value::I(101)}}), 0) << c_.Error();
    ASSERT_EQ(c_.RawRows(), rows);
    EXPECT_EQ(std::memcmp(c_.Data(), stored.data(), stored.size()), 0);
  }
  // The notice row too.
  ASSERT_EQ(Retrieve("notice", {{"ntc_id", Value::I(101)}}), 0);
  EXPECT_EQ(c_.RawRows(), 1);
  EXPECT_EQ(c_.Get("notice", 1, "adm"), "F  ");
  EXPECT_TRUE(c_.TailUntouched());
}

TEST_P(KvQuery, StoresNumberKeysAndWriteThemBack) {
  // A notice stored without an id gets a new one, in the block.
  c_.Blank();
  c_.Put("notice", 1, {{"ntc_id", Value::N()}});
  c_.Store(id_, "notice", false, 1);
  ASSERT_EQ(c_.Query(), 0) << c_.Error();
  const std::string id = c_.Get("notice", 1, "ntc_id");
  ASSERT_NE(id, "");
  const int32_t ntc = std::stoi(id);

  ASSERT_EQ(StoreHistory(ntc, 2), 0) << c_.Error();
  EXPECT_EQ(c_.Get("history", 1, "seq_no"), "1");
  EXPECT_EQ(c_.Get("history", 2, "seq_no"), "2");
  ASSERT_EQ(StoreHistory(ntc, 1), 0);
  EXPECT_EQ(c_.Get("history", 1, "seq_no"), "3");
  // Numbers count within their notice.
  StoreNotice(ntc + 1);
  ASSERT_EQ(StoreHistory(ntc + 1, 1), 0);
  EXPECT_EQ(c_.Get("history", 1, "seq_no"), "1");
}

// Only the notice hands its id to AddNew as the block holds it, NULL
// included; every child converts its notice id, so a NULL one fails with
// type mismatch and stores nothing.
TEST_P(KvQuery, AChildRowWithoutItsNoticeIdIsNotStored) {
  for (const char* name : {"history", "ntc_memo", "cmr_syst", "c_pfd", "tr_aff_ntw", "pub_ssn", "tr_provn", "attch"}) {
    SCOPED_TRACE(name);
    c_.Blank();
    int32_t set = 0;
    kvSetNullRow(name, 1, 1, &set, c_.Block());
    c_.Store(id_, name, false, 1);
    EXPECT_EQ(c_.Query(), kTypeMismatch);
    ASSERT_EQ(Retrieve(name, {}), 0);
    EXPECT_EQ(c_.RawRows(), 0);
  }
}

TEST_P(KvQuery, AStoreChecksParentsWhenAskedAndNeverForTheNotice) {
  const Row pfd = {{"ntc_id", Value::I(7)}, {"seq_no", Value::N()}};
  c_.Blank();
  c_.Put("c_pfd", 1, pfd);
  c_.Store(id_, "c_pfd", true, 1);
  EXPECT_EQ(c_.Query(), -12);
  EXPECT_EQ(c_.Error(), "Integrity rule broken while trying to add a record in the c_pfd      table.");
  ASSERT_EQ(Retrieve("c_pfd", {{"ntc_id", Value::I(7)}}), 0);
  EXPECT_EQ(c_.RawRows(), 0);

  // Merge option F stores without looking; T on the notice table does not look.
  c_.Blank();
  c_.Put("c_pfd", 1, pfd);
  c_.Store(id_, "c_pfd", false, 1);
  EXPECT_EQ(c_.Query(), 0) << c_.Error();
  c_.Blank();
  c_.Put("notice", 1, {{"ntc_id", Value::I(7)}});
  c_.Store(id_, "notice", true, 1);
  EXPECT_EQ(c_.Query(), 0) << c_.Error();
  c_.Blank();
  c_.Put("c_pfd", 1, pfd);
  c_.Store(id_, "c_pfd", true, 1);
  EXPECT_EQ(c_.Query(), 0) << c_.Error();
}

TEST_P(KvQuery, ARetrievalStopsWithMinusEightWhenTheDataPartIsFull) {
  StoreNotice(5);
  // 476 history rows of 84 bytes fill the data part; a store of more rows
  // than fit is refused before anything is stored.
  c_.Blank();
  c_.Store(id_, "history", false, 477);
  EXPECT_EQ(c_.Query(), -3);
  EXPECT_EQ(c_.Error(), "Invalid row number");
  ASSERT_EQ(StoreHistory(5, 476), 0) << c_.Error();
  ASSERT_EQ(Retrieve("history", {{"ntc_id", Value::I(5)}}), 0) << c_.Error();
  EXPECT_EQ(c_.RawRows(), 476);

  ASSERT_EQ(StoreHistory(5, 1, 477), 0);
  int32_t rc = 0;
  const std::string log = LoggedBy([&] { rc = Retrieve("history", {{"ntc_id", Value::I(5)}}); });
  ASSERT_EQ(rc, -8);
  EXPECT_EQ(HandlerLines(log),
            std::vector<std::string>{"Data buffer too small, some rows were not copied ! in ChistoryTbl::GetAllRows"});
  EXPECT_EQ(c_.RawRows(), 476);  // the rows copied, and no error text over them
  EXPECT_EQ(c_.Get("history", 1, "hist_text").substr(0, 7), "EVENT 1");
  EXPECT_EQ(c_.Get("history", 476, "seq_no"), "476");
  EXPECT_TRUE(c_.TailUntouched());
}

TEST_P(KvQuery, UpdatesAndErasesTheRowThatBlockRowOneNames) {
  StoreNotice(9);
  ASSERT_EQ(StoreHistory(9, 2), 0);
  const Row first = {{"ntc_id", Value::I(9)}, {"seq_no", Value::I(1)}, {"hist_text", Value::T("changed")}};

  c_.Blank();
  c_.Put("history", 1, first);
  c_.Update(id_, "history");
  ASSERT_EQ(c_.Query(), 0) << c_.Error();
  ASSERT_EQ(Retrieve("history", {{"ntc_id", Value::I(9)}, {"seq_no", Value::I(1)}}), 0);
  EXPECT_EQ(c_.Get("history", 1, "hist_text").substr(0, 8), "CHANGED ");

  struct Case {
    bool update;
    Row key;
    int32_t code;
    const char* text;
  } cases[] = {
      {true, {{"ntc_id", Value::I(9)}, {"seq_no", Value::I(7)}}, -15, "The record to update could not be found"},
      {false, {{"ntc_id", Value::I(9)}, {"seq_no", Value::I(7)}}, -15, "The record to delete could not be found"},
      // A NULL key selects any row; it must not delete whichever comes first.
      {false, {{"ntc_id", Value::I(9)}, {"seq_no", Value::N()}}, kTypeMismatch, nullptr},
      {true, {{"ntc_id", Value::I(9)}, {"seq_no", Value::N()}}, kTypeMismatch, nullptr},
  };
  for (const Case& k : cases) {
    c_.Blank();
    c_.Put("history", 1, k.key);
    k.update ? c_.Update(id_, "history") : c_.Erase(id_, "history");
    EXPECT_EQ(c_.Query(), k.code);
    if (k.text) {
      EXPECT_EQ(c_.Error(), k.text);
    }
  }
  ASSERT_EQ(Retrieve("history", {{"ntc_id", Value::I(9)}}), 0);
  EXPECT_EQ(c_.RawRows(), 2);

  c_.Blank();
  c_.Put("history", 1, {{"ntc_id", Value::I(9)}, {"seq_no", Value::I(2)}});
  c_.Erase(id_, "history");
  ASSERT_EQ(c_.Query(), 0) << c_.Error();
  ASSERT_EQ(Retrieve("history", {{"ntc_id", Value::I(9)}}), 0);
  EXPECT_EQ(c_.RawRows(), 1);
}

TEST_P(KvQuery, RenumbersOnlyWhereTheTableDoes) {
  StoreNotice(3);
  c_.Blank();
  for (int i = 1; i <= 3; ++i) c_.Put("pub_ssn", i, {{"ntc_id", Value::I(3)}, {"seq_no", Value::N()}});
  c_.Store(id_, "pub_ssn", false, 3);
  ASSERT_EQ(c_.Query(), 0) << c_.Error();
  c_.Blank();
  c_.Put("pub_ssn", 1, {{"ntc_id", Value::I(3)}, {"seq_no", Value::I(1)}});
  c_.Erase(id_, "pub_ssn");
  ASSERT_EQ(c_.Query(), 0) << c_.Error();

  c_.Blank();
  c_.Put("pub_ssn", 1, {{"ntc_id", Value::I(3)}});
  kvSetRenumSeqNoParam("pub_ssn", id_, c_.Block());
  ASSERT_EQ(c_.Query(), 0) << c_.Error();
  ASSERT_EQ(Retrieve("pub_ssn", {{"ntc_id", Value::I(3)}}), 0);
  ASSERT_EQ(c_.RawRows(), 2);
  EXPECT_EQ(c_.Get("pub_ssn", 1, "seq_no"), "1");
  EXPECT_EQ(c_.Get("pub_ssn", 2, "seq_no"), "2");

  kvSetRenumSeqNoParam("history", id_, c_.Block());
  EXPECT_EQ(c_.Query(), -11);
  EXPECT_EQ(c_.Error(), "Not implemented for table history");
}

TEST_P(KvQuery, TheLibraryOnlyReadsComEl) {
  struct Case {
    char oper;
    char merge;
    const char* text;
  } cases[] = {
      {'S', 'F', "Adding record in table com_el is not implemented or forbidden."},
      {'S', 'T', "Not implemented for table com_el"},
      {'M', ' ', "Updating record in table com_el is not implemented or forbidden."},
      {'E', ' ', "Deleting record in table com_el is not implemented or forbidden."},
      {'N', ' ', "Not implemented for table com_el"},
  };
  for (const Case& k : cases) {
    c_.Blank();
    c_.Put("com_el", 1, {{"ntc_id", Value::I(1)}});
    c_.Retrieve(id_, "com_el");
    static_cast<char*>(c_.Block())[9] = k.oper;
    static_cast<char*>(c_.Block())[22] = k.merge;
    EXPECT_EQ(c_.Query(), -11) << k.oper;
    EXPECT_EQ(c_.Error(), k.text);
  }
  EXPECT_EQ(Retrieve("com_el", {{"ntc_id", Value::I(1)}}), 0);
  EXPECT_EQ(c_.RawRows(), 0);
}

TEST_P(KvQuery, AReadOnlyConnectionRefusesEveryWrite) {
  Client reader;
  const int32_t ro = reader.Open(db_->DataSource(), true, true);
  ASSERT_GT(ro, 0);
  reader.Blank();
  reader.Put("notice", 1, {{"ntc_id", Value::I(44)}});
  reader.Store(ro, "notice", false, 1);
  const int32_t rc = reader.Query();
  EXPECT_GT(rc, 0) << "a component error: its offset in the component's range";
  EXPECT_NE(reader.Error(), "");
  ASSERT_EQ(Retrieve("notice", {{"ntc_id", Value::I(44)}}), 0);
  EXPECT_EQ(c_.RawRows(), 0);
  reader.Close(ro);
}

TEST_P(KvQuery, StoresJoinTheCallersTransaction) {
  StoreNotice(21);
  const Row row = {{"ntc_id", Value::I(21)}, {"seq_no", Value::N()}, {"hist_text", Value::T("kept?")}};
  for (bool commit : {false, true}) {
    c_.Blank();
    kvSetConnectId(id_, c_.Block());
    ASSERT_EQ(kvBeginTrans(c_.Block()), 0) << c_.Error();
    c_.Put("history", 1, row);
    c_.Store(id_, "history", false, 1);
    ASSERT_EQ(c_.Query(), 0) << c_.Error();
    kvSetConnectId(id_, c_.Block());
    ASSERT_EQ(commit ? kvCommitTrans(c_.Block()) : kvRollback(c_.Block()), 0) << c_.Error();
    ASSERT_EQ(Retrieve("history", {{"ntc_id", Value::I(21)}}), 0);
    EXPECT_EQ(c_.RawRows(), commit ? 1 : 0);
  }
  c_.Blank();
  kvSetConnectId(4711, c_.Block());
  EXPECT_EQ(kvCommitTrans(c_.Block()), -9);
  EXPECT_EQ(c_.Error(), "The connection Id 4711 does not refer to an existing database connection !");
}

TEST_P(KvQuery, OneRequestLogsItsInputItsTableAndItsExit) {
  const std::string log = LoggedBy([&] { Retrieve("history", {{"ntc_id", Value::I(5)}}); });
  EXPECT_NE(log.find("Function : <kvQuery> - Input Request :          Rhistory      "), std::string::npos) << log;
  EXPECT_NE(log.find("The history will be initialized with - <ChistoryTbl::Init> : \nntc_id = 5\nseq_no = \n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Function : <kvQuery> - Exiting Successfully"), std::string::npos) << log;
}

TEST_P(KvQuery, AParentCheckLooksUpTheNoticeOfEveryRow) {
  StoreNotice(7);
  struct Case {
    std::vector<int32_t> notices;  // the ntc_id of each block row
    int32_t code;
  } cases[] = {
      {{7, 8}, -12},  // the second row's notice is missing
      {{8, 7}, -12},
      {{7, 7}, 0},
  };
  int stored = 0;
  for (const Case& k : cases) {
    c_.Blank();
    for (std::size_t i = 0; i < k.notices.size(); ++i)
      c_.Put("c_pfd", static_cast<int>(i) + 1, {{"ntc_id", Value::I(k.notices[i])}, {"seq_no", Value::N()}});
    c_.Store(id_, "c_pfd", true, static_cast<int>(k.notices.size()));
    EXPECT_EQ(c_.Query(), k.code) << k.notices[0] << "," << k.notices[1];
    if (k.code == 0) stored += static_cast<int>(k.notices.size());
    // A failed check stores nothing, not even the rows whose notice exists.
    ASSERT_EQ(Retrieve("c_pfd", {}), 0);
    EXPECT_EQ(c_.RawRows(), stored);
  }
}

// notice and ntc_memo hold one row per key and copy at most one, whatever
// the key selects: more rows than the data part holds never give -8.
TEST_P(KvQuery, ATableWithOneRowPerKeyCopiesOneRowAndNeverFillsTheDataPart) {
  struct Case {
    const char* table;
    int rows;  // stored under different ids, more than fit for ntc_memo (77)
  } cases[] = {{"ntc_memo", 78}, {"notice", 3}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.table);
    const int fit = KV_DATA_PART_SIZE / kvGetRowSize(k.table);
    for (int first = 1; first <= k.rows; first += fit) {
      const int n = std::min(fit, k.rows - first + 1);
      c_.Blank();
      for (int i = 0; i < n; ++i) c_.Put(k.table, i + 1, {{"ntc_id", Value::I(1000 + first + i)}});
      c_.Store(id_, k.table, false, n);
      ASSERT_EQ(c_.Query(), 0) << c_.Error();
    }
    ASSERT_EQ(Retrieve(k.table, {}), 0) << c_.Error();  // a NULL id selects every row
    EXPECT_EQ(c_.RawRows(), 1);
    EXPECT_EQ(c_.Get(k.table, 1, "ntc_id"), "1001");
  }
}

// Text keys compare trimmed and without regard to case, so an update whose
// provision differs from the stored one only in case goes on and puts the
// block's text.
TEST_P(KvQuery, AnUpdateWhoseTextKeyDiffersOnlyInCaseGoesOn) {
  StoreNotice(31);
  for (const char* table : {"tr_aff_ntw", "tr_provn"}) {
    SCOPED_TRACE(table);
    c_.Blank();
    c_.Put(table, 1, {{"ntc_id", Value::I(31)}, {"coord_prov", Value::T("9.11A")}, {"agree_st", Value::T("B")},
                      {"adm", Value::T("F")}});
    if (std::string(table) == "tr_aff_ntw") c_.Put(table, 1, {{"aff_ntc_id", Value::I(32)}});
    else c_.Put(table, 1, {{"pel_no", Value::I(2)}, {"seq_no", Value::N()}});
    c_.Store(id_, table, false, 1);
    ASSERT_EQ(c_.Query(), 0) << c_.Error();
    // The stored row with its numbered key, its provision in lower case.
    std::memcpy(c_.Data() + 4, "9.11a", 5);
    ASSERT_EQ(c_.Put(table, 1, {{"adm", Value::T("G")}}), 0);
    c_.Update(id_, table);
    ASSERT_EQ(c_.Query(), 0) << c_.Error();
    ASSERT_EQ(Retrieve(table, {{"ntc_id", Value::I(31)}}), 0);
    ASSERT_EQ(c_.RawRows(), 1);
    EXPECT_EQ(c_.Get(table, 1, "coord_prov"), "9.11a       ");
    EXPECT_EQ(c_.Get(table, 1, "adm"), "G  ");
  }
}

// What each failing request returns, says and logs: one handler line per
// operation that the failure leaves, innermost first; a refusal logs nothing.
TEST_P(KvQuery, EachFailureLogsOneLinePerOperationItLeaves) {
  StoreNotice(9);
  ASSERT_EQ(StoreHistory(9, 1), 0);
  // A request of `oper` on block row 1 as `row` sets it, `rows` rows.
  auto request = [&](const char* table, char oper, char merge, const Row& row, int rows = 1) {
    return [=, this] {
      c_.Blank();
      int32_t set = 0;
      kvSetNullRow(table, 1, 1, &set, c_.Block());
      c_.Put(table, 1, row);
      c_.Retrieve(id_, table);
      static_cast<char*>(c_.Block())[9] = oper;
      static_cast<char*>(c_.Block())[22] = merge;
      kvSetRowCount(rows, c_.Block());
      return c_.Query();
    };
  };
  const Row missing = {{"ntc_id", Value::I(9)}, {"seq_no", Value::I(7)}};
  const Row anySeq = {{"ntc_id", Value::I(9)}};
  struct Case {
    std::function<int32_t()> run;
    int32_t code;
    const char* text;  // nullptr: the component's own
    std::vector<std::string> lines;
    const char* exportLine = nullptr;  // the export's own line, when it writes one
  } cases[] = {
      {request("history", 'M', ' ', missing), -15, "The record to update could not be found",
       {"Unknown exception caught in ChistoryTbl::UpdateRow"}},
      {request("history", 'E', ' ', missing), -15, "The record to delete could not be found",
       {"Unknown exception caught in ChistoryTbl::RemoveRow"}},
      {request("history", 'M', ' ', anySeq), kTypeMismatch, nullptr,
       {"_com_error exception caught in ChistoryTbl::CompareFk", "Unknown exception caught in ChistoryTbl::UpdateRow"}},
      {request("c_pfd", 'S', 'F', {}), kTypeMismatch, nullptr, {"_com_error exception caught in Cc_pfdTbl::AddRows"}},
      {request("history", 'S', 'F', anySeq, 477), -3, "Invalid row number",
       {"Unknown exception caught in ChistoryTbl::AddRows"}},
      {request("c_pfd", 'S', 'T', {{"ntc_id", Value::I(8)}}), -12,
       "Integrity rule broken while trying to add a record in the c_pfd      table.", {}},
      {request("pub_ssn", 'N', ' ', {}), kTypeMismatch, nullptr,
       {"_com_error exception caught in Cpub_ssnTbl::RenumSeqNo"}},
      {request("history", 'N', ' ', anySeq), -11, "Not implemented for table history", {}},
      {request("com_el", 'S', 'T', anySeq), -11, "Not implemented for table com_el", {}},
      {request("com_el", 'S', 'F', anySeq), -11, "Adding record in table com_el is not implemented or forbidden.", {}},
      {request("com_el", 'M', ' ', anySeq), -11, "Updating record in table com_el is not implemented or forbidden.",
       {}},
      {request("com_el", 'E', ' ', anySeq), -11, "Deleting record in table com_el is not implemented or forbidden.",
       {}},
      {[&] { return c_.Put("history", 1, {{" nosuch ", Value::I(1)}}); }, -16, "nosuch is not a field of table history",
       {"Unknown exception caught in ChistoryTbl::SetRowField"}},
      {[&] { return c_.Get("history", 0, "seq_no") == "#-3" ? -3 : 0; }, -3, "Invalid row number",
       {"Unknown exception caught in ChistoryTbl::GetRowField"}},
      {[&] {
         char line[200];
         int32_t size = 0;
         return kvGetRowString("history", 477, line, sizeof line, &size, c_.Block());
       },
       -3, "Invalid row number", {"Unknown exception caught in ChistoryTbl::GetRowString"},
       "Invalid row number in [kvGetRowString]\n"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& k = cases[i];
    SCOPED_TRACE(i);
    int32_t rc = 0;
    const std::string log = LoggedBy([&] { rc = k.run(); });
    EXPECT_EQ(rc, k.code);
    if (k.text) {
      EXPECT_EQ(c_.Error(), k.text);
    }
    EXPECT_EQ(HandlerLines(log), k.lines) << log;
    if (k.exportLine) {
      EXPECT_NE(log.find(k.exportLine), std::string::npos) << log;
    }
  }
  ASSERT_EQ(Retrieve("history", {{"ntc_id", Value::I(9)}}), 0);
  EXPECT_EQ(c_.RawRows(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, KvQuery, ::testing::Values(schema::Engine::SQLite, schema::Engine::PostgreSQL),
                         [](const auto& info) { return kovatest::EngineName(info.param); });

// The row-access exports need no database: they work on the block alone.
TEST(RowAccess, ExportsCheckTheirArgumentsAndTheRowsOfTheDataPart) {
  Client c;
  c.Blank();
  EXPECT_EQ(kvGetRowSize("notice"), 133);
  EXPECT_EQ(kvGetRowSize(" History "), 84);
  EXPECT_EQ(kvGetRowSize("nosuch"), -1);

  int32_t n = 0;
  EXPECT_EQ(kvSetNullRow("notice", 0, 1, &n, c.Block()), -3);
  EXPECT_EQ(kvSetNullRow("notice", 1, 0, &n, c.Block()), -3);
  EXPECT_EQ(kvSetNullRow("nosuch", 1, 1, &n, c.Block()), KV_E_UNEXPECTED);
  EXPECT_EQ(kvSetNullRow("history", 470, 10, &n, c.Block()), 0);
  EXPECT_EQ(n, 7);
  EXPECT_EQ(kvSetNullRow("history", 1, -1, &n, c.Block()), 0);
  EXPECT_EQ(n, 476);
  EXPECT_EQ(c.RawRows(), 476);

  // Texts set through the export are upper-cased.
  EXPECT_EQ(c.Put("history", 1, {{"oper_id", Value::T("abc")}}), 0);
  EXPECT_EQ(c.Get("history", 1, "OPER_ID "), "ABC     ");

  // The line of a history row is 100 characters and its zero; the buffer must
  // hold one more.
  char line[200];
  int32_t size = 0;
  EXPECT_EQ(kvGetRowString("history", 1, line, 102, &size, c.Block()), 0);
  EXPECT_EQ(size, 102);
  EXPECT_EQ(std::strlen(line), 100u);
  EXPECT_EQ(std::string(line, 26), "          ,      ,ABC     ");
  EXPECT_EQ(kvGetRowString("history", 1, line, 101, &size, c.Block()), -8);
  EXPECT_EQ(c.Error(), "The size of szOutRowBuffer should be at least 102 bytes");

  // Unknown names and rows beyond the data part are refused.
  EXPECT_EQ(c.Put("notice", 1, {{" pel_num", Value::I(1)}}), -16);
  EXPECT_EQ(c.Error(), "pel_num is not a field of table notice");
  EXPECT_EQ(c.Put("history", 477, {{"seq_no", Value::I(1)}}), -3);
  EXPECT_EQ(c.Error(), "Invalid row number");
  EXPECT_EQ(c.Get("history", 0, "seq_no"), "#-3");

  unsigned char row[133];
  EXPECT_EQ(kvGetRow("notice", 0, row, c.Block()), -3);
  EXPECT_EQ(c.Error(), "iRowNum should be > 0");
  EXPECT_EQ(kvGetRow("notice", 1, nullptr, c.Block()), -2);
  EXPECT_EQ(kvGetRow("notice", 302, row, c.Block()), -3);  // 301 notice rows fit
  EXPECT_EQ(c.Error(), "Invalid row number");

  kvVariant full{};
  full.vt = KV_VT_I4;
  EXPECT_EQ(kvGetRowField("history", 1, "seq_no", &full, c.Block()), -3);
  const std::string refusal = "Function : <kvGetRowField> - Input Error\nvValue isn't set to VT_EMPTY";
  EXPECT_EQ(c.RawRows(), static_cast<int>(refusal.size()));  // no zero byte after it
  EXPECT_EQ(full.vt, KV_VT_I4);
  EXPECT_TRUE(c.TailUntouched());
}

// A row of NULL markers prints as blanks over each field's print width: 10
// for 32-bit integers and single floats, 6 for 16-bit integers, 13 for
// doubles, a text's or date's own width.
TEST(RowAccess, ARowOfNullsPrintsBlanksOverEachFieldsWidth) {
  struct Case {
    const char* table;
    std::vector<int> widths;
    std::size_t length;  // of the visible line
  } cases[] = {
      {"history", {10, 6, 8, 8, 2, 60}, 100},
      {"ntc_memo", {10, 255, 255}, 523},
      {"notice", {10, 1, 20, 8, 12, 1, 3, 3, 1, 10, 8, 6, 1, 8, 8, 1, 1, 1, 2, 8, 2, 1, 10, 5, 4, 1, 1, 1, 10,
                  1,  1, 1,  1, 1,  1, 1, 1, 1, 1,  1, 1, 1},
       203},
      {"cmr_syst", {10, 6, 20, 20, 20, 8, 8, 8, 20, 3, 6, 1, 6, 6, 6, 1, 6, 6, 20, 6, 8, 8, 8, 10, 10}, 256},
      {"com_el", {10, 1, 20, 12, 1, 3, 3, 10, 8, 1, 6, 1, 20, 20, 10, 10, 10, 2, 4, 3}, 175},
      {"c_pfd", {10, 6, 13, 13, 10}, 57},
      {"tr_aff_ntw", {10, 12, 1, 10, 3, 3, 3, 20, 10, 1, 1, 2, 1, 1}, 92},
      {"pub_ssn", {10, 6, 12, 6, 1, 6}, 47},
      {"tr_provn", {10, 12, 1, 6, 6, 1, 3, 3, 3}, 54},
      {"attch", {10, 6, 1, 8, 3, 255}, 289},
  };
  Client c;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.table);
    c.Blank();
    int32_t n = 0;
    ASSERT_EQ(kvSetNullRow(k.table, 2, 1, &n, c.Block()), 0);
    std::string expect;
    for (int w : k.widths) expect += std::string(static_cast<std::size_t>(w), ' ') + ",";
    ASSERT_EQ(expect.size(), k.length);
    char line[600];
    int32_t size = 0;
    ASSERT_EQ(kvGetRowString(k.table, 2, line, sizeof line, &size, c.Block()), 0) << c.Error();
    EXPECT_EQ(std::string(line), expect);
    EXPECT_EQ(size, static_cast<int32_t>(k.length) + 2);
  }
  // A value prints in its field: a single float with three decimals.
  c.Put("tr_aff_ntw", 2, {{"long_nom", Value::R(13.5)}});
  char line[200];
  int32_t size = 0;
  ASSERT_EQ(kvGetRowString("tr_aff_ntw", 2, line, sizeof line, &size, c.Block()), 0);
  EXPECT_EQ(std::string(line).substr(70, 11), "    13.500,");
}

// kvSetNullRow writes the markers of whole rows and stops, with one log
// line, at the first column that would reach the end of the data part; a row
// cut short keeps the columns written before and is not counted.
TEST(RowAccess, NullRowsStopAtTheEndOfTheDataPart) {
  const kovatest::NullRowsCase cases[] = {
      {"history", 1, -1, 476, 39984, false},    {"history", 2, -1, 475, 39984, false},
      {"history", 470, 10, 7, 40008, true},     {"history", 478, 1, 0, 40060, true},
      {"history", 478, -1, 0, 40060, false},    {"notice", 300, 5, 2, 40058, true},
      {"ntc_memo", 77, 2, 1, 39837, true},      {"cmr_syst", 221, 2, 1, 40047, true},
      {"com_el", 330, 5, 2, 40056, true},       {"c_pfd", 1540, 2, 1, 40054, true},
      {"tr_aff_ntw", 667, 2, 1, 40050, true},   {"pub_ssn", 1, -1, 1741, 40043, false},
      {"tr_provn", 1290, 5, 3, 40056, true},    {"attch", 145, 5, 2, 39876, true},
  };
  Client c;
  for (const auto& k : cases) kovatest::ExpectNullRows(c, k);
}

}  // namespace
