// Whole notices through kvQuery against the same rows through plain prepared
// SQLite statements: a notice row with 50 history, 50 c_pfd and 50 pub_ssn
// rows, stored and read back.  Each store is one transaction per table on
// both sides, as a request is.
//
// Run: build/bin/kvquery_bench; the last line prints the ratio.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "ddl/Ddl.h"
#include "facts/TableFacts.h"
#include "kova.h"

namespace {

// Times storing and reading back whole notices by two routes and prints how their times compare.
// Run is the shared loop: it builds one of two classes with the same Store and Read shape,
// KovaNotices or PlainNotices, then stores a notice under a new number and reads it back in each
// iteration. KovaNotices passes every request and answer through one block buffer, while
// PlainNotices keeps prepared statements per table. Both start from a fresh temporary database
// made by NewDatabase. RatioReporter picks up the two times by benchmark name and divides them
// once the runs are over.
constexpr int kChildRows = 50;
const char* const kChildren[] = {"history", "c_pfd", "pub_ssn"};

// mkstemp replaces the six X characters in place, so path has to be a writable array. The
// descriptor is closed at once because SQLite opens the file by name. The caller owns the file and
// removes it.
std::string NewDatabase() {
  char path[] = "/tmp/kvbenchXXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) throw std::runtime_error("mkstemp");
  close(fd);
  sqlite3* db = nullptr;
  sqlite3_open(path, &db);
  for (const std::string& sql : schema::SchemaStatements(schema::Engine::SQLite))
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sql);
  sqlite3_close(db);
  return path;
}

// Writes the lowest byte first: 300 (0x12C) becomes 2C 01 00 00. The cast to unsigned makes the
// shift work on the plain bit pattern for negative values too.
void PutLe32(unsigned char* p, int32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i));
}

// The row images a caller would hold: every column set, numbered keys NULL.
struct Images {
  std::vector<unsigned char> notice;
  std::vector<std::vector<unsigned char>> child;  // one row per table
};

// One scratch block serves all four tables in turn, so fill must copy its finished row out before
// the next call overwrites it.
Images MakeImages() {
  std::vector<unsigned char> block(KV_BLOCK_SIZE, ' ');
  Images im;
  auto fill = [&](const char* table) {
    int32_t n = 0;
    kvSetNullRow(table, 1, 1, &n, block.data());
    kvVariant v{};
    v.vt = KV_VT_I4;
    // The 1 is only a placeholder: Request writes the real number over the first four bytes of
    // each row.
    v.v.lVal = 1;
    kvSetRowField(table, 1, "ntc_id", &v, block.data());
    const schema::TableFacts& t = *schema::FindTable(table);
    for (const schema::Column& c : t.columns) {
      if (!c.inBlock || c.name == "ntc_id" || c.name == t.numberedKey) continue;
      kvVariant x{};
      // The variant holds a bare pointer into text, so this string must live until kvSetRowField
      // below has returned.
      std::string text(static_cast<std::size_t>(c.width), 'A');
      switch (c.kind) {
        case schema::Kind::Text: x.vt = KV_VT_TEXT; x.v.text = text.data(); break;
        case schema::Kind::Date: x.vt = KV_VT_TEXT; x.v.text = const_cast<char*>("20011231"); break;
        default: x.vt = KV_VT_I4; x.v.lVal = 7; break;
      }
      kvSetRowField(table, 1, std::string(c.name).c_str(), &x, block.data());
    }
    const unsigned char* row = block.data() + KV_HEADER_SIZE;
    return std::vector<unsigned char>(row, row + kvGetRowSize(table));
  };
  im.notice = fill("notice");
  for (const char* t : kChildren) im.child.push_back(fill(t));
  return im;
}

class KovaNotices {
 public:
  // Opening is a request like any other: the parameters go into the block, kvQuery runs it, and
  // the connection id is read from the same block before another request reuses it.
  KovaNotices() : path_(NewDatabase()), block_(KV_BLOCK_SIZE, ' '), images_(MakeImages()) {
    kvSetOpenParam(0, path_.c_str(), 0, block_.data());
    if (kvQuery(block_.data()) != 0) throw std::runtime_error("open");
    id_ = kvGetConnectId(block_.data());
  }
  ~KovaNotices() {
    kvSetCloseParam(id_, block_.data());
    kvQuery(block_.data());
    std::remove(path_.c_str());
  }
  void Store(int32_t ntc) {
    Request("notice", images_.notice, 1, ntc);
    // The index pairs a table name with its image, which holds because MakeImages fills child in
    // the order of kChildren.
    for (std::size_t i = 0; i < 3; ++i) Request(kChildren[i], images_.child[i], kChildRows, ntc);
  }
  // Sends one retrieval per table and adds up the row counts, so a complete notice gives 1 + 50 +
  // 50 + 50 = 151.
  int Read(int32_t ntc) {
    int rows = 0;
    for (const char* table : {"notice", "history", "c_pfd", "pub_ssn"}) {
      int32_t n = 0;
      kvSetNullRow(table, 1, 1, &n, block_.data());
      // The key goes in after the row is nulled, leaving ntc_id as the one value set in it.
      PutLe32(block_.data() + KV_HEADER_SIZE, ntc);
      kvSetRetrieveParam(table, " ", " ", " ", id_, block_.data());
      if (kvQuery(block_.data()) != 0) throw std::runtime_error("retrieve");
      // The count is read as four characters of decimal text at byte 53 of the block; stoi throws
      // if no number is there.
      rows += std::stoi(std::string(reinterpret_cast<char*>(block_.data()) + 53, 4));
    }
    return rows;
  }

 private:
  // Lays copies of the image end to end after the header and stamps ntc on each. The rows together
  // must fit in the block behind the header.
  void Request(const char* table, const std::vector<unsigned char>& image, int rows, int32_t ntc) {
    unsigned char* data = block_.data() + KV_HEADER_SIZE;
    for (int i = 0; i < rows; ++i) {
      std::memcpy(data + i * image.size(), image.data(), image.size());
      PutLe32(data + i * image.size(), ntc);
    }
    kvSetStoreParam(table, 0, id_, block_.data());
    kvSetRowCount(rows, block_.data());
    if (kvQuery(block_.data()) != 0) throw std::runtime_error(std::string("store ") + table);
  }

  std::string path_;
  std::vector<unsigned char> block_;
  Images images_;
  int32_t id_ = 0;
};

// The same rows with hand-written prepared statements: the numbers taken by
// the program, one transaction per table.
class PlainNotices {
 public:
  PlainNotices() : path_(NewDatabase()) {
    // Without the create flag a missing file is an error instead of a new, empty database.
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      throw std::runtime_error("open");
    for (const char* table : {"notice", "history", "c_pfd", "pub_ssn"}) {
      const schema::TableFacts& t = *schema::FindTable(table);
      // Both lists grow by one entry per inBlock column, so parameter numbers follow column order;
      // Store relies on this when it binds.
      std::string cols, marks;
      for (const schema::Column& c : t.columns) {
        if (!c.inBlock) continue;
        cols += (cols.empty() ? "" : ",") + schema::Quote(c.DbName());
        marks += marks.empty() ? "?" : ",?";
      }
      Tables& s = tables_.emplace_back();
      s.facts = &t;
      Prepare("INSERT INTO " + schema::Quote(t.name) + " (" + cols + ") VALUES (" + marks + ")", &s.insert);
      std::string order = t.name == "notice" ? "" : " ORDER BY \"seq_no\"";
      Prepare("SELECT " + cols + " FROM " + schema::Quote(t.name) + " WHERE \"ntc_id\" = ?" + order, &s.select);
    }
  }
  // Statements are finalized first because sqlite3_close refuses to close a connection that still
  // has any.
  ~PlainNotices() {
    for (Tables& s : tables_) {
      sqlite3_finalize(s.insert);
      sqlite3_finalize(s.select);
    }
    sqlite3_close(db_);
    std::remove(path_.c_str());
  }
  void Store(int32_t ntc) {
    for (Tables& s : tables_) {
      sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
      const int rows = s.facts->name == "notice" ? 1 : kChildRows;
      for (int r = 0; r < rows; ++r) {
        // SQLite numbers parameters from 1. The index moves on only for inBlock columns, matching
        // the list built in the constructor.
        int i = 1;
        for (const schema::Column& c : s.facts->columns) {
          if (!c.inBlock) continue;
          if (c.name == "ntc_id") {
            sqlite3_bind_int(s.insert, i, ntc);
          } else if (c.name == "seq_no") {
            sqlite3_bind_int(s.insert, i, r + 1);
          } else if (c.kind == schema::Kind::Text) {
            // SQLITE_TRANSIENT makes SQLite take its own copy, needed because the temporary string
            // is gone once this statement ends.
            sqlite3_bind_text(s.insert, i, std::string(static_cast<std::size_t>(c.width), 'A').c_str(), -1,
                              SQLITE_TRANSIENT);
          } else {
            sqlite3_bind_int(s.insert, i, 7);
          }
          ++i;
        }
        if (sqlite3_step(s.insert) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        // A stepped statement must be reset before the next row's values can be bound to it.
        sqlite3_reset(s.insert);
      }
      sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    }
  }
  int Read(int32_t ntc) {
    int rows = 0;
    for (Tables& s : tables_) {
      sqlite3_bind_int(s.select, 1, ntc);
      while (sqlite3_step(s.select) == SQLITE_ROW) {
        const int n = sqlite3_column_count(s.select);
        // Fetches every column as text, and DoNotOptimize keeps the compiler from dropping the
        // unused result.
        for (int c = 0; c < n; ++c) benchmark::DoNotOptimize(sqlite3_column_text(s.select, c));
        ++rows;
      }
      // Ends the read on this statement and makes it ready for the next notice number.
      sqlite3_reset(s.select);
    }
    return rows;
  }

 private:
  struct Tables {
    const schema::TableFacts* facts = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* select = nullptr;
  };
  void Prepare(const std::string& sql, sqlite3_stmt** stmt) {
    if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db_));
  }
  std::string path_;
  sqlite3* db_ = nullptr;
  std::vector<Tables> tables_;
};

// Setup and teardown of the database fall outside the timed loop. The library may call this
// several times to settle the iteration count; each call has its own database, so numbering can
// restart at 1.
template <typename Notices>
void Run(benchmark::State& state) {
  Notices notices;
  int32_t ntc = 1;
  for (auto _ : state) {
    notices.Store(ntc);
    if (notices.Read(ntc) != 1 + 3 * kChildRows) state.SkipWithError("wrong row count");
    // A new number each time keeps Read from finding rows of earlier iterations, while the
    // database grows as the run goes on.
    ++ntc;
  }
  // One item is one whole notice, stored and read.
  state.SetItemsProcessed(state.iterations());
}

void BM_WholeNoticeThroughKvQuery(benchmark::State& state) { Run<KovaNotices>(state); }
void BM_WholeNoticeThroughPlainStatements(benchmark::State& state) { Run<PlainNotices>(state); }

// RatioReporter finds the two results by "KvQuery" and "Plain" in these names, so a rename must
// keep those words. Both use the same time unit, which lets the times be divided directly.
BENCHMARK(BM_WholeNoticeThroughKvQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeNoticeThroughPlainStatements)->Unit(benchmark::kMillisecond);

// Keeps the mean time of each benchmark so that the ratio can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // With repetitions, the ratio is that of the medians; the other
      // aggregates (mean, stddev, cv) are no times to divide.
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      const double t = r.GetAdjustedRealTime();
      // A later matching run replaces an earlier one, so a median reported after its repetitions
      // is the value that stays.
      if (r.benchmark_name().find("KvQuery") != std::string::npos) kova_ = t;
      if (r.benchmark_name().find("Plain") != std::string::npos) plain_ = t;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    // Zero means no time was seen, so a run filtered to one benchmark prints no ratio. Times of 3
    // ms and 2 ms would print 1.50x.
    if (kova_ > 0 && plain_ > 0) std::printf("kvQuery / plain statements: %.2fx\n", kova_ / plain_);
  }

 private:
  double kova_ = 0, plain_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
