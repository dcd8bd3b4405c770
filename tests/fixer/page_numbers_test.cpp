// Group page numbering: the order, the typed id, and all or nothing.
#include <gtest/gtest.h>

#include "FixerDb.h"
#include "fixer/core/PageNumbers.h"
#include "fixer/core/Question.h"

namespace {

using fixertest::Critical;
using fixertest::FixerDb;
using fixertest::Information;

// Numbers the groups of one notice through AddPageNoToGroupsCommand and reads the pages back from
// the table. Answer stands in for the user: it returns a fixed reply and keeps the mode and
// question it was given, so a test can also see that nothing was asked. The fixture gives every
// group page 99, which no numbering here reaches, so a group still at 99 was not touched.
struct Answer : fixer::Question {
  explicit Answer(std::string a) : answer(std::move(a)) {}
  std::string Ask(std::string_view mode, std::string_view question) override {
    asked = std::string(mode) + "|" + std::string(question);
    return answer;
  }
  std::string answer, asked;
};

class PageNumbers : public FixerDb {
 protected:
  void SetUp() override {
    FixerDb::SetUp();
    // A skip in the base SetUp returns from that function alone, so this one must stop by itself
    // before it uses a database that is not there.
    if (IsSkipped()) return;
    Exec("INSERT INTO notice (ntc_id) VALUES (100000001)");
    Exec("INSERT INTO notice (ntc_id) VALUES (100000002)");
    // The code and the beam are SQL text, quotes included, so that NULL can be inserted as well as
    // a string. Group 6 belongs to the other notice and must keep its 99.
    struct G {
      int id;
      const char *emi, *beam;
      int ntc;
    } groups[] = {{7, "'R'", "'B1'", 100000001}, {9, "'E'", "'A1'", 100000001}, {3, "'E'", "'B1'", 100000001},
                  {2, "'E'", "'B1'", 100000001}, {5, "NULL", "'A1'", 100000001}, {4, "'e'", "NULL", 100000001},
                  {6, "'R'", "'A1'", 100000002}};
    for (const G& g : groups)
      Exec("INSERT INTO grp (grp_id, ntc_id, emi_rcp, beam_name, page_no) VALUES (" + std::to_string(g.id) + ", " +
           std::to_string(g.ntc) + ", " + g.emi + ", " + g.beam + ", 99)");
    Open();
  }
  std::vector<std::string> Pages() { return Rows("SELECT grp_id, page_no FROM grp ORDER BY grp_id"); }
};

TEST_P(PageNumbers, ReceivingGroupsComeFirstThenBeamThenGroupId) {
  Answer a("100000001");
  fixer::AddPageNoToGroupsCommand(*m_, a);
  EXPECT_EQ(a.asked, "FTP|What is the Transaction id ?");
  // R B1 7; E (either case) by beam, no beam first: 4, A1 9, B1 2, B1 3; no code last: 5.
  EXPECT_EQ(Pages(), (std::vector<std::string>{"2 4", "3 5", "4 2", "5 6", "6 99", "7 1", "9 3"}));
  EXPECT_EQ(messages_.shown, std::vector<std::string>{Information("Page Nos added.")});

  // A second run starts at 1 again and does not count on from the pages already there.
  fixer::AddPageNoToGroupsCommand(*m_, a);
  EXPECT_EQ(Pages(), (std::vector<std::string>{"2 4", "3 5", "4 2", "5 6", "6 99", "7 1", "9 3"}));
}

// An empty reply and a notice without groups both end with the usual success message.
TEST_P(PageNumbers, ACancelledQuestionOrANoticeWithoutGroupsChangesNothing) {
  for (const char* answer : {"", "100000009"}) {
    messages_.shown.clear();
    Answer a(answer);
    fixer::AddPageNoToGroupsCommand(*m_, a);
    EXPECT_EQ(messages_.shown, std::vector<std::string>{Information("Page Nos added.")});
  }
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM grp WHERE page_no <> 99"), std::vector<std::string>{"0"});
}

TEST_P(PageNumbers, WithoutADatabaseNothingIsAsked) {
  m_->DatabaseName.clear();
  Answer a("100000001");
  fixer::AddPageNoToGroupsCommand(*m_, a);
  EXPECT_TRUE(a.asked.empty());
  EXPECT_EQ(messages_.shown, std::vector<std::string>{Critical("No Database is open!")});
}

// The trigger refuses group 3, which would get page 5; written in page order, four numbers would
// already be there to undo.
TEST_P(PageNumbers, AFailureLeavesEveryNumberAsItWasAndReportsNoSuccess) {
  if (GetParam() == schema::Engine::SQLite) {
    Exec("CREATE TRIGGER refuse_group_3 BEFORE UPDATE ON grp WHEN NEW.grp_id = 3 BEGIN SELECT RAISE(ABORT, "
         "'refused'); END");
  } else {
    Exec("CREATE FUNCTION refuse_group_3() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NEW.grp_id = 3 THEN "
         "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$");
    Exec("CREATE TRIGGER refuse_group_3 BEFORE UPDATE ON grp FOR EACH ROW EXECUTE FUNCTION refuse_group_3()");
  }
  // The second reply fails for its form, before any group matters, and is reported with the same
  // text as the database failure.
  for (const char* answer : {"100000001", "12345"}) {  // a database failure; an id that is not nine digits
    messages_.shown.clear();
    Answer a(answer);
    fixer::AddPageNoToGroupsCommand(*m_, a);
    EXPECT_EQ(messages_.shown, std::vector<std::string>{Critical("No Database is open!")}) << answer;
  }
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM grp WHERE page_no <> 99"), std::vector<std::string>{"0"});
}

INSTANTIATE_TEST_SUITE_P(Engines, PageNumbers, ::testing::Values(schema::Engine::SQLite, schema::Engine::PostgreSQL));

}  // namespace
