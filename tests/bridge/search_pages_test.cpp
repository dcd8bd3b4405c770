// The two searches that page through the library's answer: the longitude
// search of the space stations and the frequency window of the assignments.
// Each walk hands out every row once and then ends, across its pages (a
// page that cannot advance ends it with the over-limit code); "P" is refused over the 60 positions of its refusal only; a search value that
// is not a number names no row.
#include <soci/soci.h>

#include <set>
#include <string>
#include <vector>

#include "EngineRun.h"

namespace bridgetest {
namespace {

class SearchPages : public EngineRun {
 protected:
  // A geostationary station of its own notice at `longitude`.
  void Station(soci::session& sql, int id, double longitude) {
    sql << "INSERT INTO notice (ntc_id, ntc_type) VALUES (:i, 'G')", soci::use(id, "i");
    sql << "INSERT INTO geo (ntc_id, sat_name, long_nom) VALUES (:i, 'SAT', :l)", soci::use(id, "i"),
        soci::use(longitude, "l");
    sql << "INSERT INTO com_el (ntc_id, ntc_type, long_nom) VALUES (:i, 'G', :l)", soci::use(id, "i"),
        soci::use(longitude, "l");
  }
  // An assignment of space group 5001 in the freq table.
  void Assignment(soci::session& sql, int seq, double low) {
    const double high = low + 1;
    sql << "INSERT INTO freq (ntc_id, emi_rcp, beam_name, grp_id, seq_no, freq_sym, freq_assgn, freq_mhz, freq_min, "
           "freq_max, bdwdth, ntc_type) VALUES (100001, 'R', 'C1', 5001, :s, 'M', :a, :a, :l, :h, 1000, 'G')",
        soci::use(seq, "s"), soci::use(low, "a"), soci::use(low, "l"), soci::use(high, "h");
  }
  // `count` geostationary stations of their own notices from ntc_id `first`
  // on, all at `longitude`.
  void Stations(int first, int count, double longitude) {
    soci::session& sql = db_->Raw();
    const std::string numbers =
        "WITH RECURSIVE n(i) AS (SELECT CAST(:f AS INTEGER) UNION ALL SELECT i + 1 FROM n WHERE i < :l) ";
    const int last = first + count - 1;
    soci::transaction tx(sql);
    sql << "INSERT INTO notice (ntc_id, ntc_type) " + numbers + "SELECT i, 'G' FROM n", soci::use(first, "f"),
        soci::use(last, "l");
    sql << "INSERT INTO geo (ntc_id, sat_name, long_nom) " + numbers + "SELECT i, 'SAT', :g FROM n",
        soci::use(first, "f"), soci::use(last, "l"), soci::use(longitude, "g");
    sql << "INSERT INTO com_el (ntc_id, ntc_type, long_nom) " + numbers + "SELECT i, 'G', :g FROM n",
        soci::use(first, "f"), soci::use(last, "l"), soci::use(longitude, "g");
    tx.commit();
  }
  // `count` assignments of space group 5001 from seq_no `first` on, all at
  // `mhz`.
  void Assignments(int first, int count, double mhz) {
    const int last = first + count - 1;
    const double high = mhz + 1;
    db_->Raw() << "INSERT INTO freq (ntc_id, emi_rcp, beam_name, grp_id, seq_no, freq_sym, freq_assgn, freq_mhz, "
                  "freq_min, freq_max, bdwdth, ntc_type) "
                  "WITH RECURSIVE n(i) AS (SELECT CAST(:f AS INTEGER) UNION ALL SELECT i + 1 FROM n WHERE i < :l) "
                  "SELECT 100001, 'R', 'C1', 5001, i, 'M', :a, :a, :a, :h, 1000, 'G' FROM n",
        soci::use(first, "f"), soci::use(last, "l"), soci::use(mhz, "a"), soci::use(high, "h");
  }
  // The keys (read from `key`) that a walk hands out from its opening call
  // "O" on, until the answer is no longer "0000"; `end` takes that answer.
  std::vector<std::string> WalkAll(Request& r, const Field& key, std::string& end) {
    std::vector<std::string> keys;
    for (end = Ask(r, 'O'); end == "0000,  " && keys.size() < 20000; end = Ask(r, 'N')) keys.push_back(r.Get(key));
    return keys;
  }
  static std::vector<std::string> Numbered(int first, std::size_t count, std::size_t width) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < count; ++i) {
      std::string digits = std::to_string(first + static_cast<int>(i));
      keys.push_back(std::string(width - digits.size(), '0') + digits);
    }
    return keys;
  }
};

// 90 stations below 10 degrees East, one at 10.003 (which single precision
// holds as 10.0030003) where the first page ends, and 450 at 20 degrees,
// more than two pages of one longitude.
TEST_P(SearchPages, TheLongitudeSearchHandsOutEveryStationOnceAcrossItsPages) {
  std::vector<std::string> expected;
  {
    soci::session& sql = db_->Raw();
    soci::transaction tx(sql);
    int id = 300001;
    for (int i = 0; i < 90; ++i, ++id) {
      Station(sql, id, 1.0 + i * 0.05);
      expected.push_back("000" + std::to_string(id));
    }
    Station(sql, id, 10.003);
    expected.push_back("000" + std::to_string(id++));
    for (int i = 0; i < 450; ++i, ++id) {
      Station(sql, id, 20.0);
      expected.push_back("000" + std::to_string(id));
    }
    tx.commit();
  }
  Request r = Connected("SST", "000100001", {{request::kQualifier, "L"}, {request::kData, "18000"}});
  std::string end;
  const std::vector<std::string> seen = WalkAll(r, request::kSstNoticeId, end);
  EXPECT_EQ(end, "0307,Y ");
  EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), seen.size()) << "a station came out twice";
  EXPECT_EQ(seen, expected);
}

// A window of 3300 to 4300 MHz (band 7, 1000 MHz wide) with 200 assignments
// at 3400 MHz, the lower edge of band 8 (500 MHz wide), and 5 at 4000 MHz:
// the following page keeps the opening window's top.
TEST_P(SearchPages, TheFrequencyWindowsFollowingPageKeepsTheOpeningTop) {
  {
    soci::session& sql = db_->Raw();
    soci::transaction tx(sql);
    for (int seq = 1; seq <= 205; ++seq) Assignment(sql, seq, seq <= 200 ? 3400.0 : 4000.0);
    tx.commit();
  }
  Request w = Connected("SAS", "000100001", {{request::kQualifier, "T"}, {request::kData, "SR00330000000"}});
  std::string end;
  const std::vector<std::string> seen = WalkAll(w, {"seq_no", 26 + 23, 4}, end);
  EXPECT_EQ(end, "0307,Y ") << w.Get({"error", 26, 100});
  ASSERT_EQ(seen.size(), 205u);
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(std::stoi(seen[i]), static_cast<int>(i) + 1);
}

// A library answer carries 1,144 stations (or 6,676 assignments): one cut
// there goes on after its last row, and where the page after it cannot
// advance (one longitude, one whole MHz holding more rows than an answer) the
// walk ends with the over-limit code of the answer's row count, never with
// "no more rows".  Up to that end every row comes out once, in order.
TEST_P(SearchPages, ACutAnswerIsNeverTheLastPage) {
  struct Case {
    const char* name;
    int first, second;  // rows at the first value, at the second
    std::size_t seen;   // rows handed out
    const char* end;
  };
  const Case stations[] = {
      {"900+300", 900, 300, 1200, "0307,Y "},
      {"1000+300", 1000, 300, 1300, "0307,Y "},
      {"1300", 1300, 0, 1144, "9144,Y "},
  };
  for (const Case& c : stations) {
    SCOPED_TRACE(c.name);
    Sql("DELETE FROM com_el WHERE ntc_id >= 300001");
    Sql("DELETE FROM geo WHERE ntc_id >= 300001");
    Sql("DELETE FROM notice WHERE ntc_id >= 300001");
    Stations(300001, c.first, 20.0);
    if (c.second > 0) Stations(300001 + c.first, c.second, 30.0);
    Request r = Connected("SST", "000100001", {{request::kQualifier, "L"}, {request::kData, "18000"}});
    std::string end;
    const std::vector<std::string> seen = WalkAll(r, request::kSstNoticeId, end);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(seen, Numbered(300001, c.seen, 9));
  }
  const Case assignments[] = {
      {"1500", 1500, 0, 1500, "0307,Y "},
      {"7000", 7000, 0, 6676, "9676,Y "},
  };
  for (const Case& c : assignments) {
    SCOPED_TRACE(c.name);
    Sql("DELETE FROM freq WHERE grp_id = 5001");
    Assignments(1, c.first, 3400.0);
    Request w = Connected("SAS", "000100001", {{request::kQualifier, "T"}, {request::kData, "SR00330000000"}});
    std::string end;
    const std::vector<std::string> seen = WalkAll(w, {"seq_no", 26 + 23, 4}, end);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(seen, Numbered(1, c.seen, 4));
  }
}

TEST_P(SearchPages, CallModePRefusesOverItsSixtyPositionsOnly) {
  struct Case {
    const char* entity;
    const char* qualifier;
    const char* opening;
  } cases[] = {{"SST", "L", "14000"}, {"SAS", "T", "SE01170000000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entity);
    Request r = Connected(c.entity, "000100001", {{request::kQualifier, c.qualifier}, {request::kData, c.opening}});
    ASSERT_EQ(Ask(r, 'O'), "0000,  ");
    batchrt::MoveText(r.Bytes(), {"behind", 26 + 60, 756}, std::string(756, 'K'));
    EXPECT_EQ(Ask(r, 'P'), "0000,P ");
    EXPECT_EQ(r.Get(request::kData), "SEVI" + std::string(56, ' ') + std::string(756, 'K'));
  }
}

TEST_P(SearchPages, ASearchValueThatIsNotANumberNamesNoRow) {
  struct Case {
    const char* entity;
    const char* qualifier;
    const char* opening;
  } cases[] = {
      {"SST", "L", "1A7+5"},             // would search from -61.85
      {"SAS", "T", "SE0117000000X"},
      {"EAS", "T", "ER011700-0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opening);
    Request r = Connected(c.entity, "000100001", {{request::kQualifier, c.qualifier}, {request::kData, c.opening}});
    EXPECT_EQ(Ask(r, 'O'), "0307,Y ");
    // Nothing is held to go on from.
    EXPECT_EQ(Ask(r, 'N'), "0000,CR");
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, SearchPages, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const auto& info) { return kovatest::EngineName(info.param); });

}  // namespace
}  // namespace bridgetest
