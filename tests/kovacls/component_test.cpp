// The data-access component on both engines: every case runs on SQLite and
// on PostgreSQL.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "NoticeDb.h"
#include "facts/tables.h"
#include "kovacls/Errors.h"
#include "kovacls/TableObject.h"
#include "kovacls/Transaction.h"
#include "values/oledate.h"

namespace {

using kovacls::Error;
using kovacls::TableObject;
using kovatest::NoticeDb;
using values::Variant;

Variant I4(int v) { return Variant::I4(v); }
// The cast would wrap a number outside the 16-bit range, so callers must stay within -32768 to
// 32767.
Variant I2(int v) { return Variant::I2(static_cast<std::int16_t>(v)); }
Variant Text(std::string_view v) { return Variant::Text(v); }
Variant Null() { return Variant::Null(); }
// Dereferences the conversion's result unchecked, so the date given must be one that OleDateFrom
// accepts.
double Day(int y, int m, int d) { return *values::OleDateFrom(y, m, d); }

// Builds the fixed-width text that the component hands out. A longer text would be cut to the
// width.
std::string Padded(std::string s, std::size_t width) {
  s.resize(width, ' ');
  return s;
}

// Runs `body`, which must fail with the component's error `expected`, in the
// component's range, with a source and a description.
template <typename Body>
void ExpectError(Error expected, Body&& body) {
  try {
    body();
    ADD_FAILURE() << "no error was raised";
  } catch (const values::ComError& e) {
    // Error codes have the top bit set and are negative as signed numbers; the range check below
    // needs them unsigned.
    const auto code = static_cast<std::uint32_t>(e.Error());
    EXPECT_EQ(code, static_cast<std::uint32_t>(expected)) << e.Description();
    EXPECT_GT(code, 0x80040200u);
    EXPECT_LE(code, 0x8004FFFFu);
    EXPECT_FALSE(e.Source().empty());
    EXPECT_FALSE(e.Description().empty());
  }
}

// Tests write and read through table objects on the database selected in the shared Transaction,
// and use the raw connection as an independent witness. That second connection sees committed rows
// only, which is what the transaction cases rely on.
class Component : public ::testing::TestWithParam<schema::Engine> {
 protected:
  void SetUp() override {
    if (!NoticeDb::Available(GetParam())) GTEST_SKIP() << "QM_TEST_PG is not set: no PostgreSQL to test on";
    notices_ = std::make_unique<NoticeDb>(GetParam());
    db_ = notices_->Open();
    Select(db_);
  }

  // A table object keeps to the database that was selected when it was constructed, so selecting
  // another one affects those built later.
  void Select(const std::shared_ptr<kovacls::Database>& db) { transaction_->SetDatabase(db); }

  // One history row of notice `ntc`; its seq_no.
  int AddHistory(int ntc, std::string_view text, double day = 0.0) {
    // The table object is released on return, which commits the row unless the caller has begun a
    // transaction.
    TableObject t(schema::kHistory);
    return AddHistoryTo(t, ntc, text, day);
  }
  // Works on the caller's table object, so several rows can share one request and its transaction.
  static int AddHistoryTo(TableObject& t, int ntc, std::string_view text, double day = 0.0) {
    // Just the notice is given; AddNew assigns seq_no itself.
    t.AddNew({I4(ntc)});
    kovacls::RowObject* row = t.GetCurrentRow();
    row->Put("hist_text", Text(text));
    row->Put("d_hist", Variant::Date(day));
    t.Update();
    return row->Get("seq_no").ToI4();
  }

  // The values of `column` of every row that Open(keys) selects, in order.
  std::vector<Variant> Column(const schema::TableFacts& table, const std::vector<Variant>& keys,
                              std::string_view column) {
    TableObject t(table);
    t.Open(keys);
    std::vector<Variant> out;
    for (; !t.IsEOF(); t.Move("NEXT")) out.push_back(t.GetCurrentRow()->Get(column));
    return out;
  }
  // A NULL becomes -1, so that it shows up in a comparison instead of failing in the conversion.
  std::vector<int> Ints(const schema::TableFacts& table, const std::vector<Variant>& keys, std::string_view column) {
    std::vector<int> out;
    for (const Variant& v : Column(table, keys, column)) out.push_back(v.IsNull() ? -1 : v.ToI4());
    return out;
  }

  // Counts over the raw connection and so leaves out rows that the component has not committed.
  // The name is quoted, so no condition can be appended to it.
  long long RawCount(const std::string& table) {
    long long n = 0;
    notices_->Raw() << "SELECT COUNT(*) FROM " + schema::Quote(table), soci::into(n);
    return n;
  }

  std::shared_ptr<kovacls::Transaction> transaction_ = kovacls::Transaction::Instance();
  std::unique_ptr<NoticeDb> notices_;
  std::shared_ptr<kovacls::Database> db_;
};

// ---- selection ----

TEST_P(Component, OpensByFullAndPartialKeysInKeyOrder) {
  // Numbers run per notice: 7 gets seq_no 1, 2 and 3, and 5 gets 1 and 2, although the calls
  // alternate.
  for (int ntc : {7, 5, 7, 5, 7}) AddHistory(ntc, "row");
  EXPECT_EQ(Ints(schema::kHistory, {I4(7), Null()}, "seq_no"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Ints(schema::kHistory, {I4(7), I2(2)}, "seq_no"), (std::vector<int>{2}));
  // NULL keys do not restrict: every row, ordered by ntc_id, then seq_no.
  EXPECT_EQ(Ints(schema::kHistory, {Null(), Null()}, "ntc_id"), (std::vector<int>{5, 5, 7, 7, 7}));
  // A key may be left open before a given one: both notices have a row numbered 2.
  EXPECT_EQ(Ints(schema::kHistory, {Null(), I2(2)}, "ntc_id"), (std::vector<int>{5, 7}));
  EXPECT_TRUE(Ints(schema::kHistory, {I4(9), Null()}, "seq_no").empty());
}

TEST_P(Component, NothingSelectedGivesEndAndNoCurrentRow) {
  TableObject t(schema::kHistory);
  EXPECT_TRUE(t.IsEOF());  // before any open
  t.Open({I4(1), Null()});
  EXPECT_TRUE(t.IsEOF());
  EXPECT_EQ(t.GetCurrentRow(), nullptr);
  // Moving on at the end is allowed and stays at the end.
  t.Move("NEXT");
  EXPECT_TRUE(t.IsEOF());
}

TEST_P(Component, OrdersNullKeysFirstAndTextWithoutRegardToCase) {
  // provn: grp_id, coord_prov, agree_st, seq_no
  for (const char* prov : {"b", "A", " ", "C"}) {
    TableObject t(schema::kProvn);
    t.AddNew({I4(1), Text(prov), Text("X")});
    t.Update();
  }
  std::vector<std::string> order;
  // Values come back padded to the column's width, so the first character is enough to compare.
  for (const Variant& v : Column(schema::kProvn, {I4(1), Null(), Null(), Null()}, "coord_prov"))
    order.push_back(v.IsNull() ? "<null>" : v.AsText().substr(0, 1));
  EXPECT_EQ(order, (std::vector<std::string>{"<null>", "A", "b", "C"}));
}

TEST_P(Component, TextKeysMatchRightTrimmedAndWithoutRegardToAsciiCase) {
  TableObject t(schema::kProvn);
  t.AddNew({I4(1), Text("ART9 "), Text("a")});
  t.Update();
  EXPECT_EQ(Column(schema::kProvn, {I4(1), Text("art9        "), Text("A"), Null()}, "grp_id").size(), 1u);
  EXPECT_EQ(Column(schema::kProvn, {I4(1), Text("ART9"), Null(), Null()}, "grp_id").size(), 1u);
  // Trimming applies to trailing blanks alone; a shorter text is not taken as a prefix of "ART9".
  EXPECT_TRUE(Column(schema::kProvn, {I4(1), Text("ART"), Null(), Null()}, "grp_id").empty());
  // A blank key is NULL and does not restrict.
  EXPECT_EQ(Column(schema::kProvn, {I4(1), Text("            "), Null(), Null()}, "grp_id").size(), 1u);
}

TEST_P(Component, AGroupIdSelectsItsGroupWhateverTheBeamKeysHold) {
  TableObject t(schema::kGrp);
  t.AddNew({Text("BEAM1"), Text("E"), I4(10)});
  t.Update();
  // The id is taken from the row, so the queries below do not depend on which number the counter
  // gave out.
  const int id = t.GetCurrentRow()->Get("grp_id").ToI4();
  t.AddNew({Text("BEAM2"), Text("R"), I4(10)});
  t.Update();
  // As a parent check asks: only grp_id given, the beam keys blank.
  EXPECT_EQ(Ints(schema::kGrp, {Text("        "), Text(" "), Null(), I4(id)}, "grp_id"), (std::vector<int>{id}));
  // The beam keys of another group do not hide it.
  EXPECT_EQ(Ints(schema::kGrp, {Text("BEAM2"), Text("R"), I4(99), I4(id)}, "grp_id"), (std::vector<int>{id}));
  // Without a group id the beam keys do restrict, and match without regard to case.
  EXPECT_EQ(Ints(schema::kGrp, {Text("beam2"), Text("r"), I4(10), Null()}, "grp_id").size(), 1u);
}

TEST_P(Component, RefusesWrongArgumentsAndUnknownNames) {
  TableObject t(schema::kHistory);
  // Open wants a value for each key column, and history has two: ntc_id and seq_no. AddNew takes
  // just the notice, because it assigns seq_no itself.
  ExpectError(Error::InvalidArgument, [&] { t.Open({I4(1)}); });
  ExpectError(Error::InvalidArgument, [&] { t.AddNew({I4(1), I4(2)}); });
  t.AddNew({I4(1)});
  ExpectError(Error::UnknownColumn, [&] { t.GetCurrentRow()->Get("no_such"); });
  ExpectError(Error::UnknownColumn, [&] { t.GetCurrentRow()->Put("no_such", I4(1)); });
  // The text has nine characters, one more than oper_id holds; it must be refused, not cut.
  ExpectError(Error::InvalidArgument, [&] { t.GetCurrentRow()->Put("oper_id", Text("NINE CHRS")); });
  // "NEXT" is the direction used throughout these tests; this one is refused.
  ExpectError(Error::InvalidArgument, [&] { t.Move("PREVIOUS"); });
  EXPECT_EQ(t.GetCurrentRow()->Get("NTC_ID").ToI4(), 1);  // names are not case-bound
}

TEST_P(Component, AConversionFailureIsThePlatformsOwnError) {
  TableObject t(schema::kHistory);
  t.AddNew({I4(1)});
  // ExpectError does not fit here, because it insists on a code from the component's own range.
  try {
    t.GetCurrentRow()->Put("seq_no", Text("abc"));
    ADD_FAILURE() << "no error";
  } catch (const values::ComError& e) {
    EXPECT_EQ(e.Error(), values::kTypeMismatch);
  }
}

// ---- numbering ----

TEST_P(Component, NumbersSeqNoWithinItsScopeAtOnce) {
  TableObject t(schema::kHistory);
  t.AddNew({I4(3)});
  EXPECT_EQ(t.GetCurrentRow()->Get("seq_no"), I2(1));  // readable before Update
  t.Update();
  // The same table object moves between notices, so the next number must follow from the row's own
  // notice: 3 gets 2 and then 3, while 4 starts at 1.
  EXPECT_EQ(AddHistoryTo(t, 3, "b"), 2);
  EXPECT_EQ(AddHistoryTo(t, 4, "c"), 1);
  EXPECT_EQ(AddHistoryTo(t, 3, "d"), 3);
}

TEST_P(Component, NumbersProvisionsWithinGroupProvisionAndStatus) {
  // Each call uses a new table object, so the count must come from stored rows and not from the
  // object's memory.
  auto add = [&](const char* prov, const char* st) {
    TableObject t(schema::kProvn);
    t.AddNew({I4(1), Text(prov), Text(st)});
    t.Update();
    return t.GetCurrentRow()->Get("seq_no").ToI4();
  };
  EXPECT_EQ(add("P1", "A"), 1);
  EXPECT_EQ(add("p1", "a"), 2);  // the same scope, matched as keys are
  EXPECT_EQ(add("P1", "B"), 1);
  EXPECT_EQ(add("P2", "A"), 1);
  EXPECT_EQ(add(" ", "A"), 1);  // a blank provision is a scope of its own
  EXPECT_EQ(add(" ", "A"), 2);
}

TEST_P(Component, RefusesANumberThatWouldReadAsNull) {
  TableObject t(schema::kHistory);
  t.AddNew({I4(1)});
  // The next number would be 32767, which a 16-bit column stores as NULL. The highest usable
  // number is therefore 32766, and AddNew must fail instead of going one further.
  t.GetCurrentRow()->Put("seq_no", I2(32766));
  t.Update();
  ExpectError(Error::NumbersExhausted, [&] { t.AddNew({I4(1)}); });
  // Running out concerns this one notice; the table object goes on numbering others.
  EXPECT_EQ(AddHistoryTo(t, 2, "other notice"), 1);
}

TEST_P(Component, GroupIdsComeFromACounterThatNeverGoesBack) {
  auto add = [](TableObject& t) {
    t.AddNew({Text("B"), Text("E"), I4(1)});
    t.Update();
    return t.GetCurrentRow()->Get("grp_id").ToI4();
  };
  {
    // Lives in a block of its own so that its transaction has ended before the raw connection
    // inserts a group below.
    TableObject t(schema::kGrp);
    EXPECT_EQ(add(t), 1);
    EXPECT_EQ(add(t), 2);
    EXPECT_EQ(add(t), 3);
    // Keys of grp are beam, direction, notice and group id, in that order, so this selects group 3
    // alone.
    t.Open({Null(), Null(), Null(), I4(3)});
    t.Delete();
    EXPECT_EQ(add(t), 4);  // 3 is not handed out again
  }
  // A group stored by other means above the counter moves it on.
  notices_->Raw() << "INSERT INTO \"grp\" (\"grp_id\", \"ntc_id\") VALUES (50, 1)";
  TableObject t(schema::kGrp);
  // The counter stood at 4, but group 50 exists by now, so the next number has to be 51.
  EXPECT_EQ(add(t), 51);
}

TEST_P(Component, KeepsAGivenNoticeIdAndNumbersANullOne) {
  TableObject t(schema::kNotice);
  t.AddNew({I4(100)});
  t.Update();
  EXPECT_EQ(t.GetCurrentRow()->Get("ntc_id").ToI4(), 100);
  t.AddNew({Null()});
  // A null id becomes one more than the highest stored, 100, and can be read before Update.
  EXPECT_EQ(t.GetCurrentRow()->Get("ntc_id").ToI4(), 101);
  t.Update();
  // The taken key is noticed in AddNew already, before anything is written.
  ExpectError(Error::DuplicateKey, [&] { t.AddNew({I4(100)}); });
}

TEST_P(Component, TwoWritersNeverTakeTheSameNumber) {
  auto other = notices_->Open();
  auto first = std::make_unique<TableObject>(schema::kHistory);
  // Binds the second table object to the other connection. Both are built on this thread, before
  // the writer starts, because the selected database is shared.
  Select(other);
  TableObject second(schema::kHistory);
  Select(db_);
  // Assigning the number takes the lock, not Update, so no other writer can read the same highest
  // number in between.
  first->AddNew({I4(1)});  // its request now holds the writers' lock
  const int firstNo = first->GetCurrentRow()->Get("seq_no").ToI4();
  first->Update();
  int secondNo = 0;
  std::string failure;
  std::thread writer([&] {
    // An exception that leaves a thread's function ends the process, so the failure is carried out
    // as text and checked after the join.
    try {
      second.AddNew({I4(1)});  // waits for the first request to end
      secondNo = second.GetCurrentRow()->Get("seq_no").ToI4();
      second.Update();
    } catch (const std::exception& e) {
      failure = e.what();
    }
  });
  // Gives the writer time to reach the lock. Should it start later, it still gets number 2, so the
  // pause affects what is exercised, not the result.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  first.reset();  // the first request ends: its row is committed
  // The writer sets secondNo and failure without a lock; they may be read only after this join.
  writer.join();
  EXPECT_EQ(failure, "");
  EXPECT_EQ(firstNo, 1);
  EXPECT_EQ(secondNo, 2);
}

// ---- writing ----

TEST_P(Component, UpdatesAndDeletesTheCurrentRow) {
  for (const char* text : {"one", "two", "three"}) AddHistory(8, text);
  {
    TableObject t(schema::kHistory);
    t.Open({I4(8), I2(2)});
    t.GetCurrentRow()->Put("hist_text", Text("TWO"));
    t.Update();
    // The row stays current after Update, so it can be changed and stored again without another
    // Open.
    t.GetCurrentRow()->Put("oper_id", Text("OP"));
    t.Update();  // a second update of the same row
  }
  {
    TableObject t(schema::kHistory);
    t.Open({I4(8), Null()});
    t.Delete();  // row 1
    // After a deletion the selection has a gap at its position: not the end, but no current row
    // until the next Move.
    EXPECT_FALSE(t.IsEOF());
    EXPECT_EQ(t.GetCurrentRow(), nullptr);
    ExpectError(Error::NoCurrentRow, [&] { t.Update(); });
    t.Move("NEXT");
    EXPECT_EQ(t.GetCurrentRow()->Get("seq_no"), I2(2));
  }
  std::vector<std::string> texts;
  for (const Variant& v : Column(schema::kHistory, {I4(8), Null()}, "hist_text")) texts.push_back(v.AsText());
  // Row 1 is gone and the others keep their numbers; deleting does not renumber.
  EXPECT_EQ(texts, (std::vector<std::string>{Padded("TWO", 60), Padded("three", 60)}));
  EXPECT_EQ(Column(schema::kHistory, {I4(8), I2(2)}, "oper_id")[0], Text("OP      "));
}

TEST_P(Component, StoresBlankTextAndMarkersAsNull) {
  {
    TableObject t(schema::kGrp);
    t.AddNew({Text("B"), Text("E"), I4(1)});
    kovacls::RowObject* row = t.GetCurrentRow();
    row->Put("remark", Text("      "));
    // The largest 32-bit integer marks a NULL, as 32767 does for a 16-bit column and 3.4e38 for a
    // floating-point one.
    row->Put("bdwdth", I4(2147483647));
    row->Put("page_no", I2(32767));
    row->Put("polar_ang", Variant::R4(3.4e38f));
    row->Put("freq_min", Variant::R8(3.4e38));
    // An ordinary value beside the markers, to show that it survives.
    row->Put("freq_max", Variant::R8(12.5));
    t.Update();
  }
  long long nulls = 0;
  // Asks the database itself, since reading through the component would not tell a stored marker
  // from a stored NULL.
  notices_->Raw() << "SELECT COUNT(*) FROM \"grp\" WHERE \"remark\" IS NULL AND \"bdwdth\" IS NULL AND "
                     "\"page_no\" IS NULL AND \"polar_ang\" IS NULL AND \"freq_min\" IS NULL",
      soci::into(nulls);
  EXPECT_EQ(nulls, 1);
  TableObject t(schema::kGrp);
  // Four open keys select every row, and there is just one.
  t.Open({Null(), Null(), Null(), Null()});
  EXPECT_TRUE(t.GetCurrentRow()->Get("remark").IsNull());
  EXPECT_TRUE(t.GetCurrentRow()->Get("bdwdth").IsNull());
  EXPECT_EQ(t.GetCurrentRow()->Get("freq_max"), Variant::R8(12.5));
  EXPECT_EQ(t.GetCurrentRow()->Get("beam_name"), Text("B       "));  // padded on the way out
}

TEST_P(Component, MapsALibraryNameOntoTheDatabaseName) {
  {
    TableObject t(schema::kEmiss);
    t.AddNew({I4(1)});
    t.GetCurrentRow()->Put("pwr_tot_pk", Variant::R4(1.5f));
    t.Update();
  }
  double v = 0;
  // The component's name pwr_tot_pk and the column pep_max must meet in the same value; 1.5 is
  // exact in single precision, so it can be compared for equality.
  notices_->Raw() << "SELECT \"pep_max\" FROM \"emiss\"", soci::into(v);
  EXPECT_EQ(v, 1.5);
}

TEST_P(Component, RoundTripsTextWithBytesAbove7F) {
  // Single-byte text as the component's callers pass it. A hex escape runs on over hex digits, so
  // the letter after each one must not be one of 0-9 or A-F.
  const std::string latin1 = "Z\xFCrich \xC9t\xE9 \xFF";  // "Zürich Été ÿ"
  AddHistory(1, latin1);
  std::string stored;
  notices_->Raw() << "SELECT \"hist_text\" FROM \"history\"", soci::into(stored);
  // Each byte above 7F becomes two in UTF-8, while the callers' side stays at one byte per
  // character; padding therefore counts the callers' bytes.
  EXPECT_EQ(stored, "Z\xC3\xBCrich \xC3\x89t\xC3\xA9 \xC3\xBF");  // UTF-8 in the database
  EXPECT_EQ(Column(schema::kHistory, {I4(1), Null()}, "hist_text")[0], Text(Padded(latin1, 60)));
  // Keys fold ASCII only: É and é stay different.
  TableObject p(schema::kProvn);
  p.AddNew({I4(1), Text("\xC9T"), Text("A")});
  p.Update();
  // The T folds to t and matches, since the accented letter is the same byte in both. The next
  // query changes that byte and finds nothing.
  EXPECT_EQ(Column(schema::kProvn, {I4(1), Text("\xC9t"), Null(), Null()}, "grp_id").size(), 1u);
  EXPECT_TRUE(Column(schema::kProvn, {I4(1), Text("\xE9t"), Null(), Null()}, "grp_id").empty());
}

TEST_P(Component, DatesTravelAsDayCountsWithZeroForNull) {
  struct Case {
    double put, get;
  };
  const Case cases[] = {
      {0.0, 0.0},                                        // NULL
      {Day(100, 1, 1), Day(100, 1, 1)},                  // first representable day
      {Day(9999, 12, 31), Day(9999, 12, 31)},            // last
      {Day(1899, 12, 29), Day(1899, 12, 29)},            // the day before day 0
      {Day(2000, 2, 29), Day(2000, 2, 29)},
      {Day(2001, 12, 31) + 0.75, Day(2001, 12, 31)},     // the time of day is not kept
  };
  // The rows get rising seq_no values and come back in key order, so result i belongs to case i.
  for (const Case& c : cases) AddHistory(1, "d", c.put);
  const std::vector<Variant> got = Column(schema::kHistory, {I4(1), Null()}, "d_hist");
  ASSERT_EQ(got.size(), std::size(cases));
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], Variant::Date(cases[i].get)) << i;
  long long nulls = -1;
  notices_->Raw() << "SELECT COUNT(*) FROM \"history\" WHERE \"d_hist\" IS NULL", soci::into(nulls);
  // Just the first case, day count 0, may be stored as NULL; the day before it, -1, is a real
  // date.
  EXPECT_EQ(nulls, 1);
  TableObject t(schema::kHistory);
  t.AddNew({I4(1)});
  EXPECT_EQ(t.GetCurrentRow()->Get("d_hist"), Variant::Date(0.0));  // a new row's date is NULL
  // The last day, 9999-12-31, has the count 2958465, so 3000000 lies beyond the range.
  ExpectError(Error::InvalidArgument, [&] { t.GetCurrentRow()->Put("d_hist", Variant::Date(3e6)); });
}

TEST_P(Component, AStoredValueThatIsNoDateIsAClearError) {
  if (GetParam() != schema::Engine::SQLite) GTEST_SKIP() << "PostgreSQL keeps only valid dates";
  AddHistory(1, "x", Day(2001, 1, 1));
  notices_->Raw() << "UPDATE \"history\" SET \"d_hist\" = 'not a date'";
  TableObject t(schema::kHistory);
  t.Open({I4(1), Null()});
  // Open succeeds, and the bad value is reported when its column is read.
  ExpectError(Error::Database, [&] { t.GetCurrentRow()->Get("d_hist"); });
  EXPECT_EQ(t.GetCurrentRow()->Get("hist_text"), Text(Padded("x", 60)));  // the rest of the row reads
}

// ---- stored values ----

// Values written by other means that their column cannot take as they are
// (SQLite keeps any value in any column, in the storage class that the
// column's affinity leaves it): converted as the platform converts a value
// to the column's type, or refused with the conversion's own error; never
// cut to another number.
TEST_P(Component, AStoredValueItsColumnCannotTakeIsConvertedOrRefusedNeverChanged) {
  if (GetParam() != schema::Engine::SQLite) GTEST_SKIP() << "PostgreSQL keeps each column in its own type";
  struct Case {
    const char* column;  // of c_pfd: bdwdth 32-bit, seq_no 16-bit, pfd single, freq_min double
    const char* written;  // bound as a text: the column's affinity makes it a number where it can
    const char* storedAs;
    Variant read;  // or, when empty, the failure
    // An expected code of kOk means that the read must succeed and give the value above.
    values::HResult failure = values::kOk;
  };
  // The overflow cases lie where cutting would give a plausible wrong number: 4294967297 is 2^32 +
  // 1 and would turn into 1, and 70000 would turn into 4464 in 16 bits. The others cover text that
  // is no number, rounding, and 1e39, which fits a double but not a single.
  const Case cases[] = {
      {"bdwdth", "4294967297", "integer", {}, values::kOverflow},
      {"bdwdth", "2147483648", "integer", {}, values::kOverflow},
      {"bdwdth", "-2147483649", "integer", {}, values::kOverflow},
      {"bdwdth", "12abc", "text", {}, values::kTypeMismatch},
      {"bdwdth", "2.7", "real", I4(3)},    // rounded, not cut
      {"bdwdth", "-2.5", "real", I4(-2)},  // half to even
      {"bdwdth", "3000000000.5", "real", {}, values::kOverflow},
      {"bdwdth", "-2147483648", "integer", I4(-2147483647 - 1)},
      {"seq_no", "70000", "integer", {}, values::kOverflow},
      {"seq_no", "x", "text", {}, values::kTypeMismatch},
      {"seq_no", "3.5", "real", I2(4)},
      {"pfd", "1e39", "real", {}, values::kOverflow},
      {"pfd", "abc", "text", {}, values::kTypeMismatch},
      {"pfd", "2.5", "real", Variant::R4(2.5f)},
      {"freq_min", "abc", "text", {}, values::kTypeMismatch},
      {"freq_min", "1e39", "real", Variant::R8(1e39)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " holding " + c.written);
    const std::string column = schema::Quote(c.column);
    // Leaves one row per case, so the queries below need no condition.
    notices_->Raw() << "DELETE FROM \"c_pfd\"";
    // Bound by reference: it must outlive the statement, which runs at the
    // end of the full expression.
    const std::string written = c.written;
    // seq_no is part of the plain insert as well; naming it twice in the column list would be an
    // error, so it gets a statement of its own.
    if (std::string_view(c.column) == "seq_no")
      notices_->Raw() << "INSERT INTO \"c_pfd\" (\"ntc_id\", \"seq_no\") VALUES (1, :v)", soci::use(written);
    else
      notices_->Raw() << "INSERT INTO \"c_pfd\" (\"ntc_id\", \"seq_no\", " + column + ") VALUES (1, 1, :v)",
          soci::use(written);
    std::string storedAs;
    notices_->Raw() << "SELECT typeof(" + column + ") FROM \"c_pfd\"", soci::into(storedAs);
    // Makes sure that SQLite kept the value in the storage class the case is about; otherwise the
    // read below would test something else.
    ASSERT_EQ(storedAs, c.storedAs);
    TableObject t(schema::kCPfd);
    t.Open({I4(1), Null()});
    ASSERT_FALSE(t.IsEOF());
    if (c.failure == values::kOk) {
      EXPECT_EQ(t.GetCurrentRow()->Get(c.column), c.read);
      continue;
    }
    try {
      t.GetCurrentRow()->Get(c.column);
      ADD_FAILURE() << "read without a failure";
    } catch (const values::ComError& e) {
      EXPECT_EQ(e.Error(), c.failure) << e.Description();
      // The message must name table and column, so that a bad stored value can be found.
      EXPECT_NE(e.Description().find(std::string("c_pfd: ") + c.column + " holds "), std::string::npos)
          << e.Description();
    }
    EXPECT_EQ(t.GetCurrentRow()->Get("ntc_id"), I4(1));  // the rest of the row reads
  }
}

// No value of this system is NaN (SQLite would store NULL for one): refused
// on both engines.  -0.0 keeps its sign where the engine keeps it
// (PostgreSQL); SQLite's REAL columns store it as the integer 0.  Infinities
// come back as they went (PostgreSQL writes them as words).
TEST_P(Component, RefusesNaNAndKeepsMinusZeroWhereTheEngineDoes) {
  const bool keepsSign = GetParam() == schema::Engine::PostgreSQL;
  const auto refused = static_cast<values::HResult>(Error::InvalidArgument);
  // With a failure expected, Put must throw and the rest of the round trip is skipped; otherwise
  // the value is stored, read back and checked for size and sign.
  struct Case {
    const char* column;
    Variant put;
    values::HResult failure;
    bool negative;  // the sign read back
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"freq_min", Variant::R8(nan), refused, false},
      {"pfd", Variant::R4(std::numeric_limits<float>::quiet_NaN()), refused, false},
      {"pfd", Variant::R8(nan), refused, false},                // converted to single: still NaN
      {"freq_max", Text("nan"), values::kTypeMismatch, false},  // a text never reads as NaN
      {"freq_min", Variant::R8(-0.0), values::kOk, keepsSign},
      {"pfd", Variant::R4(-0.0f), values::kOk, keepsSign},
      {"freq_max", Variant::R8(-1.5), values::kOk, true},
      {"freq_min", Variant::R8(std::numeric_limits<double>::infinity()), values::kOk, false},
      {"pfd", Variant::R4(-std::numeric_limits<float>::infinity()), values::kOk, true},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE("case " + std::to_string(i + 1) + ": " + c.column);
    TableObject t(schema::kCPfd);
    t.AddNew({I4(1)});
    try {
      t.GetCurrentRow()->Put(c.column, c.put);
      // Reached when Put did not throw, which is wrong for a case that expects a failure.
      EXPECT_EQ(c.failure, values::kOk) << "put without a failure";
    } catch (const values::ComError& e) {
      EXPECT_EQ(e.Error(), c.failure) << e.Description();
      continue;
    }
    t.Update();
    TableObject back(schema::kCPfd);
    // Reads the stored row through a second table object, so the value comes from the database and
    // not from the row just written.
    back.Open({I4(1), t.GetCurrentRow()->Get("seq_no")});
    ASSERT_FALSE(back.IsEOF());
    const Variant v = back.GetCurrentRow()->Get(c.column);
    ASSERT_FALSE(v.IsNull());
    EXPECT_EQ(v.ToR8(), c.put.ToR8());
    // -0.0 and 0.0 compare equal, so the check above cannot tell them apart and the sign needs its
    // own.
    EXPECT_EQ(std::signbit(v.ToR8()), c.negative);
  }
  // Four of the nine cases are refused before Update and leave no row behind.
  EXPECT_EQ(RawCount("c_pfd"), 5);
}

// ---- renumbering ----

TEST_P(Component, RenumbersAScopeAndTheRowsThatReferToIt) {
  // Put replaces the number that AddNew assigned, which makes it possible to store numbers with
  // gaps and out of order.
  auto put = [&](const schema::TableFacts& table, std::vector<Variant> args, std::string_view col, int v) {
    TableObject t(table);
    t.AddNew(std::move(args));
    t.GetCurrentRow()->Put(col, I2(v));
    t.Update();
  };
  // By rising number 2, 5 and 9 become 1, 2 and 3, whatever the order of insertion. References to
  // 5 and 9 must therefore turn into 2 and 3.
  for (int seq : {9, 2, 5}) put(schema::kEmiss, {I4(1)}, "seq_no", seq);
  put(schema::kEmiss, {I4(2)}, "seq_no", 7);  // another group
  put(schema::kModChar, {I4(1), I2(5)}, "seq_emiss", 5);
  put(schema::kModChar, {I4(1), I2(9)}, "seq_emiss", 9);
  put(schema::kModChar, {I4(1), I2(4)}, "seq_emiss", 4);  // refers to no emission
  put(schema::kModChar, {I4(2), I2(7)}, "seq_emiss", 7);
  {
    // Releasing the table object at the end of the block commits the renumbering before it is
    // checked.
    TableObject t(schema::kEmiss);
    t.Renumber(1);
  }
  EXPECT_EQ(Ints(schema::kEmiss, {I4(1), Null()}, "seq_no"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Ints(schema::kEmiss, {I4(2), Null()}, "seq_no"), (std::vector<int>{7}));
  // The reference to 4, which had no emission, keeps its value and sorts behind the two that were
  // carried along.
  EXPECT_EQ(Ints(schema::kModChar, {I4(1), Null()}, "seq_emiss"), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(Ints(schema::kModChar, {I4(2), Null()}, "seq_emiss"), (std::vector<int>{7}));
  TableObject h(schema::kHistory);
  ExpectError(Error::NotRenumbered, [&] { h.Renumber(1); });
}

TEST_P(Component, RenumberingCarriesNumbersThatSwapPlaces) {
  // e_as_stn 3 and 4 become 1 and 2 while e_srvcls rows refer to 2, 3 and 4.
  for (int seq : {3, 4, 2}) {
    // Stored numbers 2, 3 and 4 become 1, 2 and 3, so most new numbers are also old ones.
    // Rewriting references one number at a time could catch a row twice: 4 to 3, then 3 to 2. The
    // expected 1, 2, 3 shows that each moves once.
    TableObject t(schema::kEAsStn);
    t.AddNew({I4(1)});
    t.GetCurrentRow()->Put("seq_no", I2(seq));
    t.Update();
  }
  for (int ref : {2, 3, 4}) {
    TableObject t(schema::kESrvcls);
    t.AddNew({I4(1), I2(ref)});
    t.Update();
  }
  TableObject t(schema::kEAsStn);
  t.Renumber(1);
  EXPECT_EQ(Ints(schema::kESrvcls, {I4(1), Null(), Null()}, "seq_e_as"), (std::vector<int>{1, 2, 3}));
}

// ---- read-only ----

TEST_P(Component, AReadOnlyConnectionRefusesEveryWrite) {
  AddHistory(1, "kept");
  auto ro = notices_->Open(true);
  // Must come before the table object is built, which takes the connection selected at that
  // moment.
  Select(ro);
  TableObject t(schema::kHistory);
  t.Open({I4(1), Null()});
  ASSERT_FALSE(t.IsEOF());  // reading works
  // Refused even though no column was changed: the connection decides, not the content of the row.
  ExpectError(Error::ReadOnly, [&] { t.Update(); });
  ExpectError(Error::ReadOnly, [&] { t.Delete(); });
  ExpectError(Error::ReadOnly, [&] { t.AddNew({I4(1)}); });
  TableObject e(schema::kEmiss);
  ExpectError(Error::ReadOnly, [&] { e.Renumber(1); });
  EXPECT_EQ(RawCount("history"), 1);
}

// ---- transactions ----

TEST_P(Component, ARequestsRowsAreCommittedWhenItsTableObjectIsReleased) {
  {
    TableObject t(schema::kHistory);
    AddHistoryTo(t, 1, "a");
    AddHistoryTo(t, 1, "b");
    // The raw connection cannot see rows of an open transaction, so 0 here and 2 after the block
    // show that the release commits both at once.
    EXPECT_EQ(RawCount("history"), 0);  // one transaction, not yet committed
  }
  EXPECT_EQ(RawCount("history"), 2);
}

TEST_P(Component, RowsBeforeAFailingRowStayAdded) {
  {
    TableObject t(schema::kNotice);
    t.AddNew({I4(1)});
    t.Update();
    t.AddNew({I4(2)});
    t.Update();
    // A duplicate found by AddNew must not undo the two rows already stored in the same request.
    ExpectError(Error::DuplicateKey, [&] { t.AddNew({I4(1)}); });
    // A statement that the engine refuses leaves the transaction usable.
    t.AddNew({I4(3)});
    // Changing the key after AddNew gets past its duplicate check, so the collision with notice 2
    // comes up in the database during Update and carries the general database error.
    t.GetCurrentRow()->Put("ntc_id", I4(2));
    ExpectError(Error::Database, [&] { t.Update(); });
  }
  EXPECT_EQ(RawCount("notice"), 2);
}

TEST_P(Component, WritesJoinTheCallersTransactionAndLeaveItOpen) {
  transaction_->BeginTrans();
  {
    TableObject t(schema::kHistory);
    AddHistoryTo(t, 1, "a");
  }
  EXPECT_EQ(RawCount("history"), 0);  // releasing the table object committed nothing
  transaction_->Rollback();
  EXPECT_EQ(RawCount("history"), 0);
  // Reads over the component's own connection as well, which would still show the row if the
  // rollback had not happened there.
  EXPECT_TRUE(Column(schema::kHistory, {I4(1), Null()}, "seq_no").empty());

  transaction_->BeginTrans();
  AddHistory(1, "b");
  AddHistory(1, "c");
  transaction_->CommitTrans();
  EXPECT_EQ(RawCount("history"), 2);
}

TEST_P(Component, CommitsWhileASelectionIsHalfRead) {
  transaction_->BeginTrans();
  AddHistory(1, "a");
  AddHistory(1, "b");
  TableObject t(schema::kHistory);
  t.Open({I4(1), Null()});  // one row read, one to come
  transaction_->CommitTrans();
  EXPECT_EQ(RawCount("history"), 2);
  // The commit must not cut off the selection: the second row is still to be had after it.
  t.Move("NEXT");
  EXPECT_EQ(t.GetCurrentRow()->Get("seq_no"), I2(2));
}

TEST_P(Component, ACommitThatFailsAfterARequestIsReportedByTheNextCall) {
  if (GetParam() != schema::Engine::PostgreSQL) GTEST_SKIP() << "needs a check that runs at commit";
  // The function body is itself a quoted SQL text, hence the doubled quotes around the message.
  notices_->Raw() << "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
                     "'BEGIN RAISE EXCEPTION ''refused at commit''; END'";
  // Being deferred, the trigger lets the INSERT succeed and raises its error at commit, which here
  // happens while the table object is being released.
  notices_->Raw() << "CREATE CONSTRAINT TRIGGER refuse AFTER INSERT ON history DEFERRABLE INITIALLY DEFERRED "
                     "FOR EACH ROW EXECUTE FUNCTION refuse()";
  AddHistory(1, "x");  // the request ends; its commit fails with nobody to tell
  // Constructing the next table object is the first call that can report the lost commit.
  // Reporting it also clears it, so the construction below succeeds.
  ExpectError(Error::CommitFailed, [&] { TableObject t(schema::kHistory); });
  TableObject t(schema::kHistory);  // told once
  t.Open({I4(1), Null()});
  EXPECT_TRUE(t.IsEOF());
}

TEST_P(Component, ATransactionThatTheDatabaseAbandonedIsNeverReportedCommitted) {
  if (GetParam() != schema::Engine::PostgreSQL) GTEST_SKIP() << "SQLite keeps a transaction past a failed read";
  transaction_->BeginTrans();
  AddHistory(1, "lost");
  // Done over the raw connection, so the component's next SELECT on notice asks for a column that
  // no longer exists.
  notices_->Raw() << "ALTER TABLE \"notice\" RENAME COLUMN \"adm\" TO \"adm_gone\"";
  {
    TableObject t(schema::kNotice);
    ExpectError(Error::Database, [&] { t.Open({Null()}); });  // spoils the transaction on PostgreSQL
  }
  // Reported as lost, and the caller's to roll back.
  ExpectError(Error::TransactionLost, [&] { transaction_->CommitTrans(); });
  // Work after the loss is refused too. If it were accepted, it would be stored without the row
  // that was lost before it.
  ExpectError(Error::TransactionLost, [&] { AddHistory(1, "after"); });
  transaction_->Rollback();
  EXPECT_EQ(RawCount("history"), 0);
}

TEST_P(Component, RefusesTransactionCallsOutOfOrder) {
  ExpectError(Error::TransactionState, [&] { transaction_->CommitTrans(); });
  ExpectError(Error::TransactionState, [&] { transaction_->Rollback(); });
  transaction_->BeginTrans();
  // Transactions do not nest; the refused second call leaves the first one open, as the Rollback
  // below shows.
  ExpectError(Error::TransactionState, [&] { transaction_->BeginTrans(); });
  transaction_->Rollback();
}

TEST_P(Component, ClosingTheConnectionRollsBackTheCallersTransaction) {
  transaction_->BeginTrans();
  AddHistory(1, "lost");
  // Closes the connection with the transaction still open, without telling the Transaction object
  // first.
  db_->Connection().Close();
  EXPECT_FALSE(db_->IsOpen());
  EXPECT_EQ(RawCount("history"), 0);
  ExpectError(Error::NotOpen, [&] { TableObject t(schema::kHistory); });
  // Once closed, the database object refuses to hand out its connection instead of returning a
  // dead one.
  ExpectError(Error::NotOpen, [&] { db_->Connection(); });
}

TEST_P(Component, ATableObjectOutlivingItsConnectionFailsCleanly) {
  TableObject t(schema::kHistory);
  t.Open({Null(), Null()});
  // The table object still exists with a selection open; its later calls must report the closed
  // connection as an ordinary error.
  db_->Close();
  ExpectError(Error::NotOpen, [&] { t.Open({Null(), Null()}); });
  ExpectError(Error::NotOpen, [&] { t.AddNew({I4(1)}); });
}

TEST_P(Component, NoTableObjectWithoutASelectedDatabase) {
  // With nothing selected, constructing a table object already fails, and so does beginning a
  // transaction.
  transaction_->SetDatabase(nullptr);
  ExpectError(Error::NotOpen, [&] { TableObject t(schema::kHistory); });
  ExpectError(Error::NotOpen, [&] { transaction_->BeginTrans(); });
}

// Cases that suit one engine skip themselves on the other, so both run the same list.
INSTANTIATE_TEST_SUITE_P(Engines, Component,
                         ::testing::Values(schema::Engine::SQLite, schema::Engine::PostgreSQL),
                         [](const auto& info) { return kovatest::EngineName(info.param); });

}  // namespace
