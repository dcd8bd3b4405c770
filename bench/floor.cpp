// The floor of a whole-run benchmark: what reading a notice's rows and
// writing a program's output costs with nothing in between.  For each notice
// it runs one prepared statement per table that holds the notice's rows
// (SELECT every column WHERE ntc_id = ?), and one per table below a group for
// each of the notice's groups (WHERE grp_id = ?), reads every value of every
// row, and at the end writes the bytes of a given file, as the program being
// measured wrote them.  On SQLite the reads share one read transaction, so
// that the file is locked and checked once for the run, not once a statement.
//
//   bench_floor DATABASE IDS BYTES OUT
//
// DATABASE is a SQLite file or "pg:" and a libpq connection string; IDS a
// file of notice ids, one a line; BYTES the file whose bytes go to OUT.
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One engine's statements: a selection by one integer key, each row's values
// read as text.
class Engine {
 public:
  virtual ~Engine() = default;
  // The tables with a column of that name, and without the other one.
  virtual std::vector<std::string> TablesWith(const std::string& column, const std::string& without) = 0;
  // Prepares the selection of table `t` by column `c`; its number.
  virtual int Prepare(const std::string& t, const std::string& c) = 0;
  // Runs selection `s` for `key`; the first column of every row when asked.
  virtual long long Run(int s, int key, std::vector<int>* firsts) = 0;
  // Around the run's reads.
  virtual void BeginReads() {}
  virtual void EndReads() {}
};

class Sqlite : public Engine {
 public:
  explicit Sqlite(const std::string& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot open " + file);
  }
  ~Sqlite() override {
    for (sqlite3_stmt* s : statements_) sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  std::vector<std::string> TablesWith(const std::string& column, const std::string& without) override {
    std::vector<std::string> out;
    sqlite3_stmt* s = Make(
        "SELECT name FROM sqlite_master m WHERE type = 'table' AND "
        "EXISTS (SELECT 1 FROM pragma_table_info(m.name) WHERE name = ?1) AND "
        "NOT EXISTS (SELECT 1 FROM pragma_table_info(m.name) WHERE name = ?2) ORDER BY name");
    sqlite3_bind_text(s, 1, column.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, without.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(s) == SQLITE_ROW) out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return out;
  }
  void BeginReads() override { Exec("BEGIN"); }
  void EndReads() override { Exec("COMMIT"); }
  int Prepare(const std::string& t, const std::string& c) override {
    statements_.push_back(Make("SELECT * FROM \"" + t + "\" WHERE \"" + c + "\" = ?"));
    return static_cast<int>(statements_.size() - 1);
  }
  long long Run(int s, int key, std::vector<int>* firsts) override {
    sqlite3_stmt* st = statements_[static_cast<std::size_t>(s)];
    sqlite3_bind_int(st, 1, key);
    long long bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      const int n = sqlite3_column_count(st);
      for (int c = 0; c < n; ++c) {
        sqlite3_column_text(st, c);
        bytes += sqlite3_column_bytes(st, c);
      }
      if (firsts) firsts->push_back(sqlite3_column_int(st, 0));
    }
    sqlite3_reset(st);
    return bytes;
  }

 private:
  void Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
  }
  sqlite3_stmt* Make(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
    return s;
  }
  sqlite3* db_ = nullptr;
  std::vector<sqlite3_stmt*> statements_;
};

class Postgres : public Engine {
 public:
  explicit Postgres(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str())) {
    if (PQstatus(conn_) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(conn_));
  }
  ~Postgres() override { PQfinish(conn_); }
  std::vector<std::string> TablesWith(const std::string& column, const std::string& without) override {
    const char* p[] = {column.c_str(), without.c_str()};
    PGresult* r = PQexecParams(conn_,
                               "SELECT table_name FROM information_schema.columns c WHERE table_schema = "
                               "current_schema() AND column_name = $1 AND NOT EXISTS (SELECT 1 FROM "
                               "information_schema.columns o WHERE o.table_schema = c.table_schema AND "
                               "o.table_name = c.table_name AND o.column_name = $2) ORDER BY 1",
                               2, nullptr, p, nullptr, nullptr, 0);
    std::vector<std::string> out;
    for (int i = 0; i < PQntuples(r); ++i) out.emplace_back(PQgetvalue(r, i, 0));
    PQclear(r);
    return out;
  }
  int Prepare(const std::string& t, const std::string& c) override {
    const std::string name = "s" + std::to_string(names_.size());
    PGresult* r = PQprepare(conn_, name.c_str(), ("SELECT * FROM \"" + t + "\" WHERE \"" + c + "\" = $1").c_str(), 0,
                            nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) throw std::runtime_error(PQerrorMessage(conn_));
    PQclear(r);
    names_.push_back(name);
    return static_cast<int>(names_.size() - 1);
  }
  long long Run(int s, int key, std::vector<int>* firsts) override {
    const std::string k = std::to_string(key);
    const char* p[] = {k.c_str()};
    PGresult* r = PQexecPrepared(conn_, names_[static_cast<std::size_t>(s)].c_str(), 1, p, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) throw std::runtime_error(PQerrorMessage(conn_));
    long long bytes = 0;
    for (int i = 0; i < PQntuples(r); ++i) {
      for (int c = 0; c < PQnfields(r); ++c) bytes += PQgetlength(r, i, c);
      if (firsts) firsts->push_back(std::atoi(PQgetvalue(r, i, 0)));
    }
    PQclear(r);
    return bytes;
  }

 private:
  PGconn* conn_;
  std::vector<std::string> names_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: bench_floor DATABASE IDS BYTES OUT\n");
    return 2;
  }
  try {
    const std::string database = argv[1];
    std::unique_ptr<Engine> db;
    if (database.rfind("pg:", 0) == 0)
      db = std::make_unique<Postgres>(database.substr(3));
    else
      db = std::make_unique<Sqlite>(database);
    std::vector<int> byNotice, byGroup;
    int groups = -1;
    for (const std::string& t : db->TablesWith("ntc_id", "")) {
      byNotice.push_back(db->Prepare(t, "ntc_id"));
      // The groups of a notice come from grp, selected by grp_id first.
      if (t == "grp") groups = db->Prepare(t, "ntc_id");
    }
    for (const std::string& t : db->TablesWith("grp_id", "ntc_id")) byGroup.push_back(db->Prepare(t, "grp_id"));
    if (groups < 0) throw std::runtime_error("the database has no table grp");

    std::ifstream ids(argv[2]);
    long long bytes = 0;
    db->BeginReads();
    for (int notice; ids >> notice;) {
      for (int s : byNotice) bytes += db->Run(s, notice, nullptr);
      std::vector<int> grp;
      // grp's first column is grp_id.
      db->Run(groups, notice, &grp);
      for (int g : grp)
        for (int s : byGroup) bytes += db->Run(s, g, nullptr);
    }
    db->EndReads();
    std::ifstream in(argv[3], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::ofstream out(argv[4], std::ios::binary);
    out << text.str();
    if (!out.flush()) throw std::runtime_error("cannot write " + std::string(argv[4]));
    std::printf("%lld bytes read\n", bytes);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_floor: %s\n", e.what());
    return 1;
  }
  return 0;
}
