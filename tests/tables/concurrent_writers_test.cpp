// Eight programs store into one notice database at once, on each engine, with
// a ninth reading beside them request after request as an offload does: none
// of their requests fails while another holds the database, every row is
// there, no number is handed out twice, and the reader sees each store whole.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <soci/sqlite3/soci-sqlite3.h>

#include "NoticeDb.h"
#include "TableFixture.h"

extern char** environ;

namespace {

constexpr int kWriters = 8;
constexpr int kRounds = 12;
constexpr int kNotice = 5;
constexpr int kReadRounds = 150;

class ConcurrentWriters : public kovatest::TableFixture {};

TEST_P(ConcurrentWriters, EveryStoreOfEightWritersAtOnceGoesThroughWithNumbersOfItsOwn) {
  ASSERT_EQ(Store("notice", {{{"ntc_id", kovatest::Value::I(kNotice)}}}), 0) << c_.Error();
  const std::string& dir = db_->Dir().Path();
  std::vector<pid_t> writers;
  // The last one is the reader.
  for (int w = 0; w <= kWriters; ++w) {
    const std::string out = dir + "/writer" + std::to_string(w);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, (out + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, (out + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string notice = std::to_string(kNotice), rounds = std::to_string(w < kWriters ? kRounds : kReadRounds);
    std::string program = KOVA_WRITER, dsn = db_->DataSource(), read = "read";
    char* argv[] = {program.data(), dsn.data(), notice.data(), rounds.data(), w < kWriters ? nullptr : read.data(),
                    nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, KOVA_WRITER, &files, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&files);
    writers.push_back(pid);
  }
  std::map<char, std::vector<long long>> handed;
  for (int w = 0; w <= kWriters; ++w) {
    int status = 0;
    ASSERT_EQ(waitpid(writers[static_cast<std::size_t>(w)], &status, 0), writers[static_cast<std::size_t>(w)]);
    const std::string out = dir + "/writer" + std::to_string(w);
    std::ifstream err(out + ".err");
    std::stringstream text;
    text << err.rdbuf();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer " << w << ": " << text.str();
    std::ifstream lines(out + ".out");
    char kind = 0;
    long long number = 0;
    while (lines >> kind >> number) handed[kind].push_back(number);
  }

  // Every number handed out once, and the database holds exactly those rows.
  const auto distinct = [](const std::vector<long long>& v) { return std::set<long long>(v.begin(), v.end()).size(); };
  const std::size_t stores = static_cast<std::size_t>(kWriters) * kRounds;
  EXPECT_EQ(handed['H'].size(), 3 * stores);
  EXPECT_EQ(distinct(handed['H']), 3 * stores);
  EXPECT_EQ(handed['N'].size(), stores);
  EXPECT_EQ(distinct(handed['N']), stores);
  EXPECT_EQ(handed['G'].size(), 2 * stores);
  EXPECT_EQ(distinct(handed['G']), 2 * stores);
  // The reader's last counts are of whole stores, and of no more than were made.
  ASSERT_EQ(handed['h'].size(), 1u);
  ASSERT_EQ(handed['g'].size(), 1u);
  EXPECT_EQ(handed['h'][0] % 3, 0);
  EXPECT_LE(handed['h'][0], static_cast<long long>(3 * stores));
  EXPECT_EQ(handed['g'][0] % 2, 0);
  EXPECT_LE(handed['g'][0], static_cast<long long>(2 * stores));
  const auto count = [&](const std::string& query) { return kovatest::RowsAsText(db_->Raw(), query); };
  const std::string n = std::to_string(kNotice);
  EXPECT_EQ(count("SELECT COUNT(*), COUNT(DISTINCT seq_no), MIN(seq_no), MAX(seq_no) FROM history WHERE ntc_id = " + n),
            std::vector<std::string>{std::to_string(3 * stores) + " " + std::to_string(3 * stores) + " 1 " +
                                     std::to_string(3 * stores)});
  EXPECT_EQ(count("SELECT COUNT(*) FROM history WHERE hist_text = 'CHANGED'"),
            std::vector<std::string>{std::to_string(stores)});
  EXPECT_EQ(count("SELECT COUNT(*), COUNT(DISTINCT ntc_id) FROM notice WHERE ntc_id <> " + n),
            std::vector<std::string>{std::to_string(stores) + " " + std::to_string(stores)});
  EXPECT_EQ(count("SELECT COUNT(*), COUNT(DISTINCT grp_id) FROM grp WHERE ntc_id = " + n),
            std::vector<std::string>{std::to_string(2 * stores) + " " + std::to_string(2 * stores)});
}

// A writer waiting to commit beside a long run of retrievals gets the file
// after the request that is running, whichever it is: it commits with no
// wait at all between any two requests, and the next request sees its row.
TEST_P(ConcurrentWriters, AWriterBesideARunOfRetrievalsCommitsBetweenAnyTwoRequests) {
  if (GetParam() != schema::Engine::SQLite) GTEST_SKIP() << "a PostgreSQL reader never holds a writer back";
  ASSERT_EQ(Store("notice", {{{"ntc_id", kovatest::Value::I(kNotice)}}}), 0) << c_.Error();
  sqlite_api::sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite_api::sqlite3_open_v2(db_->File().c_str(), &writer, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  auto run = [&](const std::string& sql) { return sqlite_api::sqlite3_exec(writer, sql.c_str(), nullptr, nullptr, nullptr); };
  for (int round = 1; round <= 20; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(run("BEGIN IMMEDIATE"), SQLITE_OK);
    ASSERT_EQ(run("INSERT INTO history (ntc_id, seq_no) VALUES (" + std::to_string(kNotice) + ", " +
                  std::to_string(round) + ")"),
              SQLITE_OK);
    EXPECT_EQ(Column("history", {{"ntc_id", kovatest::Value::I(kNotice)}}, "seq_no").size(),
              static_cast<std::size_t>(round - 1));
    EXPECT_EQ(Column("notice", {{"ntc_id", kovatest::Value::I(kNotice)}}, "ntc_id").size(), 1u);
    EXPECT_EQ(run("COMMIT"), SQLITE_OK);
  }
  sqlite_api::sqlite3_close(writer);
  EXPECT_EQ(Column("history", {{"ntc_id", kovatest::Value::I(kNotice)}}, "seq_no").size(), 20u);
}

INSTANTIATE_TEST_SUITE_P(Engines, ConcurrentWriters,
                         ::testing::Values(schema::Engine::SQLite, schema::Engine::PostgreSQL),
                         kovatest::EngineParamName);

}  // namespace
