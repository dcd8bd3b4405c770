// Compare with the real batch programs: the command files of the batch
// folder run the offload, the conversion and the verification of a sample
// notice, taken from a verification database and checked against a capture
// database holding the same notice.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Fixture.h"
#include "CompareStandIns.h"
#include "NoticeDb.h"
#include "ddl/Ddl.h"
#include "kovacls/Engine.h"
#include "fixer/core/Compare.h"
#include "fixer/core/Messages.h"
#include "fixer/core/Module1.h"

namespace fixer {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using comparetest::RecordedMessages;
using comparetest::Slurp;
using User = comparetest::ScriptedUser;

// Runs one Compare of notice 100002 in `folder` and waits until its
// verification has ended; the messages it showed.
std::vector<std::string> CompareAndWait(Module1& m, RecordedMessages& messages, const fs::path& folder,
                                        const std::string& capture, const std::string& verification) {
  for (const char* old : {kConvertedFile, "qxrpcver.lst"}) fs::remove(folder / old);
  messages.texts.clear();
  User user;
  user.answers = {"000100002P", "20260227"};
  user.files = {capture, verification};
  RunCompare(m, user, {folder, 100ms});
  const auto ended = [&] {
    return fs::exists(folder / kConvertedFile) &&
           Slurp(folder / "qxrpcver.lst").find("END OF VERIFICATION") != std::string::npos &&
           (!m.CompareOffload || m.CompareOffload->HasEnded());
  };
  for (int i = 0; i < 600 && !ended(); ++i) std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(ended()) << Slurp(folder / "qxrpcver.lst");
  return messages.texts;
}

std::size_t VerificationRows(const std::string& file) {
  auto sql = kovacls::detail::ConnectSqlite(file, true, false);
  return kovatest::RowsAsText(*sql, "select oper_id from history where oper_id = 'QXR-DVER'").size();
}

// A Compare whose databases lie under names with brackets and semicolons
// verifies against them, not against those of the Compare before.
TEST(CompareWithTheBatchPrograms, PathsWithBracketsAndSemicolonsAreTheDatabasesVerified) {
  const kovatest::TempDir dir;
  const fs::path folder = fs::path(dir.Path()) / "batch";
  fs::create_directories(folder);
  for (const char* file : {kOffloadCommandFile, kVerifyCommandFile})
    fs::copy_file(fs::path(QM_COMMAND_FILES) / file, folder / file);
  setenv("QXR_BIN", QM_BATCH_PROGRAMS, 1);
  setenv("ODBCINI", (folder / "odbc.ini").c_str(), 1);
  const std::string names[][2] = {{"capture.db", "verification.db"}, {"capture [2];x.db", "verif]ication[2;.db"}};
  std::vector<std::string> files;
  for (const auto& pair : names)
    for (const std::string& name : pair) {
      files.push_back(dir.Path() + "/" + name);
      auto sql = kovacls::detail::ConnectSqlite(files.back(), false, true);
      schema::CreateSchema(*sql, schema::Engine::SQLite);
      fixture::Load(*sql);
    }

  RecordedMessages messages;
  Module1 m(messages);
  m.DateSeparator = "/";
  const std::vector<std::string> started{"Compare of notice 000100002 started."};
  EXPECT_EQ(CompareAndWait(m, messages, folder, files[0], files[1]), started);
  EXPECT_EQ(VerificationRows(files[0]), 1u);
  EXPECT_EQ(CompareAndWait(m, messages, folder, files[2], files[3]), started);
  EXPECT_EQ(VerificationRows(files[2]), 1u);
  EXPECT_EQ(VerificationRows(files[0]), 1u);  // the earlier capture database got no second row
  EXPECT_EQ(VerificationRows(files[1]) + VerificationRows(files[3]), 0u);
}

TEST(CompareWithTheBatchPrograms, ANoticeOffloadedFromOneDatabaseVerifiesAgainstTheOtherWithNoErrors) {
  kovatest::NoticeDb capture(schema::Engine::SQLite);
  kovatest::NoticeDb verification(schema::Engine::SQLite);
  fixture::Load(capture.Raw());
  fixture::Load(verification.Raw());

  const kovatest::TempDir batch;
  const fs::path folder = batch.Path();
  for (const char* file : {kOffloadCommandFile, kVerifyCommandFile})
    fs::copy_file(fs::path(QM_COMMAND_FILES) / file, folder / file);
  setenv("QXR_BIN", QM_BATCH_PROGRAMS, 1);
  setenv("ODBCINI", (folder / "odbc.ini").c_str(), 1);

  RecordedMessages messages;
  Module1 m(messages);
  m.DateSeparator = "/";
  User user;
  user.answers = {"000100002P", "20260227"};
  user.files = {capture.File(), verification.File()};
  RunCompare(m, user, {folder, 100ms});
  ASSERT_EQ(messages.texts, std::vector<std::string>{"Compare of notice 000100002 started."});
  EXPECT_EQ(Slurp(folder / kOffloadParamFile), "CMPVERIF\r\n0001000020001000022026/02/27\r\n");

  // The conversion goes on after the flag, and the verification runs on its
  // own: its listing is whole once it has ended, after the history row it
  // stores in the capture database.
  const auto ended = [&] {
    return fs::exists(folder / kConvertedFile) &&
           Slurp(folder / "qxrpcver.lst").find("END OF VERIFICATION") != std::string::npos;
  };
  for (int i = 0; i < 600 && !ended(); ++i) std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(ended()) << Slurp(folder / "qxrpcver.lst");
  const std::vector<std::string> stored = kovatest::RowsAsText(
      capture.Raw(), "select oper_id from history where ntc_id = 100002 and oper_id = 'QXR-DVER'");
  EXPECT_EQ(stored.size(), 1u);
  EXPECT_NE(Slurp(folder / "qxrpcver.lst").find("NO ERRORS"), std::string::npos) << Slurp(folder / "qxrpcver.lst");
  // The verification database is only read.
  EXPECT_TRUE(kovatest::RowsAsText(verification.Raw(),
                             "select oper_id from history where oper_id = 'QXR-DVER'").empty());
}

}  // namespace
}  // namespace fixer
