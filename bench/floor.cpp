// The floor of a whole-run benchmark (bench/all.sh): what reading the rows
// that a program's records come from, and writing the program's output,
// cost with nothing in between.  Two floors are built from this file, one
// a program, because the two programs read different rows:
//
//   bench_floor        DATABASE IDS BYTES OUT   the offload (QXRPCOFL)
//   bench_verify_floor DATABASE IDS BYTES OUT   the verification (QXRPCVER)
//
// DATABASE is a SQLite file, or "pg:" and a libpq connection string; IDS a
// file of space-station notice ids, one a line; BYTES the file holding the
// bytes the program wrote, which go to OUT with one read and one write.  On
// both engines every read of the run shares one read transaction.
//
// The statements, each "SELECT * FROM t WHERE k = ?" prepared once at its
// first use, are the tables and keys of the programs' own statements (as
// the tests' statement log records them), with every row asked for once:
//
//   per notice    notice, pub_ssn, geo or non_geo (by ntc_type), strap,
//                 ngma, orbit, s_beam                         by ntc_id
//                 history, c_pfd (the offload only)           by ntc_id
//                 phase, when the notice has orbits           by ntc_id
//                 grp, when the notice has beams              by ntc_id
//                 ant_type, once for each pattern of the notice's beams
//                 and associated earth stations               by pattern_id
//   per group of  srv_cls, srv_area, gpub, fdg_ref, provn, emiss, s_as_stn,
//   one of the    e_as_stn, assgn                             by grp_id
//   notice's      mod_char, when the group has emissions (the offload only)
//   beams         e_srvcls, when it has associated earth stations
//
// Where a program reads a key list and then each row of it (history, strap,
// ngma; grp by beam, then each group by grp_id), or one row set per parent
// row (phase per orbit, mod_char per emission, e_srvcls per associated
// earth station), the floor reads the same rows in one statement on a key
// that an index of the schema starts with (grp_ntc_id, phase_keys,
// mod_char_keys, e_srvcls_keys): never a table scan, and never a row the
// program leaves alone, except groups whose beam the notice does not have,
// whose own row is read and whose children are not.  Neither floor reads
// the verification's record file nor makes its one update of the
// transaction row; each floor is that much lower than its program.
//
// Values are taken in the type each is stored in.  libpq is loaded at the
// first PostgreSQL connection only, so that a SQLite floor starts with
// SQLite alone.
#include <dlfcn.h>
#include <fcntl.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The reads of the two programs, and the columns the walk takes from their
// rows (at most three a read).
enum Read : std::size_t {
  kNotice, kPubSsn, kHistory, kGeo, kNonGeo, kStrap, kNgma, kCpfd, kOrbit, kPhase, kBeam, kPattern, kGroups,
  kSrvCls, kSrvArea, kGpub, kFdgRef, kProvn, kEmiss, kModChar, kSAsStn, kEAsStn, kESrvCls, kAssgn, kReadCount
};

struct Selection {
  const char* table;
  const char* key;
  std::array<const char*, 3> taken;
  bool offloadOnly = false;
};

constexpr std::array<Selection, kReadCount> kSelections = {{
    {"notice", "ntc_id", {"ntc_type"}},
    {"pub_ssn", "ntc_id", {}},
    {"history", "ntc_id", {}, true},
    {"geo", "ntc_id", {}},
    {"non_geo", "ntc_id", {}},
    {"strap", "ntc_id", {}},
    {"ngma", "ntc_id", {}},
    {"c_pfd", "ntc_id", {}, true},
    {"orbit", "ntc_id", {}},
    {"phase", "ntc_id", {}},
    {"s_beam", "ntc_id", {"emi_rcp", "beam_name", "pattern_id"}},
    {"ant_type", "pattern_id", {}},
    {"grp", "ntc_id", {"grp_id", "emi_rcp", "beam_name"}},
    {"srv_cls", "grp_id", {}},
    {"srv_area", "grp_id", {}},
    {"gpub", "grp_id", {}},
    {"fdg_ref", "grp_id", {}},
    {"provn", "grp_id", {}},
    {"emiss", "grp_id", {}},
    {"mod_char", "grp_id", {}, true},
    {"s_as_stn", "grp_id", {}},
    {"e_as_stn", "grp_id", {"pattern_id"}},
    {"e_srvcls", "grp_id", {}},
    {"assgn", "grp_id", {}},
}};

// The group reads made for every group, in the programs' order.
constexpr Read kGroupReads[] = {kSrvCls, kSrvArea, kGpub, kFdgRef, kProvn, kEmiss, kSAsStn, kEAsStn, kAssgn};

#ifdef FLOOR_OF_VERIFICATION
constexpr bool kOffload = false;
#else
constexpr bool kOffload = true;
#endif

bool Makes(Read r) { return kOffload || !kSelections[r].offloadOnly; }

std::string SelectionText(const Selection& s, const char* mark) {
  return std::string("SELECT * FROM \"") + s.table + "\" WHERE \"" + s.key + "\" = " + mark;
}

// The taken columns of one row.
class Row {
 public:
  virtual ~Row() = default;
  virtual bool IsNull(std::size_t taken) const = 0;
  virtual std::int64_t Int(std::size_t taken) const = 0;
  virtual std::string_view Text(std::size_t taken) const = 0;
};
using EachRow = std::function<void(const Row&)>;

// One engine: the run's read transaction, and the reads, every value of
// every row read.
class Engine {
 public:
  virtual ~Engine() = default;
  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Run(Read r, std::int64_t key, const EachRow& each) = 0;

  long long statements = 0, rows = 0, bytes = 0;
};

class Sqlite final : public Engine {
 public:
  explicit Sqlite(const std::string& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot open " + file + ": " + sqlite3_errmsg(db_));
  }
  ~Sqlite() override {
    for (Statement& s : statements_) sqlite3_finalize(s.handle);
    sqlite3_close(db_);
  }
  void Begin() override { Exec("BEGIN"); }
  void Commit() override { Exec("COMMIT"); }

  void Run(Read r, std::int64_t key, const EachRow& each) override {
    Statement& s = Prepared(r);
    sqlite3_bind_int64(s.handle, 1, key);
    ++statements;
    int rc;
    while ((rc = sqlite3_step(s.handle)) == SQLITE_ROW) {
      ++rows;
      const int n = sqlite3_column_count(s.handle);
      for (int c = 0; c < n; ++c) {
        switch (sqlite3_column_type(s.handle, c)) {
          case SQLITE_INTEGER: sink_ += sqlite3_column_int64(s.handle, c); break;
          case SQLITE_FLOAT: sink_ += static_cast<long long>(sqlite3_column_double(s.handle, c)); break;
          case SQLITE_NULL: break;
          default:
            sqlite3_column_text(s.handle, c);
            bytes += sqlite3_column_bytes(s.handle, c);
        }
      }
      each(StepRow{s});
    }
    sqlite3_reset(s.handle);
    if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
  }

 private:
  struct Statement {
    sqlite3_stmt* handle = nullptr;
    std::array<int, 3> taken{-1, -1, -1};
  };
  struct StepRow final : Row {
    explicit StepRow(const Statement& s) : s(s) {}
    bool IsNull(std::size_t t) const override { return sqlite3_column_type(s.handle, s.taken[t]) == SQLITE_NULL; }
    std::int64_t Int(std::size_t t) const override { return sqlite3_column_int64(s.handle, s.taken[t]); }
    std::string_view Text(std::size_t t) const override {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.handle, s.taken[t]));
      return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(s.handle, s.taken[t])))
                  : std::string_view();
    }
    const Statement& s;
  };

  Statement& Prepared(Read r) {
    Statement& s = statements_[r];
    if (s.handle) return s;
    const Selection& sel = kSelections[r];
    if (sqlite3_prepare_v2(db_, SelectionText(sel, "?1").c_str(), -1, &s.handle, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db_));
    for (std::size_t t = 0; t < sel.taken.size() && sel.taken[t]; ++t)
      for (int c = 0; c < sqlite3_column_count(s.handle); ++c)
        if (std::strcmp(sqlite3_column_name(s.handle, c), sel.taken[t]) == 0) s.taken[t] = c;
    return s;
  }
  void Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
  }

  sqlite3* db_ = nullptr;
  std::array<Statement, kReadCount> statements_{};
  long long sink_ = 0;
};

// The few libpq functions the floor calls, bound at run time.
struct Libpq {
  Libpq() {
    library = dlopen(QM_LIBPQ, RTLD_NOW | RTLD_LOCAL);
    if (!library) throw std::runtime_error(std::string("cannot load libpq: ") + dlerror());
    Bind(connectdb, "PQconnectdb");
    Bind(status, "PQstatus");
    Bind(errorMessage, "PQerrorMessage");
    Bind(finish, "PQfinish");
    Bind(exec, "PQexec");
    Bind(prepare, "PQprepare");
    Bind(execPrepared, "PQexecPrepared");
    Bind(resultStatus, "PQresultStatus");
    Bind(clear, "PQclear");
    Bind(ntuples, "PQntuples");
    Bind(nfields, "PQnfields");
    Bind(fnumber, "PQfnumber");
    Bind(getvalue, "PQgetvalue");
    Bind(getlength, "PQgetlength");
    Bind(getisnull, "PQgetisnull");
  }
  template <typename F>
  void Bind(F*& f, const char* name) {
    f = reinterpret_cast<F*>(dlsym(library, name));
    if (!f) throw std::runtime_error(std::string("libpq has no ") + name);
  }
  void* library;
  decltype(PQconnectdb)* connectdb;
  decltype(PQstatus)* status;
  decltype(PQerrorMessage)* errorMessage;
  decltype(PQfinish)* finish;
  decltype(PQexec)* exec;
  decltype(PQprepare)* prepare;
  decltype(PQexecPrepared)* execPrepared;
  decltype(PQresultStatus)* resultStatus;
  decltype(PQclear)* clear;
  decltype(PQntuples)* ntuples;
  decltype(PQnfields)* nfields;
  decltype(PQfnumber)* fnumber;
  decltype(PQgetvalue)* getvalue;
  decltype(PQgetlength)* getlength;
  decltype(PQgetisnull)* getisnull;
};

class Postgres final : public Engine {
 public:
  explicit Postgres(const std::string& conninfo) : conn_(pq_.connectdb(conninfo.c_str())) {
    if (pq_.status(conn_) != CONNECTION_OK) throw std::runtime_error(pq_.errorMessage(conn_));
  }
  ~Postgres() override { pq_.finish(conn_); }
  void Begin() override { Exec("BEGIN READ ONLY"); }
  void Commit() override { Exec("COMMIT"); }

  void Run(Read r, std::int64_t key, const EachRow& each) override {
    Statement& s = Prepared(r);
    const std::string k = std::to_string(key);
    const char* p[] = {k.c_str()};
    PGresult* result = pq_.execPrepared(conn_, s.name.c_str(), 1, p, nullptr, nullptr, 0);
    const std::unique_ptr<PGresult, decltype(pq_.clear)> owned(result, pq_.clear);
    if (pq_.resultStatus(result) != PGRES_TUPLES_OK) throw std::runtime_error(pq_.errorMessage(conn_));
    ++statements;
    if (s.taken[0] == -2) {
      const Selection& sel = kSelections[r];
      for (std::size_t t = 0; t < sel.taken.size(); ++t) s.taken[t] = sel.taken[t] ? pq_.fnumber(result, sel.taken[t]) : -1;
    }
    const int n = pq_.ntuples(result), columns = pq_.nfields(result);
    for (int i = 0; i < n; ++i) {
      ++rows;
      for (int c = 0; c < columns; ++c) bytes += pq_.getlength(result, i, c);
      each(ResultRow{pq_, s, result, i});
    }
  }

 private:
  struct Statement {
    std::string name;
    std::array<int, 3> taken{-2, -2, -2};
  };
  struct ResultRow final : Row {
    ResultRow(const Libpq& pq, const Statement& s, PGresult* r, int i) : pq(pq), s(s), r(r), i(i) {}
    bool IsNull(std::size_t t) const override { return pq.getisnull(r, i, s.taken[t]) != 0; }
    std::int64_t Int(std::size_t t) const override { return std::strtoll(pq.getvalue(r, i, s.taken[t]), nullptr, 10); }
    std::string_view Text(std::size_t t) const override {
      return {pq.getvalue(r, i, s.taken[t]), static_cast<std::size_t>(pq.getlength(r, i, s.taken[t]))};
    }
    const Libpq& pq;
    const Statement& s;
    PGresult* r;
    int i;
  };

  Statement& Prepared(Read r) {
    Statement& s = statements_[r];
    if (!s.name.empty()) return s;
    const std::string name = "floor" + std::to_string(r);
    PGresult* result = pq_.prepare(conn_, name.c_str(), SelectionText(kSelections[r], "$1").c_str(), 0, nullptr);
    const bool done = pq_.resultStatus(result) == PGRES_COMMAND_OK;
    pq_.clear(result);
    if (!done) throw std::runtime_error(pq_.errorMessage(conn_));
    s.name = name;
    return s;
  }
  void Exec(const char* sql) {
    PGresult* result = pq_.exec(conn_, sql);
    const bool done = pq_.resultStatus(result) == PGRES_COMMAND_OK;
    pq_.clear(result);
    if (!done) throw std::runtime_error(pq_.errorMessage(conn_));
  }

  Libpq pq_;
  PGconn* conn_;
  std::array<Statement, kReadCount> statements_{};
};

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The rows of one notice, as its program's records need them.
void ReadNotice(Engine& db, std::int64_t notice) {
  std::optional<std::string> type;
  db.Run(kNotice, notice, [&](const Row& row) { type = row.Text(0); });
  if (!type) throw std::runtime_error("the database holds no notice " + std::to_string(notice));
  if (type != "G" && type != "N")
    throw std::runtime_error("notice " + std::to_string(notice) + " is no space-station notice");
  const auto none = [](const Row&) {};
  const auto count = [](long long& n) { return [&n](const Row&) { ++n; }; };
  for (Read r : {kPubSsn, kHistory, type == "G" ? kGeo : kNonGeo, kStrap, kNgma, kCpfd})
    if (Makes(r)) db.Run(r, notice, none);
  long long orbits = 0;
  db.Run(kOrbit, notice, count(orbits));
  if (orbits) db.Run(kPhase, notice, none);

  // Beams by their parent key, and the patterns they and the associated
  // earth stations name (the last four digits of a beam's 16-bit number).
  std::vector<std::pair<std::string, std::string>> beams;
  std::set<std::int64_t> patterns;
  db.Run(kBeam, notice, [&](const Row& row) {
    beams.emplace_back(row.Text(0), row.Text(1));
    if (!row.IsNull(2)) patterns.insert(static_cast<std::uint16_t>(row.Int(2)) % 10000);
  });
  if (!beams.empty()) {
    std::vector<std::int64_t> groups;
    db.Run(kGroups, notice, [&](const Row& row) {
      for (const auto& [emiRcp, beamName] : beams)
        if (SameText(row.Text(1), emiRcp) && SameText(row.Text(2), beamName)) {
          groups.push_back(row.Int(0));
          break;
        }
    });
    for (std::int64_t group : groups) {
      long long emissions = 0, stations = 0;
      for (Read r : kGroupReads) {
        if (r == kEmiss)
          db.Run(r, group, count(emissions));
        else if (r == kEAsStn)
          db.Run(r, group, [&](const Row& row) {
            ++stations;
            if (!row.IsNull(0)) patterns.insert(row.Int(0));
          });
        else
          db.Run(r, group, none);
      }
      if (emissions && Makes(kModChar)) db.Run(kModChar, group, none);
      if (stations) db.Run(kESrvCls, group, none);
    }
  }
  for (std::int64_t pattern : patterns) db.Run(kPattern, pattern, none);
}

// OUT gets the bytes of BYTES: one read, one write, under a temporary name
// until they are whole.
void CopyBytes(const std::string& from, const std::string& to) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (in < 0 || fstat(in, &st) != 0) throw std::runtime_error("cannot read " + from);
  std::vector<char> bytes(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = read(in, bytes.data() + got, bytes.size() - got);
    if (n <= 0) throw std::runtime_error("cannot read " + from);
    got += static_cast<std::size_t>(n);
  }
  close(in);
  const std::string temporary = to + ".part";
  const int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) throw std::runtime_error("cannot write " + temporary);
  std::size_t put = 0;
  while (put < bytes.size()) {
    const ssize_t n = write(out, bytes.data() + put, bytes.size() - put);
    if (n <= 0) break;
    put += static_cast<std::size_t>(n);
  }
  if (close(out) != 0 || put != bytes.size() || rename(temporary.c_str(), to.c_str()) != 0) {
    unlink(temporary.c_str());
    throw std::runtime_error("cannot write " + to);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* name = kOffload ? "bench_floor" : "bench_verify_floor";
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s DATABASE IDS BYTES OUT\n", name);
    return 2;
  }
  try {
    const std::string database = argv[1];
    std::unique_ptr<Engine> db;
    if (database.rfind("pg:", 0) == 0)
      db = std::make_unique<Postgres>(database.substr(3));
    else
      db = std::make_unique<Sqlite>(database);
    std::ifstream ids(argv[2]);
    if (!ids) throw std::runtime_error(std::string("cannot read ") + argv[2]);
    db->Begin();
    for (std::int64_t notice; ids >> notice;) ReadNotice(*db, notice);
    if (!ids.eof()) throw std::runtime_error(std::string("a line of ") + argv[2] + " is no notice id");
    db->Commit();
    CopyBytes(argv[3], argv[4]);
    std::printf("%lld rows read by %lld statements, %lld bytes of text\n", db->rows, db->statements, db->bytes);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    return 1;
  }
  return 0;
}
