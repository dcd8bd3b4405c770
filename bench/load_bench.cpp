// The library under load against plain prepared statements doing the same
// work on the same schema and the same storage, on SQLite (a file in
// /dev/shm) and on PostgreSQL (the server that QM_TEST_PG names; left out
// when it is not set).
//
//   build/bin/load_bench [PAIRS [ROUNDS]]
//
// For N = 10, 100, 476 and 1,000 history rows of one notice: the store (one
// request of at most 476 rows, the most a block holds, so 1,000 rows are
// three requests; the plain side one transaction per request likewise,
// taking seq_no as MAX + 1 inside it) and the retrieval (one request; the
// plain side reads every column of every row, as the library does; a block
// holds 476 rows, so N = 1,000 reads 476 and answers -8 on both sides, the
// plain side stopping at the 477th row as the library does).  Each pair runs
// the two sides one after the other, in alternating order, and ROUNDS
// rounds (default 5) of PAIRS pairs (default 21) make a line: the table
// shows the median of each side over every pair, the median of the rounds'
// ratios (each round's medians divided) and their spread, lowest to
// highest.  Then the store of one notice
// (its id numbered) into an empty database and into one that holds 100,000
// notices, through the library.
#include <libpq-fe.h>
#include <sqlite3.h>
#include <soci/postgresql/soci-postgresql.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Client.h"
#include "NoticeDb.h"
#include "facts/TableFacts.h"
#include "facts/tables.h"

using kovatest::NoticeDb;

namespace {

constexpr int kBlockRows = 476;  // history rows that one block holds

double Millis(const std::function<void()>& body) {
  const auto start = std::chrono::steady_clock::now();
  body();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void PutLe32(unsigned char* p, int32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i));
}

// The value of a history column in both sides' rows: every column set.
std::string TextOf(const schema::Column& c) { return std::string(static_cast<std::size_t>(c.width), 'A'); }

// The library's side: one connection, a block, one history row image.
class Library {
 public:
  explicit Library(const NoticeDb& db) {
    id_ = client_.Open(db.DataSource(), true);
    if (id_ <= 0) throw std::runtime_error("open: " + client_.Error());
    std::vector<unsigned char> block(KV_BLOCK_SIZE, ' ');
    int32_t n = 0;
    kvSetNullRow("history", 1, 1, &n, block.data());
    for (const schema::Column& c : schema::kHistory.columns) {
      if (!c.inBlock || c.name == "ntc_id" || c.name == "seq_no") continue;
      kvVariant v{};
      std::string text = TextOf(c);
      switch (c.kind) {
        case schema::Kind::Text: v.vt = KV_VT_TEXT; v.v.text = text.data(); break;
        case schema::Kind::Date: v.vt = KV_VT_TEXT; v.v.text = const_cast<char*>("20011231"); break;
        default: v.vt = KV_VT_I4; v.v.lVal = 7; break;
      }
      kvSetRowField("history", 1, std::string(c.name).c_str(), &v, block.data());
    }
    const unsigned char* row = block.data() + KV_HEADER_SIZE;
    image_.assign(row, row + kvGetRowSize("history"));
  }
  ~Library() { client_.Close(id_); }

  void StoreHistory(int32_t ntc, int rows) {
    for (int done = 0; done < rows; done += kBlockRows) {
      const int n = std::min(kBlockRows, rows - done);
      unsigned char* data = client_.Data();
      for (int i = 0; i < n; ++i) {
        std::memcpy(data + i * image_.size(), image_.data(), image_.size());
        PutLe32(data + i * image_.size(), ntc);
      }
      client_.Store(id_, "history", false, n);
      if (const int32_t rc = client_.Query(); rc != 0) throw std::runtime_error("store: " + client_.Error());
    }
  }
  int RetrieveHistory(int32_t ntc) {
    int32_t n = 0;
    kvSetNullRow("history", 1, 1, &n, client_.Block());
    PutLe32(client_.Data(), ntc);
    client_.Retrieve(id_, "history");
    const int32_t rc = client_.Query();
    if (rc != 0 && rc != -8) throw std::runtime_error("retrieve: " + client_.Error());
    return client_.RawRows();
  }
  void StoreNotice() {
    int32_t n = 0;
    client_.Blank();
    kvSetNullRow("notice", 1, 1, &n, client_.Block());
    client_.Store(id_, "notice", false, 1);
    if (client_.Query() != 0) throw std::runtime_error("notice store: " + client_.Error());
  }

 private:
  kovatest::Client client_;
  int32_t id_ = 0;
  std::vector<unsigned char> image_;
};

// The plain side: hand-written prepared statements on a connection of its
// own.  Columns in database form, as the library stores them.
struct PlainColumns {
  std::string list, marks;
  std::vector<const schema::Column*> columns;
  PlainColumns(char mark) {
    int n = 0;
    for (const schema::Column& c : schema::kHistory.columns) {
      if (!c.inBlock) continue;
      list += (list.empty() ? "" : ", ") + schema::Quote(c.DbName());
      marks += (marks.empty() ? "" : ", ") + (mark == '?' ? std::string("?") : "$" + std::to_string(++n));
      columns.push_back(&c);
    }
  }
  std::string Value(const schema::Column& c, int32_t ntc, int seq) const {
    if (c.name == "ntc_id") return std::to_string(ntc);
    if (c.name == "seq_no") return std::to_string(seq);
    if (c.kind == schema::Kind::Text) return TextOf(c);
    if (c.kind == schema::Kind::Date) return "2001-12-31";
    return "7";
  }
};

class PlainSqlite {
 public:
  explicit PlainSqlite(const std::string& file) : cols_('?') {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      throw std::runtime_error("open");
    sqlite3_busy_timeout(db_, 30000);
    Prepare("INSERT INTO \"history\" (" + cols_.list + ") VALUES (" + cols_.marks + ")", &insert_);
    Prepare("SELECT MAX(\"seq_no\") FROM \"history\" WHERE \"ntc_id\" = ?", &max_);
    Prepare("SELECT rowid, " + cols_.list + " FROM \"history\" WHERE \"ntc_id\" = ? ORDER BY \"seq_no\"", &select_);
  }
  ~PlainSqlite() {
    for (sqlite3_stmt* s : {insert_, max_, select_}) sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  void StoreHistory(int32_t ntc, int rows) {
    for (int done = 0; done < rows; done += kBlockRows) {
      const int n = std::min(kBlockRows, rows - done);
      Exec("BEGIN IMMEDIATE");
      sqlite3_bind_int(max_, 1, ntc);
      sqlite3_step(max_);
      int seq = sqlite3_column_int(max_, 0);
      sqlite3_reset(max_);
      for (int r = 0; r < n; ++r) {
        ++seq;
        int i = 1;
        for (const schema::Column* c : cols_.columns) {
          const std::string v = cols_.Value(*c, ntc, seq);
          if (c->kind == schema::Kind::Text || c->kind == schema::Kind::Date)
            sqlite3_bind_text(insert_, i++, v.c_str(), -1, SQLITE_TRANSIENT);
          else
            sqlite3_bind_int(insert_, i++, std::atoi(v.c_str()));
        }
        if (sqlite3_step(insert_) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        sqlite3_reset(insert_);
      }
      Exec("COMMIT");
    }
  }
  int RetrieveHistory(int32_t ntc) {
    int rows = 0;
    sqlite3_bind_int(select_, 1, ntc);
    while (rows <= kBlockRows && sqlite3_step(select_) == SQLITE_ROW) {
      const int n = sqlite3_column_count(select_);
      for (int c = 0; c < n; ++c) {
        if (sqlite3_column_type(select_, c) == SQLITE_TEXT)
          benchmark_sink_ += sqlite3_column_bytes(select_, c), sqlite3_column_text(select_, c);
        else
          benchmark_sink_ += sqlite3_column_int(select_, c);
      }
      ++rows;
    }
    sqlite3_reset(select_);
    return std::min(rows, kBlockRows);
  }

 private:
  void Prepare(const std::string& sql, sqlite3_stmt** st) {
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
  }
  void Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
  }
  PlainColumns cols_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt *insert_ = nullptr, *max_ = nullptr, *select_ = nullptr;
  long long benchmark_sink_ = 0;
};

class PlainPostgres {
 public:
  explicit PlainPostgres(soci::session& raw) : cols_('$') {
    conn_ = static_cast<soci::postgresql_session_backend*>(raw.get_backend())->conn_;
    Prepare("ins", "INSERT INTO \"history\" (" + cols_.list + ") VALUES (" + cols_.marks + ")");
    Prepare("max", "SELECT MAX(\"seq_no\") FROM \"history\" WHERE \"ntc_id\" = $1");
    Prepare("sel", "SELECT CAST(ctid AS text), " + cols_.list +
                       " FROM \"history\" WHERE \"ntc_id\" = $1 ORDER BY \"seq_no\" LIMIT 477");
  }
  void StoreHistory(int32_t ntc, int rows) {
    const std::string id = std::to_string(ntc);
    for (int done = 0; done < rows; done += kBlockRows) {
      const int n = std::min(kBlockRows, rows - done);
      Exec("BEGIN");
      const char* p[] = {id.c_str()};
      PGresult* r = PQexecPrepared(conn_, "max", 1, p, nullptr, nullptr, 0);
      int seq = PQgetisnull(r, 0, 0) ? 0 : std::atoi(PQgetvalue(r, 0, 0));
      PQclear(r);
      std::vector<std::string> values(cols_.columns.size());
      std::vector<const char*> params(values.size());
      for (int k = 0; k < n; ++k) {
        ++seq;
        for (std::size_t i = 0; i < values.size(); ++i) {
          values[i] = cols_.Value(*cols_.columns[i], ntc, seq);
          params[i] = values[i].c_str();
        }
        r = PQexecPrepared(conn_, "ins", static_cast<int>(params.size()), params.data(), nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_COMMAND_OK) throw std::runtime_error(PQerrorMessage(conn_));
        PQclear(r);
      }
      Exec("COMMIT");
    }
  }
  int RetrieveHistory(int32_t ntc) {
    const std::string id = std::to_string(ntc);
    const char* p[] = {id.c_str()};
    PGresult* r = PQexecPrepared(conn_, "sel", 1, p, nullptr, nullptr, 0);
    const int rows = PQntuples(r), cols = PQnfields(r);
    for (int i = 0; i < rows; ++i)
      for (int c = 0; c < cols; ++c) sink_ += PQgetlength(r, i, c) + (PQgetisnull(r, i, c) ? 0 : *PQgetvalue(r, i, c));
    PQclear(r);
    return std::min(rows, kBlockRows);
  }

 private:
  void Prepare(const char* name, const std::string& sql) {
    PGresult* r = PQprepare(conn_, name, sql.c_str(), 0, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) throw std::runtime_error(PQerrorMessage(conn_));
    PQclear(r);
  }
  void Exec(const char* sql) {
    PGresult* r = PQexec(conn_, sql);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) throw std::runtime_error(PQerrorMessage(conn_));
    PQclear(r);
  }
  PlainColumns cols_;
  PGconn* conn_ = nullptr;
  long long sink_ = 0;
};

struct Line {
  std::string engine, what;
  int n;
  double library, plain;
  std::vector<double> ratios;  // one a round

  double Ratio() const { return Median(ratios); }
  double Lowest() const { return *std::min_element(ratios.begin(), ratios.end()); }
  double Highest() const { return *std::max_element(ratios.begin(), ratios.end()); }
};

// Each side's times of one kind of request, over the rounds.
struct Sides {
  std::vector<double> library, plain, ratios;
  void EndRound(std::size_t from) {
    ratios.push_back(Median({library.begin() + static_cast<std::ptrdiff_t>(from), library.end()}) /
                     Median({plain.begin() + static_cast<std::ptrdiff_t>(from), plain.end()}));
  }
};

template <typename Plain>
void Measure(schema::Engine engine, Plain& plain, Library& library, int pairs, int rounds, std::vector<Line>& out) {
  int32_t ntc = 1000;
  for (int n : {10, 100, 476, 1000}) {
    Sides store, read;
    const int reps = n >= 476 ? std::max(5, pairs / 2) : pairs;
    for (int round = 0; round < rounds; ++round) {
      const std::size_t from = store.library.size();
      for (int rep = 0; rep < reps; ++rep) {
        const int32_t mine = ++ntc, theirs = ++ntc;
        int got = 0, want = std::min(n, kBlockRows);
        auto storeL = [&] { store.library.push_back(Millis([&] { library.StoreHistory(mine, n); })); };
        auto storeP = [&] { store.plain.push_back(Millis([&] { plain.StoreHistory(theirs, n); })); };
        auto readL = [&] { read.library.push_back(Millis([&] { got = library.RetrieveHistory(mine); })); };
        auto readP = [&] { read.plain.push_back(Millis([&] { got = plain.RetrieveHistory(mine); })); };
        if (rep % 2) storeL(), storeP(), readL(), readP();
        else storeP(), storeL(), readP(), readL();
        if (got != want) throw std::runtime_error("read " + std::to_string(got) + " rows, not " + std::to_string(want));
      }
      store.EndRound(from);
      read.EndRound(from);
    }
    out.push_back({kovatest::EngineName(engine), "store", n, Median(store.library), Median(store.plain), store.ratios});
    out.push_back({kovatest::EngineName(engine), "retrieve", n, Median(read.library), Median(read.plain), read.ratios});
  }
}

void Fill(schema::Engine engine, soci::session& raw, int notices) {
  raw << (engine == schema::Engine::SQLite
              ? "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(notices) +
                    ") INSERT INTO notice (ntc_id, adm) SELECT i, 'F' FROM n"
              : "INSERT INTO notice (ntc_id, adm) SELECT i, 'F' FROM generate_series(1, " + std::to_string(notices) +
                    ") AS i");
  if (engine == schema::Engine::PostgreSQL) raw << "ANALYZE notice";
}

double NoticeStore(schema::Engine engine, int notices, int pairs) {
  NoticeDb db(engine);
  if (notices) Fill(engine, db.Raw(), notices);
  Library library(db);
  std::vector<double> t;
  for (int i = 0; i < pairs; ++i) t.push_back(Millis([&] { library.StoreNotice(); }));
  return Median(t);
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 21;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  // SQLite files in memory, so that both sides measure the library, not the
  // disk, unless the caller names another folder in TMPDIR.
  setenv("TMPDIR", "/dev/shm", 0);
  std::vector<Line> lines;
  std::vector<std::pair<std::string, std::pair<double, double>>> notices;
  for (schema::Engine engine : {schema::Engine::SQLite, schema::Engine::PostgreSQL}) {
    if (!NoticeDb::Available(engine)) {
      std::printf("%s: left out (QM_TEST_PG is not set)\n", kovatest::EngineName(engine).c_str());
      continue;
    }
    {
      NoticeDb db(engine);
      Library library(db);
      if (engine == schema::Engine::SQLite) {
        PlainSqlite plain(db.File());
        Measure(engine, plain, library, pairs, rounds, lines);
      } else {
        PlainPostgres plain(db.Raw());
        Measure(engine, plain, library, pairs, rounds, lines);
      }
    }
    const double empty = NoticeStore(engine, 0, pairs);
    const double full = NoticeStore(engine, 100000, pairs);
    notices.push_back({kovatest::EngineName(engine), {empty, full}});
  }

  std::printf("\n%-10s %-9s %6s %12s %12s %7s %13s\n", "engine", "request", "N", "library ms", "plain ms", "ratio",
              "rounds");
  for (const Line& l : lines) {
    char spread[64];
    std::snprintf(spread, sizeof spread, "%.2f-%.2fx", l.Lowest(), l.Highest());
    std::printf("%-10s %-9s %6d %12.3f %12.3f %6.2fx %13s%s\n", l.engine.c_str(), l.what.c_str(), l.n, l.library,
                l.plain, l.Ratio(), spread, l.Ratio() <= 1.5 ? "" : "  (aim 1.5x not met)");
  }
  std::printf("\n%-10s %22s %22s %7s\n", "engine", "notice store, empty ms", "100,000 notices ms", "ratio");
  for (const auto& [engine, t] : notices)
    std::printf("%-10s %22.3f %22.3f %6.2fx%s\n", engine.c_str(), t.first, t.second, t.second / t.first,
                t.second / t.first <= 1.2 ? "" : "  (aim 1.2x not met)");
  return 0;
}
