// What the repair tool's tests share: a notice database of the test's own on
// either engine, opened the way the tool opens it, a configuration folder
// (QM_SOFT_WINDIR, QM_SOFT_HOME) of the test's own, and the messages shown.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NoticeDb.h"
#include "fixer/core/Messages.h"
#include "fixer/core/Module1.h"

namespace fixertest {

// Every message shown, as "icon|text".
class RecordedMessages : public fixer::Messages {
 public:
  void Show(std::string_view text, std::string_view caption, fixer::Icon icon) override;
  std::vector<std::string> shown;
};

std::string Critical(const std::string& text);
std::string Information(const std::string& text);
std::string Plain(const std::string& text);

// A folder of the test's own named by QM_SOFT_WINDIR (the profiles) and
// QM_SOFT_HOME (the tool's folders), for the object's life.
class ToolFolders {
 public:
  ToolFolders();
  ~ToolFolders();
  const std::string& Windows() const { return windows_; }
  const std::string& Home() const { return home_; }
  // Writes the profile QM_SOFT.ini (or another of the Windows directory).
  void WriteProfile(const std::string& text, const std::string& name = "QM_SOFT.ini") const;

 private:
  kovatest::TempDir dir_;
  std::string windows_, home_;
};

// A reference database file (an empty SQLite file) in `dir`.
std::string MakeReferenceFile(const std::string& dir);
// A new notice file at `path`: the schema, and a version row (version, 0)
// when `version` is not 0.
void MakeNoticeFile(const std::string& path, int version = 0);
// Makes a SQLite file read-only for the engine itself, whoever opens it (root
// too): its header names a write format beyond the engine's, so the engine
// reads the file and refuses every write.
void MarkReadOnlyForTheEngine(const std::string& path);

// A notice database opened as the tool opens it: a SQLite file as a notice
// file, a PostgreSQL database through the server data source "QXRD-ING".
class FixerDb : public ::testing::TestWithParam<schema::Engine> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the database into m (both connections).
  void Open();
  // Registers the tool's server data source "QXRD-ING" on the test's
  // PostgreSQL database, for this login (the test's own when empty).
  void RegisterServerSource(const std::string& user = "");
  soci::session& Raw() { return db_->Raw(); }
  std::vector<std::string> Rows(const std::string& query) { return kovatest::RowsAsText(Raw(), query); }
  void Exec(const std::string& sql) { Raw() << sql; }

  std::unique_ptr<kovatest::NoticeDb> db_;
  std::unique_ptr<ToolFolders> folders_;
  RecordedMessages messages_;
  std::unique_ptr<fixer::Module1> m_;
};

}  // namespace fixertest
