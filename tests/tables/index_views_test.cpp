// The six index views, through kova.h and libkova.so as a caller sees them,
// on SQLite and on PostgreSQL: the searches and key lists of each via
// option, their result rows byte for byte, the refusals, and the two places
// where a retrieval stops (the end of the data part, the four digits of the
// row count).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Client.h"
#include "NoticeDb.h"
#include "TableFixture.h"
#include "TableLog.h"
#include "facts/TableFacts.h"

using kovatest::Client;
using kovatest::HandlerLines;
using kovatest::LoggedBy;
using kovatest::Row;
using kovatest::Value;

namespace {

// Result rows as the views' callers read them: little-endian numbers, texts
// padded with blanks.
struct RowBytes {
  std::string b;
  RowBytes& T(const std::string& s, std::size_t width) {
    std::string t = s;
    t.resize(width, ' ');
    b += t;
    return *this;
  }
  RowBytes& I32(int32_t v) { return Raw(&v, 4); }
  RowBytes& I16(int16_t v) { return Raw(&v, 2); }
  RowBytes& R32(float v) { return Raw(&v, 4); }
  RowBytes& Raw(const void* p, std::size_t n) {
    // The test host is little-endian, as the layout is.
    b.append(static_cast<const char*>(p), n);
    return *this;
  }
};
constexpr uint32_t kNullR32Bits = 0x7F7FC99Eu;

int32_t I32At(const unsigned char* p) {
  return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
}
int16_t I16At(const unsigned char* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

void SetVia(Client& c, char via) { static_cast<char*>(c.Block())[20] = via; }
void SetKey(Client& c, char key) { static_cast<char*>(c.Block())[21] = key; }

// kvGetRowField's answer as it comes: the code, the kind and the value.
struct Field {
  int32_t rc;
  int vt;
  std::string value;
};
Field GetField(Client& c, const std::string& table, int row, const std::string& name) {
  kvVariant var{};
  const int32_t rc = kvGetRowField(table.c_str(), row, name.c_str(), &var, c.Block());
  Field f{rc, var.vt, {}};
  if (rc != 0) return f;
  switch (var.vt) {
    case KV_VT_I4: f.value = std::to_string(var.v.lVal); break;
    case KV_VT_I2: f.value = std::to_string(var.v.iVal); break;
    case KV_VT_R4: f.value = std::to_string(var.v.fltVal); break;
    case KV_VT_TEXT: f.value = var.v.text; std::free(var.v.text); break;
    default: break;
  }
  return f;
}

std::string RowString(Client& c, const std::string& table, int row, int32_t* rc = nullptr) {
  char line[200] = {};
  int32_t size = 0;
  const int32_t r = kvGetRowString(table.c_str(), row, line, sizeof line, &size, c.Block());
  if (rc) *rc = r;
  return r == 0 ? std::string(line) : "#" + std::to_string(r);
}

class IndexViews : public kovatest::TableFixture {
 protected:
  // A retrieval through a view: row 1 starts as NULL markers of the table's
  // own row and gets `search` through the view's SetRowField (the block
  // carries the via option first, as a caller's does).
  int32_t Search(const std::string& table, char via, char key, const Row& search) {
    c_.Blank();
    int32_t n = 0;
    kvSetNullRow(table.c_str(), 1, 1, &n, c_.Block());
    c_.Retrieve(id_, table);
    SetVia(c_, via);
    SetKey(c_, key);
    const int32_t put = c_.Put(table, 1, search);
    if (put != 0) return put;
    return c_.Query();
  }
  // Request `oper` with the merge option, via and key option given, block
  // row 1 holding `row` in the table's own layout.
  int32_t Request(const std::string& table, char oper, char via, char key, char merge, const Row& row) {
    Fill(table, {row});
    c_.Retrieve(id_, table);
    char* b = static_cast<char*>(c_.Block());
    b[9] = oper;
    b[20] = via;
    b[21] = key;
    b[22] = merge;
    kvSetRowCount(1, c_.Block());
    return c_.Query();
  }
  // One row written beside the library, as the repair tool writes the
  // tables that the library only reads.  Dates as "YYYY-MM-DD".
  void Insert(const std::string& table, const Row& row) {
    std::string names, marks;
    std::vector<std::string> values;
    std::vector<soci::indicator> nulls;
    for (const auto& [name, v] : row) {
      names += (names.empty() ? "" : ", ") + schema::Quote(name);
      marks += (marks.empty() ? ":v" : ", :v") + std::to_string(values.size());
      switch (v.kind) {
        case Value::Null: values.push_back(""); break;
        case Value::Int: values.push_back(std::to_string(v.i)); break;
        case Value::Real: values.push_back(std::to_string(v.r)); break;
        case Value::Text: values.push_back(v.s); break;
      }
      nulls.push_back(v.kind == Value::Null ? soci::i_null : soci::i_ok);
    }
    soci::statement st(db_->Raw());
    for (std::size_t i = 0; i < values.size(); ++i) st.exchange(soci::use(values[i], nulls[i]));
    st.alloc();
    st.prepare("INSERT INTO " + schema::Quote(table) + " (" + names + ") VALUES (" + marks + ")");
    st.define_and_bind();
    st.execute(true);
  }
  // Rows 1 to `count` of `select`, which names the values of the row
  // numbered i.
  void InsertSeries(const std::string& table, const std::string& columns, const std::string& select, int count) {
    db_->Raw() << "INSERT INTO " + table + " (" + columns + ") WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL " +
                      "SELECT i + 1 FROM n WHERE i < " + std::to_string(count) + ") SELECT " + select + " FROM n";
  }
  void StoreNotices() {
    ASSERT_EQ(Store("notice", {{{"ntc_id", Value::I(101)}}, {{"ntc_id", Value::I(102)}}}), 0) << c_.Error();
  }
  std::string DataAt(std::size_t from, std::size_t n) const {
    return std::string(reinterpret_cast<const char*>(const_cast<Client&>(c_).Data()) + from, n);
  }
};

const Row kBeam1 = {{"ntc_id", Value::I(101)}, {"emi_rcp", Value::T("E")}, {"beam_name", Value::T("B1")}};
const Row kBeam2 = {{"ntc_id", Value::I(101)}, {"emi_rcp", Value::T("E")}, {"beam_name", Value::T("B2")}};

// grp, history, ngma and strap list the keys below their parent key, in
// key order, whatever the caller left in the listed key; each result row
// is that key alone.
TEST_P(IndexViews, KeyViewsListTheKeysBelowTheirParentWhateverTheListedKeyHolds) {
  StoreNotices();
  const Row n101 = {{"ntc_id", Value::I(101)}}, n102 = {{"ntc_id", Value::I(102)}};
  ASSERT_EQ(Store("history", {n101, n101, n101, n102}), 0) << c_.Error();
  ASSERT_EQ(Store("ngma", {{n101[0], {"ngma_id", Value::I(5)}}, {n101[0], {"ngma_id", Value::I(2)}},
                           {n102[0], {"ngma_id", Value::I(9)}}}),
            0)
      << c_.Error();
  ASSERT_EQ(Store("strap", {{n101[0], {"strp_id", Value::I(3)}}, {n101[0], {"strp_id", Value::I(1)}}}), 0)
      << c_.Error();
  ASSERT_EQ(Store("grp", {kBeam1, kBeam2, kBeam1}), 0) << c_.Error();
  const int g1 = std::stoi(c_.Get("grp", 1, "grp_id")), g3 = std::stoi(c_.Get("grp", 3, "grp_id"));

  struct Case {
    const char* table;  // as the caller writes it
    char via, key;
    Row search;  // the listed key set, to be ignored
    const char* key_column;
    std::vector<int> keys;
    const char* ignored;  // the log line about the listed key
  } cases[] = {
      {"history", 'I', 'P', {n101[0], {"seq_no", Value::I(2)}}, "seq_no", {1, 2, 3},
       "seq_no field is not NULL and will be ignored for querying the history table in ChistoryInxTbl::Init"},
      // Any case of via option and table name; key option S changes nothing.
      {"  HISTORY ", 'i', 'S', {n102[0], {"seq_no", Value::I(7)}}, "seq_no", {1},
       "seq_no field is not NULL and will be ignored for querying the history table in ChistoryInxTbl::Init"},
      {"ngma", 'I', 'P', {n101[0], {"ngma_id", Value::I(9)}}, "ngma_id", {2, 5},
       "ngma_id field is not NULL and will be ignored for querying the ngma table in CngmaInxTbl::Init"},
      {"strap", 'I', ' ', {n101[0], {"strp_id", Value::I(1)}}, "strp_id", {1, 3},
       "strp_id field is not NULL and will be ignored for querying the strap table in CstrapInxTbl::Init"},
      {"grp", 'I', 'P', {kBeam1[0], kBeam1[1], kBeam1[2], {"grp_id", Value::I(g3)}}, "grp_id", {g1, g3},
       "grp_id field is not NULL and will be ignored for querying the grp table in CgrpInxTbl::Init"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.table);
    int32_t rc = 0;
    const std::string log = LoggedBy([&] { rc = Search(k.table, k.via, k.key, k.search); });
    ASSERT_EQ(rc, 0) << c_.Error();
    EXPECT_NE(log.find(k.ignored), std::string::npos) << log;
    ASSERT_EQ(c_.RawRows(), static_cast<int>(k.keys.size()));
    const bool wide = std::string(k.key_column) == "grp_id";
    for (std::size_t i = 0; i < k.keys.size(); ++i) {
      EXPECT_EQ(c_.Get(k.table, static_cast<int>(i) + 1, k.key_column), std::to_string(k.keys[i]));
      EXPECT_EQ(wide ? I32At(c_.Data() + 4 * i) : I16At(c_.Data() + 2 * i), k.keys[i]) << "row " << i + 1;
    }
  }
  // The history view says what it searches for; the listed key shows empty.
  const std::string log = LoggedBy([&] { Search("history", 'I', 'P', {n101[0], {"seq_no", Value::I(2)}}); });
  EXPECT_NE(log.find("The history recordset will be initialized with - <ChistoryInxTbl::Init> : \n"
                     "ntc_id = 101\nseq_no = \n"),
            std::string::npos)
      << log;
  // Nothing below the key: no rows, and row 1 still holds the search row.
  ASSERT_EQ(Search("history", 'I', 'P', {{"ntc_id", Value::I(103)}}), 0) << c_.Error();
  EXPECT_EQ(c_.RawRows(), 0);
  EXPECT_EQ(I32At(c_.Data()), 103);
  EXPECT_TRUE(c_.TailUntouched());
}

// com_el: each via option searches its column, as text keys match (any
// case, trailing blanks aside), the longitude search from its value east,
// the key option narrows to space (ntc_type "G" or "N") or earth notices
// (any other type, or none), and the matches come ordered by the searched
// column, then by notice.
TEST_P(IndexViews, TheNoticeSearchFindsEachColumnAndNarrowsByNoticeType) {
  Insert("com_el", {{"ntc_id", Value::I(11)}, {"ntc_type", Value::T("G")}, {"adm", Value::T("F")},
                    {"ntwk_org", Value::T("Abc")}, {"tgt_ntc_id", Value::I(500)}, {"d_rcv", Value::T("2001-12-21")},
                    {"ntf_rsn", Value::T("N")}, {"sat_name", Value::T("Sat-One")}, {"long_nom", Value::R(12.5)},
                    {"st_cur", Value::T("AB")}});
  Insert("com_el", {{"ntc_id", Value::I(12)}, {"ntc_type", Value::T("E")}, {"adm", Value::T("G")},
                    {"ntwk_org", Value::T("Xyz")}, {"tgt_ntc_id", Value::I(500)}, {"ntf_rsn", Value::T("A")},
                    {"sat_name", Value::T("Sat-One")}, {"stn_name", Value::T("Earth")},
                    {"long_nom", Value::R(-7.25)}, {"st_cur", Value::T("AB")}});
  Insert("com_el", {{"ntc_id", Value::I(13)}, {"ntc_type", Value::T("N")}, {"adm", Value::T("F")},
                    {"ntwk_org", Value::T("Abc")}, {"tgt_ntc_id", Value::I(600)}, {"d_rcv", Value::T("2002-01-02")},
                    {"ntf_rsn", Value::T("M")}, {"sat_name", Value::T("Two")}, {"stn_name", Value::T("earth")},
                    {"long_nom", Value::R(12.5)}, {"st_cur", Value::T("CD")}});
  // An earth notice whose type letter is "S", and one with no type at all.
  Insert("com_el", {{"ntc_id", Value::I(14)}, {"ntc_type", Value::T("S")}, {"tgt_ntc_id", Value::I(700)},
                    {"sat_name", Value::T("Three")}, {"long_nom", Value::R(20.5)}, {"st_cur", Value::T("EF")}});
  Insert("com_el", {{"ntc_id", Value::I(15)}, {"long_nom", Value::R(40)}});
  struct Case {
    char via, key;
    Row search;
    std::vector<int> notices;
    std::string first;  // result row 1, byte for byte (empty: not compared)
  } cases[] = {
      {'A', ' ', {{"st_cur", Value::T("AB")}}, {11, 12}, RowBytes().T("AB", 2).T("20011221", 8).I32(11).b},
      {'A', 'A', {{"st_cur", Value::T("ab")}}, {11}, {}},
      {'A', 'B', {{"st_cur", Value::T("EF")}}, {14}, {}},
      {'R', ' ', {{"tgt_ntc_id", Value::I(500)}}, {11, 12}, RowBytes().I32(500).I32(11).b},
      {'R', 'B', {{"tgt_ntc_id", Value::I(500)}}, {12}, {}},
      {'R', 'A', {{"tgt_ntc_id", Value::I(700)}}, {}, {}},
      // NULL searches every row.
      {'R', ' ', {{"tgt_ntc_id", Value::N()}}, {15, 11, 12, 13, 14}, {}},
      {'L', ' ', {{"long_nom", Value::R(12.5)}}, {11, 13, 14, 15},
       RowBytes().R32(12.5f).T("F", 3).T("Abc", 3).T("Sat-One", 20).T("N", 1).I32(11).b},
      // From a longitude between stations: the next ones east, in order.
      {'L', ' ', {{"long_nom", Value::R(15.0)}}, {14, 15}, {}},
      {'L', 'A', {{"long_nom", Value::R(10.0)}}, {11, 13}, {}},
      {'L', 'B', {{"long_nom", Value::R(-10.0)}}, {12, 14, 15}, {}},
      {'L', ' ', {{"long_nom", Value::R(40.5)}}, {}, {}},
      {'S', ' ', {{"sat_name", Value::T("sat-one")}}, {11, 12}, RowBytes().T("F", 3).T("Abc", 3).T("Sat-One", 20).I32(11).b},
      {'E', ' ', {{"stn_name", Value::T("EARTH")}}, {12, 13},
       RowBytes().T("G", 3).T("Xyz", 3).T("Earth", 20).R32(-7.25f).T("Sat-One", 20).T("A", 1).I32(12).b},
      {'E', 'A', {{"stn_name", Value::T("Earth")}}, {13}, {}},
      {'S', 'B', {{"sat_name", Value::T("Two")}}, {}, {}},
      {'S', 'A', {{"sat_name", Value::T("Three")}}, {}, {}},
      {'S', 'B', {{"sat_name", Value::T("Three")}}, {14}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(1, k.via) + "/" + k.key + "/" + k.search[0].first);
    ASSERT_EQ(Search("com_el", k.via, k.key, k.search), 0) << c_.Error();
    ASSERT_EQ(c_.RawRows(), static_cast<int>(k.notices.size()));
    for (std::size_t i = 0; i < k.notices.size(); ++i)
      EXPECT_EQ(c_.Get("com_el", static_cast<int>(i) + 1, "NTC_ID"), std::to_string(k.notices[i]));
    if (!k.first.empty()) {
      EXPECT_EQ(DataAt(0, k.first.size()), k.first);
    }
  }
  // A missing date comes back as blanks.
  ASSERT_EQ(Search("com_el", 'A', ' ', {{"st_cur", Value::T("AB")}}), 0) << c_.Error();
  EXPECT_EQ(DataAt(14, 14), RowBytes().T("AB", 2).T("", 8).I32(12).b);
  // The view says what it searches for.
  const std::string log = LoggedBy([&] { Search("com_el", 'S', 'A', {{"sat_name", Value::T("Sat-One")}}); });
  EXPECT_NE(log.find("Function : <Ccom_elInxTbl::Init> - qx-via-option = S"), std::string::npos) << log;
  EXPECT_NE(log.find("Function : <Ccom_elInxTbl::Init> - Index value = SAT-ONE"), std::string::npos) << log;
}

// freq by range: the assignments whose band overlaps it, ordered by the
// band's lower edge, narrowed by notice type and emi_rcp when given.
TEST_P(IndexViews, TheFrequencyViewListsTheBandsThatOverlapTheRange) {
  struct Band {
    int ntc, grp, seq;
    double lo, hi;
    const char *type, *emi;
  } bands[] = {{1, 10, 1, 100, 110, "G", "E"},
               {1, 10, 2, 150, 250, "N", "R"},
               // An earth notice of type "S": key option "A" must not take it.
               {2, 20, 1, 300, 310, "S", "E"},
               {1, 20, 2, 90, 95, "G", "E"},
               {2, 30, 1, 200, 200.5, "E", "R"}};
  for (const Band& b : bands)
    Insert("freq", {{"ntc_id", Value::I(b.ntc)}, {"emi_rcp", Value::T(b.emi)}, {"grp_id", Value::I(b.grp)},
                    {"seq_no", Value::I(b.seq)}, {"freq_min", Value::R(b.lo)}, {"freq_max", Value::R(b.hi)},
                    {"ntc_type", Value::T(b.type)}});
  struct Case {
    char key;
    char emi;  // written into row 1 as it stands; ' ' is NULL
    double lo, hi;
    std::vector<std::pair<int, int>> found;
  } cases[] = {
      {' ', ' ', 100, 200, {{10, 1}, {10, 2}, {30, 1}}},
      {'A', ' ', 0, 1000, {{20, 2}, {10, 1}, {10, 2}}},
      {'a', ' ', 0, 1000, {{20, 2}, {10, 1}, {10, 2}}},
      {'B', ' ', 0, 1000, {{30, 1}, {20, 1}}},
      {' ', 'R', 0, 1000, {{10, 2}, {30, 1}}},
      {' ', 'e', 0, 1000, {{20, 2}, {10, 1}, {20, 1}}},
      {'\t', ' ', 250, 250, {{10, 2}}},
      {' ', ' ', 111, 149, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(1, k.key) + "/" + k.emi + "/" + std::to_string(k.lo));
    c_.Blank();
    int32_t n = 0;
    kvSetNullRow("freq", 1, 1, &n, c_.Block());
    c_.Retrieve(id_, "freq");
    SetVia(c_, 'T');
    SetKey(c_, k.key);
    ASSERT_EQ(c_.Put("freq", 1, {{"freq_min", Value::R(k.lo)}, {"freq_max", Value::R(k.hi)}}), 0) << c_.Error();
    c_.Data()[4] = static_cast<unsigned char>(k.emi);
    const std::string row1 = DataAt(0, 69);
    ASSERT_EQ(c_.Query(), 0) << c_.Error();
    ASSERT_EQ(c_.RawRows(), static_cast<int>(k.found.size()));
    for (std::size_t i = 0; i < k.found.size(); ++i) {
      EXPECT_EQ(I32At(c_.Data() + 6 * i), k.found[i].first) << "row " << i + 1;
      EXPECT_EQ(I16At(c_.Data() + 6 * i + 4), k.found[i].second) << "row " << i + 1;
    }
    if (k.found.empty()) {
      EXPECT_EQ(DataAt(0, 69), row1) << "the search row stays";
    }
  }
  // The search it ran, as the log shows it; seq_no comes as a 32-bit value.
  c_.Blank();
  int32_t n = 0;
  kvSetNullRow("freq", 1, 1, &n, c_.Block());
  c_.Retrieve(id_, "freq", "T", " ");
  ASSERT_EQ(c_.Put("freq", 1, {{"freq_min", Value::R(100)}, {"freq_max", Value::R(200.5)}}), 0);
  const std::string log = LoggedBy([&] { ASSERT_EQ(c_.Query(), 0) << c_.Error(); });
  EXPECT_NE(log.find("Function : <CfreqInxTbl::Init> - Index value\nfreq_min = 100\nfreq_max = 200.5\n"
                     "ntc_type = \nemi_rcp = "),
            std::string::npos)
      << log;
  const Field seq = GetField(c_, "freq", 2, "SEQ_NO");
  EXPECT_EQ(seq.rc, 0);
  EXPECT_EQ(seq.vt, KV_VT_I4);
  EXPECT_EQ(seq.value, "2");
  EXPECT_EQ(RowString(c_, "freq", 3), "        30,     1,");
}

// What a view does not serve: the writing requests (refused before anything
// is opened, with no log line), the via options that do not fit the table,
// and the search rows and key options that a view cannot search with.
TEST_P(IndexViews, ViewsRefuseWhatTheyDoNotServe) {
  StoreNotices();
  const Row n101 = {{"ntc_id", Value::I(101)}};
  ASSERT_EQ(Store("history", {n101, n101}), 0) << c_.Error();
  const Row range = {{"freq_min", Value::R(1)}, {"freq_max", Value::R(2)}};
  struct Case {
    const char* table;
    char oper, via, key, merge;
    Row row;
    int32_t code;
    std::string text;
    bool handled;  // failed inside an operation's handlers, which log it
  } cases[] = {
      {"com_el", 'S', 'A', ' ', 'T', {}, -11, "Checking parent row existence on table com_el is not implemented", false},
      {"com_el", 'S', 'S', ' ', 'F', {}, -11, "Adding record in table com_el is not implemented or forbidden.", false},
      {"com_el", 'M', 'E', ' ', ' ', {}, -11, "Function not implemented", false},
      {"com_el", 'E', 'R', ' ', ' ', {}, -11, "Function not implemented", false},
      {"freq", 'S', 'T', ' ', 'T', {}, -11, "Checking parent row existence on table freq is not implemented", false},
      {"freq", 'S', 'T', ' ', 'N', {}, -11, "Adding record in table freq is not implemented or forbidden.", false},
      {"freq", 'E', 'T', ' ', ' ', {}, -11, "Function not implemented", false},
      {"grp", 'S', 'I', ' ', 'T', {}, -11, "Adding records in table grp (index) is not implemented or forbidden.", false},
      {"grp", 'S', 'I', ' ', ' ', {}, -11, "Adding records in table grp (index) is not implemented or forbidden.", false},
      {"grp", 'M', 'I', ' ', ' ', {}, -11, "Function not implemented", false},
      {"history", 'S', 'I', ' ', 'T', n101, -11,
       "Adding records in table history (index) is not implemented or forbidden.", false},
      {"history", 'M', 'I', ' ', ' ', n101, -11, "Function not implemented", false},
      {"history", 'E', 'I', ' ', ' ', {{"ntc_id", Value::I(101)}, {"seq_no", Value::I(1)}}, -11,
       "Function not implemented", false},
      {"ngma", 'S', 'I', ' ', 'T', {}, -11, "Checking parent row existence on table ngma is not implemented", false},
      {"ngma", 'S', 'I', ' ', ' ', {}, -11, "Adding record in table ngma is not implemented or forbidden.", false},
      {"ngma", 'E', 'I', ' ', ' ', {}, -11, "Function not implemented", false},
      {"strap", 'S', 'I', ' ', 'T', {}, -11, "Checking parent row existence on table strap is not implemented", false},
      {"strap", 'S', 'I', ' ', ' ', {}, -11, "Adding record in table strap is not implemented or forbidden.", false},
      {"strap", 'M', 'I', ' ', ' ', {}, -11, "Function not implemented", false},
      // Via options that do not fit the table, or no via option at all.
      {"history", 'R', 'T', ' ', ' ', {}, -14, "The QX-VIA-OPTION T is not compatible with the table history", false},
      {"notice", 'R', 'I', ' ', ' ', {}, -14, "The QX-VIA-OPTION I is not compatible with the table notice", false},
      {"grp", 'S', 'A', ' ', ' ', {}, -14, "The QX-VIA-OPTION A is not compatible with the table grp", false},
      {"history", 'R', 'P', ' ', ' ', {}, -3, "Invalid qx-via-option value", false},
      // Key options and search rows that the searches refuse.
      {"com_el", 'R', 'R', 'S', ' ', {}, -3, "Invalid key option", true},
      {"com_el", 'R', 'A', 'P', ' ', {}, -3, "Invalid key option", true},
      {"freq", 'R', 'T', ' ', ' ', {}, -3,
       "The freq_min field cannot be NULL when querying the frequency table by index", true},
      {"freq", 'R', 'T', ' ', ' ', {range[0]}, -3,
       "The freq_max field cannot be NULL when querying the frequency table by index", true},
      {"freq", 'R', 'T', 'S', ' ', range, -3, "S is an invalid QX-KEY-OPTION when querying the freq table by index", true},
      {"freq", 'R', 'T', 'p', ' ', range, -3, "P is an invalid QX-KEY-OPTION when querying the freq table by index", true},
      {"freq", 'R', 'T', ' ', ' ', {range[0], range[1], {"emi_rcp", Value::T("x")}}, -3,
       "X is an invalid emi_rcp field value", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.table) + " " + k.oper + k.via + k.key + k.merge + ": " + k.text);
    int32_t rc = 0;
    const std::string log = LoggedBy([&] {
      Fill(k.table, {});
      int32_t n = 0;
      kvSetNullRow(k.table, 1, 1, &n, c_.Block());
      for (const auto& [name, v] : k.row)
        if (name == "emi_rcp")
          c_.Data()[4] = static_cast<unsigned char>(v.s[0]);  // as it stands, not upper-cased
        else
          ASSERT_EQ(c_.Put(k.table, 1, {{name, v}}), 0) << c_.Error();
      c_.Retrieve(id_, k.table);
      char* b = static_cast<char*>(c_.Block());
      b[9] = k.oper, b[20] = k.via, b[21] = k.key, b[22] = k.merge;
      kvSetRowCount(1, c_.Block());
      rc = c_.Query();
    });
    EXPECT_EQ(rc, k.code);
    EXPECT_EQ(c_.Error(), k.text);
    EXPECT_EQ(log.find("exception caught in") != std::string::npos, k.handled) << log;
  }
  // A failing search says so in the view's own words.
  const std::string log = LoggedBy([&] { Request("freq", 'R', 'T', ' ', ' ', {}); });
  EXPECT_NE(log.find("unknwon exception caught in CfreqInxTbl::Init"), std::string::npos) << log;
  // Nothing was changed.
  EXPECT_EQ(Column("history", n101, "seq_no"), (std::vector<std::string>{"1", "2"}));
}

// A retrieval stops where the data part ends (com_el via "R": 5,007 rows of
// 8 bytes) or, for the two- and four-byte key rows, where the four digits of
// the row count end (9,999 rows): -8 without an error text, the rows copied
// and their count in the block.  One row fewer fits.
TEST_P(IndexViews, ARetrievalStopsWhereTheDataPartOrTheRowCountEnds) {
  struct Case {
    const char* table;
    char via;
    Row search;
    const char *insert, *columns, *select, *remove;
    int most, size;
    const char* className;
  } cases[] = {
      {"com_el", 'R', {{"tgt_ntc_id", Value::I(7)}}, "\"com_el\"", "\"ntc_id\", \"tgt_ntc_id\"", "i, 7",
       "DELETE FROM \"com_el\" WHERE \"ntc_id\" = 5008", 5007, 8, "Ccom_elInxTbl"},
      {"ngma", 'I', {{"ntc_id", Value::I(101)}}, "\"ngma\"", "\"ntc_id\", \"ngma_id\"", "101, i",
       "DELETE FROM \"ngma\" WHERE \"ngma_id\" = 10000", 9999, 2, "CngmaInxTbl"},
      {"grp", 'I', kBeam1, "\"grp\"", "\"grp_id\", \"ntc_id\", \"emi_rcp\", \"beam_name\"", "i, 101, 'E', 'B1'",
       "DELETE FROM \"grp\" WHERE \"grp_id\" = 10000", 9999, 4, "CgrpInxTbl"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.table);
    InsertSeries(k.insert, k.columns, k.select, k.most + 1);
    int32_t rc = 0;
    const std::string log = LoggedBy([&] { rc = Search(k.table, k.via, ' ', k.search); });
    EXPECT_EQ(rc, -8);
    EXPECT_EQ(HandlerLines(log), std::vector<std::string>{std::string("Data buffer too small, some rows were not "
                                                                      "copied ! in ") +
                                                          k.className + "::GetAllRows"});
    EXPECT_EQ(c_.RawRows(), k.most);
    // The last row copied is the last that fits; nothing after it is touched.
    const unsigned char* last = c_.Data() + static_cast<std::size_t>(k.most - 1) * k.size;
    EXPECT_EQ(k.size == 2 ? I16At(last) : I32At(last + k.size - 4), k.most);
    EXPECT_EQ(c_.Data()[static_cast<std::size_t>(k.most) * k.size], ' ');
    EXPECT_TRUE(c_.TailUntouched());
    db_->Raw() << k.remove;
    ASSERT_EQ(Search(k.table, k.via, ' ', k.search), 0) << c_.Error();
    EXPECT_EQ(c_.RawRows(), k.most);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, IndexViews, ::testing::Values(schema::Engine::SQLite, schema::Engine::PostgreSQL),
                         kovatest::EngineParamName);

// The row-level exports on a view's rows: they follow the block's via
// option and touch only the block.  kvGetRowSize always answers the table's
// own row size.
TEST(IndexViewRows, RowSizesAreThoseOfTheTablesThemselves) {
  struct Case {
    const char* table;
    int32_t size;
  } cases[] = {{"com_el", 121}, {"freq", 69}, {"grp", 283}, {"history", 84}, {"ngma", 48}, {"strap", 42}};
  for (const Case& k : cases) EXPECT_EQ(kvGetRowSize(k.table), k.size) << k.table;
}

TEST(IndexViewRows, ResultRowsPrintInTheirOwnLayout) {
  uint32_t nullBits = kNullR32Bits;
  float nullFloat;
  std::memcpy(&nullFloat, &nullBits, 4);
  struct Case {
    const char* table;
    char via;
    std::string row;  // result row 2
    std::string line;
  } cases[] = {
      {"grp", 'I', RowBytes().I32(12345).b, "     12345,"},
      {"history", 'I', RowBytes().I16(7).b, "     7,"},
      {"ngma", 'I', RowBytes().I16(32767).b, "      ,"},
      {"strap", 'I', RowBytes().I16(3).b, "     3,"},
      {"freq", 'T', RowBytes().I32(1234).I16(7).b, "      1234,     7,"},
      {"com_el", 'R', RowBytes().I32(123).I32(45).b, "       123,        45,"},
      {"com_el", 'A', RowBytes().T("AB", 2).T("", 8).I32(11).b, "AB,        ,        11,"},
      {"com_el", 'L', RowBytes().R32(nullFloat).T("F", 3).T("Abc", 3).T("Sat-One", 20).T("N", 1).I32(2147483647).b,
       "          ,F  ,Abc,Sat-One             ,N,          ,"},
      {"com_el", 'E', RowBytes().T("F", 3).T("Abc", 3).T("Earth", 20).R32(-7.25f).T("", 20).T("", 1).I32(12).b,
       "F  ,Abc,Earth               ,    -7.250,                    , ,        12,"},
  };
  Client c;
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.table) + "/" + k.via);
    c.Blank();
    SetVia(c, k.via);
    std::memcpy(c.Data() + k.row.size(), k.row.data(), k.row.size());
    EXPECT_EQ(RowString(c, k.table, 2), k.line);
  }
}

TEST(IndexViewRows, ResultRowFieldsAnswerTheirOwnNamesOnly) {
  struct Case {
    const char* table;
    char via;
    std::string row;  // result row 1
    const char* name;
    int32_t rc;
    int vt;
    std::string value;  // or the error text
    std::vector<std::string> lines;  // the handler lines logged
  } cases[] = {
      {"grp", 'I', RowBytes().I32(12345).b, " GRP_ID ", 0, KV_VT_I4, "12345", {}},
      {"grp", 'I', RowBytes().I32(2147483647).b, "grp_id", 0, KV_VT_NULL, "", {}},
      {"grp", 'I', RowBytes().I32(1).b, " Ntc_Id", -16, 0, "Ntc_Id is not a field of table grp",
       {"Unknown exception caught in CgrpInxTbl::GetRowField"}},
      {"history", 'I', RowBytes().I16(7).b, "Seq_No", 0, KV_VT_I2, "7", {}},
      {"history", 'I', RowBytes().I16(7).b, "ntc_id", -16, 0, "ntc_id is not a field of table history when querying by index",
       {"Unknown exception caught in ChistoryInxTbl::GetRowField"}},
      {"ngma", 'I', RowBytes().I16(32767).b, "NGMA_ID", 0, KV_VT_NULL, "", {}},
      {"ngma", 'I', RowBytes().I16(4).b, "ntc_id", 0, KV_VT_EMPTY, "", {}},
      {"strap", 'I', RowBytes().I16(4).b, " strp_id", 0, KV_VT_I2, "4", {}},
      {"freq", 'T', RowBytes().I32(1234).I16(7).b, "SEQ_NO", 0, KV_VT_I4, "7", {}},
      {"freq", 'T', RowBytes().I32(1234).I16(7).b, "ntc_id", KV_E_UNEXPECTED, 0,
       "The field ntc_id is not available when querying the freq table by index.", {}},
      {"freq", 'T', RowBytes().I32(1234).I16(7).b, "freq_min", KV_E_UNEXPECTED, 0,
       "The field freq_min is not available when querying the freq table by index.", {}},
      {"com_el", 'L', RowBytes().R32(1.5f).T("F", 3).T("", 3).T("", 20).T("", 1).I32(11).b, "NTC_ID", 0, KV_VT_I4, "11", {}},
      {"com_el", 'L', RowBytes().R32(1.5f).T("F", 3).b, "adm", 0, KV_VT_TEXT, "F  ", {}},
      {"com_el", 'L', RowBytes().R32(1.5f).b, "st_cur", 0, KV_VT_EMPTY, "", {}},
      // Names are not trimmed here.
      {"com_el", 'L', RowBytes().R32(1.5f).b, " long_nom", 0, KV_VT_EMPTY, "", {}},
  };
  Client c;
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.table) + "/" + k.name);
    c.Blank();
    SetVia(c, k.via);
    std::memcpy(c.Data(), k.row.data(), k.row.size());
    Field f;
    const std::string log = LoggedBy([&] { f = GetField(c, k.table, 1, k.name); });
    EXPECT_EQ(f.rc, k.rc);
    if (k.rc == 0) {
      EXPECT_EQ(f.vt, k.vt);
      EXPECT_EQ(f.value, k.value);
    } else {
      EXPECT_EQ(c.Error(), k.value);
    }
    EXPECT_EQ(HandlerLines(log), k.lines);
  }
  // A float marker reads as NULL.
  uint32_t nullBits = kNullR32Bits;
  c.Blank();
  SetVia(c, 'L');
  std::memcpy(c.Data(), &nullBits, 4);
  EXPECT_EQ(GetField(c, "com_el", 1, "long_nom").vt, KV_VT_NULL);
}

// Rows that do not lie whole inside the data part are refused, as the
// table classes refuse them.
TEST(IndexViewRows, RowsOutsideTheDataPartAreRefused) {
  struct Case {
    const char* table;
    char via;
    int row;
    const char* name;
  } cases[] = {{"grp", 'I', 10016, "grp_id"}, {"history", 'I', 20031, "seq_no"}, {"freq", 'T', 6677, "grp_id"},
               {"com_el", 'R', 5008, "ntc_id"}, {"com_el", 'E', 0, "ntc_id"},   {"ngma", 'I', -1, "ngma_id"}};
  Client c;
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.table) + "/" + std::to_string(k.row));
    c.Blank();
    SetVia(c, k.via);
    EXPECT_EQ(GetField(c, k.table, k.row, k.name).rc, -3);
    EXPECT_EQ(c.Error(), "Invalid row number");
    int32_t rc = 0;
    RowString(c, k.table, k.row, &rc);
    EXPECT_EQ(rc, -3);
  }
  // The last whole row is served.
  c.Blank();
  SetVia(c, 'I');
  std::memset(c.Data() + 40056, 0, 4);
  EXPECT_EQ(GetField(c, "grp", 10015, "grp_id").value, "0");
}

// The search row: com_el's lies in the via option's own result row, freq's
// checks emi_rcp, the key views' is their table's own row.
TEST(IndexViewRows, SearchRowsAreWrittenWhereTheViewReadsThem) {
  Client c;
  c.Blank();
  SetVia(c, 'S');
  ASSERT_EQ(c.Put("com_el", 1, {{"SAT_NAME", Value::T("Sat-One")}, {"st_cur", Value::T("AB")}}), 0) << c.Error();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.Data()), 30), RowBytes().T("", 6).T("SAT-ONE", 20).T("", 4).b)
      << "st_cur is no column of the via S row";
  c.Blank();
  SetVia(c, 'L');
  ASSERT_EQ(c.Put("com_el", 1, {{"long_nom", Value::R(12.5)}}), 0) << c.Error();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.Data()), 4), RowBytes().R32(12.5f).b);

  c.Blank();
  SetVia(c, 'T');
  EXPECT_EQ(c.Put("freq", 1, {{" EMI_RCP", Value::T("q")}}), -3);
  EXPECT_EQ(c.Error(), "Q is an invalid emi_rcp field value");
  EXPECT_EQ(c.Data()[4], ' ') << "nothing is written";
  EXPECT_EQ(c.Put("freq", 1, {{"emi_rcp", Value::T("r")}, {"freq_min", Value::R(1.5)}}), 0) << c.Error();
  EXPECT_EQ(c.Data()[4], 'R');
  EXPECT_EQ(c.Put("freq", 1, {{"freq_mini", Value::R(1.5)}}), -16);
  EXPECT_EQ(c.Error(), "freq_mini is not a field of table freq");

  c.Blank();
  SetVia(c, 'I');
  ASSERT_EQ(c.Put("grp", 1, {{"beam_name", Value::T("B1")}}), 0) << c.Error();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.Data()) + 9, 8), "B1      ");
  EXPECT_EQ(c.Put("history", 1, {{"seq", Value::I(1)}}), -16);
  EXPECT_EQ(c.Error(), "seq is not a field of table history");
}

}  // namespace
