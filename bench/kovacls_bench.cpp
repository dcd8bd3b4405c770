// The data-access component against plain prepared SQLite statements: the
// same 100,000 history rows (1,000 notices of 100 rows) are inserted in one
// transaction and read back in key order, once through the component as the
// table classes drive it (AddNew, read the number, put every column, Update;
// Open, get every column, Move), once through sqlite3_prepare/bind/step.
// Each run starts on a new, empty notice database.  The program ends by
// printing the ratio of the two times.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ddl/Ddl.h"
#include "facts/tables.h"
#include "kovacls/Database.h"
#include "kovacls/Engine.h"
#include "kovacls/TableObject.h"
#include "kovacls/Transaction.h"
#include "values/oledate.h"

namespace {

using values::Variant;

constexpr int kRows = 100000;
constexpr int kPerNotice = 100;

// The rows as the plain statements bind them.
struct Row {
  int ntc, seq;
  std::string oper;
  double day;
  std::string iso;
  std::string st, text;
};

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = [] {
    std::vector<Row> r;
    for (int i = 0; i < kRows; ++i) {
      const double day = 36000 + i % 1000;
      const auto p = values::OleDateParts(day);
      char iso[16];
      std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", p->year, p->month, p->day);
      r.push_back({i / kPerNotice + 1, i % kPerNotice + 1, "BENCH", day, iso, "01", "history row " + std::to_string(i)});
    }
    return r;
  }();
  return rows;
}

// The same rows as the component takes them, made before the clock runs as
// the plain side's are: per row the add-new argument, then one value per
// column in the table's column order (as a table class puts them), all in
// one array read front to back.
constexpr std::size_t kPerRow = 7;
const std::vector<Variant>& Values() {
  static const std::vector<Variant> values = [] {
    std::vector<Variant> v;
    v.reserve(Rows().size() * kPerRow);
    for (const Row& r : Rows()) {
      v.push_back(Variant::I4(r.ntc));
      v.push_back(Variant::I4(r.ntc));
      v.push_back(Variant::I2(static_cast<std::int16_t>(r.seq)));
      v.push_back(Variant::Text(r.oper));
      v.push_back(Variant::Date(r.day));
      v.push_back(Variant::Text(r.st));
      v.push_back(Variant::Text(r.text));
    }
    return v;
  }();
  return values;
}

// A new, empty notice database file.  It lies in memory (/dev/shm) where
// there is one: the time of the disk's flush at commit is the same for both
// sides and would only blur the comparison.
std::string NewDatabase() {
  static int n = 0;
  std::error_code ec;
  const std::filesystem::path dir =
      std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  const std::string path =
      (dir / ("kovacls_bench_" + std::to_string(getpid()) + "_" +
                                                 std::to_string(n++) + ".db"))
          .string();
  std::filesystem::remove(path);
  auto sql = kovacls::detail::ConnectSqlite(path, false, true);
  schema::CreateSchema(*sql, schema::Engine::SQLite);
  return path;
}

void Component(benchmark::State& state) {
  auto transaction = kovacls::Transaction::Instance();
  Values();
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = NewDatabase();
    auto db = std::make_shared<kovacls::Database>();
    db->SetDatabasePath(path);
    db->SelectPath();
    state.ResumeTiming();

    db->OpenDatabase();
    transaction->SetDatabase(db);
    const auto& columns = schema::kHistory.columns;
    {
      // As a store does: add the row, read its number back, put every column.
      kovacls::TableObject t(schema::kHistory);
      const std::vector<Variant>& values = Values();
      std::vector<Variant> parent(1);
      for (std::size_t at = 0; at < values.size(); at += kPerRow) {
        parent[0] = values[at];
        t.AddNew(parent);
        benchmark::DoNotOptimize(t.GetCurrentRow()->Get(schema::kHistory.numberedKey));
        for (std::size_t c = 0; c < columns.size(); ++c) t.GetCurrentRow()->Put(columns[c].name, values[at + 1 + c]);
        t.Update();
      }
    }
    long long check = 0;
    {
      // As a retrieval does: every column of every row.
      kovacls::TableObject t(schema::kHistory);
      t.Open({Variant::Null(), Variant::Null()});
      for (; !t.IsEOF(); t.Move("NEXT")) {
        for (const schema::Column& c : columns) {
          const Variant v = t.GetCurrentRow()->Get(c.name);
          if (v.Type() == values::VarType::I4) check += v.AsI4();
          benchmark::DoNotOptimize(v);
        }
      }
    }
    db->Close();
    benchmark::DoNotOptimize(check);

    state.PauseTiming();
    std::filesystem::remove(path);
    state.ResumeTiming();
  }
}

void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

void PlainSqlite(benchmark::State& state) {
  Rows();
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = NewDatabase();
    state.ResumeTiming();

    sqlite3* db = nullptr;
    Check(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    Check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* ins = nullptr;
    Check(sqlite3_prepare_v2(db,
                             "INSERT INTO history (ntc_id, seq_no, oper_id, d_hist, st_cur, hist_text) "
                             "VALUES (?, ?, ?, ?, ?, ?)",
                             -1, &ins, nullptr),
          db);
    for (const Row& r : Rows()) {
      sqlite3_bind_int(ins, 1, r.ntc);
      sqlite3_bind_int(ins, 2, r.seq);
      sqlite3_bind_text(ins, 3, r.oper.c_str(), static_cast<int>(r.oper.size()), SQLITE_STATIC);
      sqlite3_bind_text(ins, 4, r.iso.c_str(), static_cast<int>(r.iso.size()), SQLITE_STATIC);
      sqlite3_bind_text(ins, 5, r.st.c_str(), static_cast<int>(r.st.size()), SQLITE_STATIC);
      sqlite3_bind_text(ins, 6, r.text.c_str(), static_cast<int>(r.text.size()), SQLITE_STATIC);
      Check(sqlite3_step(ins), db);
      sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);

    sqlite3_stmt* sel = nullptr;
    Check(sqlite3_prepare_v2(db,
                             "SELECT ntc_id, seq_no, oper_id, d_hist, st_cur, hist_text FROM history "
                             "ORDER BY ntc_id, seq_no",
                             -1, &sel, nullptr),
          db);
    long long check = 0;
    while (sqlite3_step(sel) == SQLITE_ROW) {
      check += sqlite3_column_int(sel, 0) + sqlite3_column_int(sel, 1);
      for (int c = 2; c < 6; ++c) {
        std::string s(reinterpret_cast<const char*>(sqlite3_column_text(sel, c)),
                      static_cast<std::size_t>(sqlite3_column_bytes(sel, c)));
        benchmark::DoNotOptimize(s);
      }
    }
    sqlite3_finalize(sel);
    sqlite3_close(db);
    benchmark::DoNotOptimize(check);

    state.PauseTiming();
    std::filesystem::remove(path);
    state.ResumeTiming();
  }
}

// The fastest of several runs is the one least disturbed by the rest of the
// machine; the ratio is taken between the fastest runs.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(Component)
    ->Name("Component/history_100k_insert_and_read")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ComputeStatistics("min", Fastest)
    ->ReportAggregatesOnly(true);
BENCHMARK(PlainSqlite)
    ->Name("PlainSqlite/history_100k_insert_and_read")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ComputeStatistics("min", Fastest)
    ->ReportAggregatesOnly(true);

// Keeps each benchmark's fastest time for the ratio printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.aggregate_name == "min") times_[r.run_name.function_name] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  double Time(const std::string& prefix) const {
    for (const auto& [name, t] : times_)
      if (name.rfind(prefix, 0) == 0) return t;
    return 0;
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  // The two benchmarks take turns, so that both meet the same load of the
  // machine; the caller may still say otherwise.
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave.data());
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double component = reporter.Time("Component/"), plain = reporter.Time("PlainSqlite/");
  if (component > 0 && plain > 0)
    std::printf("component / plain prepared SQLite statements (fastest runs): %.2fx (aim: at most 1.50x)\n", component / plain);
  benchmark::Shutdown();
  return 0;
}
