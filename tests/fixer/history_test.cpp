// History stamping: the text of the repair tool's row, and one row per
// covered notice numbered after the notice's own.
#include <functional>

#include <gtest/gtest.h>

#include "FixerDb.h"
#include "fixer/core/Config.h"
#include "fixer/core/History.h"

namespace {

using fixertest::FixerDb;

// Checks the row that a fix leaves in the history table, and the set that walks and edits the rows
// of one notice. Stamping takes each covered notice, finds its next number and its status, and
// adds a row with the tool's text; a notice that fails is reported in messages_ and the others go
// on. Tests set the filter or the pattern text in the shared module before they call it. The
// fixture's own rows carry the text 'old', which keeps them apart from the stamped ones.
TEST(HistoryText, NamesTheToolVersionPatternTextAndTimeWithoutLeadingZeros) {
  struct Case {
    const char* pattern;
    int hour, minute;
    const char* text;
  } cases[] = {
      {"", 9, 5, "MVTFixEN 7.0.2 at 9:5"},
      {" Potential Pattern Errors ", 14, 30, "MVTFixEN 7.0.2 Potential Pattern Errors  at 14:30"},
      {"", 0, 0, "MVTFixEN 7.0.2 at 0:0"},
  };
  // The pattern text keeps its own blanks: its trailing one and the one before "at" make the two
  // in the second case.
  for (const Case& c : cases) EXPECT_EQ(fixer::FixHistoryText(c.pattern, c.hour, c.minute), c.text);
}

class Stamping : public FixerDb {
 protected:
  void SetUp() override {
    FixerDb::SetUp();
    if (IsSkipped()) return;
    Exec("INSERT INTO notice (ntc_id, st_cur) VALUES (1, '05')");
    Exec("INSERT INTO notice (ntc_id, st_cur) VALUES (2, NULL)");
    Exec("INSERT INTO notice (ntc_id, st_cur) VALUES (3, '11')");
    // Five earlier rows make 6 the next number for notice 1; the other two notices start without
    // any.
    for (int s = 1; s <= 5; ++s)
      Exec("INSERT INTO history (ntc_id, seq_no, hist_text) VALUES (1, " + std::to_string(s) + ", 'old')");
    Open();
  }
  // The stamped rows: notice, number, status, operator, whether the text is the tool's.
  std::vector<std::string> Stamped() {
    // The stamp's time of day varies, so the text is matched by its start and the date only for
    // being there. A row with a null text would be left out, since comparing null with 'old' is
    // not true in SQL.
    return Rows("SELECT ntc_id, seq_no, st_cur, oper_id, CASE WHEN hist_text LIKE 'MVTFixEN 7.0.2 at %' THEN 1 ELSE 0 "
                "END, CASE WHEN d_hist IS NULL THEN 0 ELSE 1 END FROM history WHERE hist_text <> 'old' "
                "ORDER BY ntc_id, seq_no");
  }
  // Only the first eight characters of the user name are stored as the operator; a shorter name is
  // kept whole.
  std::string Oper() { return fixer::GetWindowsUserName().substr(0, 8); }
};

TEST_P(Stamping, EveryNoticeGetsTheNextNumberAndItsStatus) {
  fixer::StampFixHistory(*m_);
  // Notice 1 goes from 5 to 6, and notices 2 and 3 begin at 1. Notice 2 has a null status, which
  // is stamped as 01.
  EXPECT_EQ(Stamped(), (std::vector<std::string>{"1 6 05 " + Oper() + " 1 1", "2 1 01 " + Oper() + " 1 1",
                                                 "3 1 11 " + Oper() + " 1 1"}));
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_P(Stamping, TheNoticeFilterStampsOnlyItsNotice) {
  m_->NtcIdFilter = 3;
  fixer::StampFixHistory(*m_);
  EXPECT_EQ(Stamped(), std::vector<std::string>{"3 1 11 " + Oper() + " 1 1"});
}

TEST_P(Stamping, TheTextCarriesThePatternText) {
  m_->PatternErrorText = " Potential Pattern Errors ";
  m_->NtcIdFilter = 2;
  fixer::StampFixHistory(*m_);
  const auto rows = Rows("SELECT hist_text FROM history WHERE ntc_id = 2");
  // Fatal, because the next line reads the first row.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].rfind("MVTFixEN 7.0.2 Potential Pattern Errors  at ", 0), 0u) << rows[0];
}

TEST_P(Stamping, ANoticeWithoutNumbersLeftIsReportedAndTheOthersAreStamped) {
  // 32767 is the largest signed 16-bit number, so the next one does not fit. The reported
  // -2147352566 is 0x8002000A read as a signed number, the standard automation code for overflow.
  Exec("INSERT INTO history (ntc_id, seq_no, hist_text) VALUES (2, 32767, 'old')");
  fixer::StampFixHistory(*m_);
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].rfind("none|-2147352566 ", 0), 0u) << messages_.shown[0];
  EXPECT_EQ(Stamped(), (std::vector<std::string>{"1 6 05 " + Oper() + " 1 1", "3 1 11 " + Oper() + " 1 1"}));
}

// Values that do not fit are failures, never another value: a notice id past
// 32 bits and a history number stored as a text that holds no number (only
// a SQLite file can hold either).
TEST_P(Stamping, AnIdPast32BitsAndATextNumberAreReportedNotMisread) {
  if (GetParam() != schema::Engine::SQLite) GTEST_SKIP() << "a server database holds neither";
  // SQLite keeps a text that is not a number as text even in an integer column, so '12a' is stored
  // as it stands.
  Exec("INSERT INTO history (ntc_id, seq_no, hist_text) VALUES (2, '12a', 'old')");
  Exec("INSERT INTO notice (ntc_id, st_cur) VALUES (3000000000, '05')");
  fixer::StampFixHistory(*m_);
  EXPECT_EQ(messages_.shown, (std::vector<std::string>{
                                 "none|13 Type mismatch",
                                 "none|-2147352566 Overflow: the notice id 3000000000 does not fit in 32 bits"}));
  EXPECT_EQ(Stamped(), (std::vector<std::string>{"1 6 05 " + Oper() + " 1 1", "3 1 11 " + Oper() + " 1 1"}));
  // Cut to 32 bits, 3000000000 would become -1294967296, so a negative id would betray a stamp
  // under a wrong notice.
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM history WHERE ntc_id < 0"), std::vector<std::string>{"0"});
}

// The history rows of one notice as a set: a table of moves, each followed
// by what the set then shows (the current row's number, "-" for none).
TEST_P(Stamping, TheSetOfANoticesRowsMovesRemovesAndCounts) {
  using Value = fixer::repairs::Value;
  struct Step {
    const char* what;
    std::function<void(fixer::cHISTORYset&)> act;
    std::string current;
    bool bof, eof, noMatch;
    int count;
  };
  // The captured pointer stays valid because the callers pass string literals. The words are
  // written in mixed case in the steps, as Reposition takes them in any case.
  auto to = [](const char* where) { return [where](fixer::cHISTORYset& s) { s.Reposition(where); }; };
  // The steps build on one another and cannot be reordered: each starts from the position and the
  // rows that the one before left.
  const Step steps[] = {
      {"opened, newest first", [](fixer::cHISTORYset& s) { s.Init(Value::Int(1), Value()); }, "5", false, false,
       false, 5},
      {"next", to("next"), "4", false, false, false, 5},
      {"last", to("LAST"), "1", false, false, false, 5},
      {"past the last", to("Next"), "-", false, true, false, 5},
      {"back", to("PREVIOUS"), "1", false, false, false, 5},
      {"first", to("first"), "5", false, false, false, 5},
      {"before the first", to("previous"), "-", true, false, false, 5},
      {"by number", to("3"), "3", false, false, false, 5},
      {"a number no row has", to("9"), "-", false, true, true, 5},
      {"removed, the next row current",
       [](fixer::cHISTORYset& s) {
         // The order is 5, 4, 3, 2, 1, so with 2 gone the set stands on 1 and four rows are left.
         s.Reposition("2");
         s.Remove();
       },
       "1", false, false, false, 4},
      {"saved with a new text",
       [](fixer::cHISTORYset& s) {
         s.Reposition("FIRST");
         s.CurrentObject().hist_text = Value::Text("kept");
         s.Save();
       },
       "5", false, false, false, 4},
      {"the rest from 4 on removed",
       [](fixer::cHISTORYset& s) {
         // The rows left are 5, 4, 3 and 1. Removing from 4 on takes three of them, leaves only 5,
         // and puts the set past its end.
         s.Reposition("4");
         s.RemoveALL();
       },
       "-", false, true, false, 1},
  };
  fixer::cHISTORYset set(*m_);
  for (const Step& step : steps) {
    step.act(set);
    // Read again after each step; when the set stands on no row, the current object is still there
    // but its number is null.
    const Value& seq = set.CurrentObject().seq_no;
    EXPECT_EQ(seq.IsNull() ? "-" : seq.AsText(), step.current) << step.what;
    EXPECT_EQ(set.bof(), step.bof) << step.what;
    EXPECT_EQ(set.eof(), step.eof) << step.what;
    EXPECT_EQ(set.NoMatch(), step.noMatch) << step.what;
    EXPECT_EQ(set.count(), step.count) << step.what;
  }
  // The table itself must agree with the set: the saved text and the removals have reached the
  // database.
  EXPECT_EQ(Rows("SELECT seq_no, hist_text FROM history WHERE ntc_id = 1"), std::vector<std::string>{"5 kept"});
  EXPECT_THROW(set.Reposition("NEXT"), values::ComError);  // already past the last row

  // Ascending order, and a notice without rows.
  fixer::cHISTORYset other(*m_);
  // The order is set before Init, which does the reading: the rows inserted next are found
  // although the set already exists. They go in highest number first, so getting "a" shows sorting
  // and not insertion order.
  other.order = "asc";
  Exec("INSERT INTO history (ntc_id, seq_no, hist_text) VALUES (3, 2, 'b'), (3, 1, 'a')");
  other.Init(Value::Int(3), Value());
  EXPECT_EQ(other.CurrentObject().hist_text.AsText(), "a");
  fixer::cHISTORYset empty(*m_);
  empty.Init(Value::Int(2), Value());
  // With no rows the set is before the first and past the last at once.
  EXPECT_TRUE(empty.bof() && empty.eof());
  EXPECT_EQ(empty.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, Stamping, ::testing::Values(schema::Engine::SQLite, schema::Engine::PostgreSQL));

}  // namespace
