// The PostgreSQL engine: a notice database is one database on a server.
// Built as a module of its own (libkovapg.so) that the component loads at the
// first PostgreSQL connection (Engine.h); its one entry hands out the engine
// and the connections.
//
// Selections stream: a statement is prepared on the server once and each
// execution reads its rows as they are asked for (libpq's single-row mode),
// so that the first row is used before the last has arrived and a large
// result never sits whole in memory.  A connection runs one command at a
// time; before anything else goes to the server, a selection still being
// read receives the rest of its rows into memory (Prepared::Detach).
#include <soci/postgresql/soci-postgresql.h>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "kovacls/Engine.h"

namespace kovacls::detail {

namespace {

// SOCI's ":name" parameters as libpq's "$1", "$2", ..., in order.
std::string Numbered(const std::string& text) {
  std::string out;
  int n = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool start = c == ':' && i + 1 < text.size() && (std::isalpha(static_cast<unsigned char>(text[i + 1])) ||
                                                          text[i + 1] == '_') &&
                       (i == 0 || text[i - 1] != ':');
    if (!start) {
      out += c;
      continue;
    }
    out += "$" + std::to_string(++n);
    while (i + 1 < text.size() && (std::isalnum(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '_')) ++i;
  }
  return out;
}

// Numbers cross to and from the server as texts in the C locale's form,
// whatever the locale of the process that holds the component:
// std::to_chars and std::from_chars read and write no locale.

// A parameter as libpq's text form; nullptr for NULL.
const char* AsText(const Slot& s, std::string& buffer) {
  if (s.IsNull()) return nullptr;
  char digits[40];
  std::to_chars_result r{digits, std::errc()};
  switch (s.Form()) {
    case SlotType::Int: r = std::to_chars(digits, digits + sizeof digits, s.i); break;
    case SlotType::Int64: r = std::to_chars(digits, digits + sizeof digits, s.ll); break;
    // The shortest text that reads back as the same double; -0.0 as "-0".
    case SlotType::Double: r = std::to_chars(digits, digits + sizeof digits, s.d); break;
    case SlotType::Text: return s.s.c_str();
  }
  buffer.assign(digits, r.ptr);
  return buffer.c_str();
}

// A number of the server's text into its slot; false when it is none.
bool ReadNumber(const char* v, int length, Slot& slot) {
  const char* end = v + length;
  std::from_chars_result r{v, std::errc::invalid_argument};
  switch (slot.type) {
    case SlotType::Int: r = std::from_chars(v, end, slot.i); break;
    case SlotType::Int64: r = std::from_chars(v, end, slot.ll); break;
    case SlotType::Double:
      r = std::from_chars(v, end, slot.d);
      // The server writes infinities and NaN (stored by other means) as
      // words of its own.
      if (r.ec != std::errc() || r.ptr != end) {
        const std::string_view word(v, static_cast<std::size_t>(length));
        constexpr double inf = std::numeric_limits<double>::infinity();
        if (word == "Infinity" || word == "-Infinity")
          slot.d = word[0] == '-' ? -inf : inf;
        else if (word == "NaN")
          slot.d = std::numeric_limits<double>::quiet_NaN();
        else
          return false;
        return true;
      }
      break;
    case SlotType::Text: return false;
  }
  return r.ec == std::errc() && r.ptr == end;
}

class PgPrepared;

// The connection, and the selection whose rows it is still receiving.
struct Wire {
  PGconn* conn = nullptr;
  PgPrepared* streaming = nullptr;
  void Quiet();  // the streaming selection receives the rest of its rows
};

// A statement prepared on the server under a name of its own.
class PgPrepared : public Prepared {
 public:
  PgPrepared(Wire& wire, std::string name, const std::string& text, std::span<const SlotType> paramTypes,
             std::span<const SlotType> resultTypes)
      : Prepared(text, paramTypes, resultTypes), wire_(wire), name_(std::move(name)) {
    wire_.Quiet();
    PGresult* r = PQprepare(wire_.conn, name_.c_str(), Numbered(text).c_str(), 0, nullptr);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    const std::string message = ok ? "" : PQresultErrorMessage(r);
    PQclear(r);
    if (!ok) throw std::runtime_error(message);
  }
  ~PgPrepared() override {
    if (streaming_) Drain();
  }

  bool Execute() override {
    if (streaming_) Drain();
    wire_.Quiet();
    kept_.clear();
    next_ = 0;
    detached_ = false;
    failure_.reset();
    affected_ = 0;
    buffers_.resize(params.size());
    values_.resize(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) values_[i] = AsText(params[i], buffers_[i]);
    const int n = static_cast<int>(params.size());
    if (results.empty()) {
      PGresult* r = PQexecPrepared(wire_.conn, name_.c_str(), n, values_.data(), nullptr, nullptr, 0);
      const ExecStatusType status = PQresultStatus(r);
      const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
      const std::string message = ok ? "" : PQresultErrorMessage(r);
      if (ok) affected_ = std::atoll(PQcmdTuples(r));
      PQclear(r);
      if (!ok) throw std::runtime_error(message);
      return false;
    }
    if (PQsendQueryPrepared(wire_.conn, name_.c_str(), n, values_.data(), nullptr, nullptr, 0) != 1)
      throw std::runtime_error(PQerrorMessage(wire_.conn));
    streaming_ = true;
    wire_.streaming = this;
    // Without single-row mode the whole result would come as one answer,
    // which Next does not read: refused rather than rows lost.
    if (PQsetSingleRowMode(wire_.conn) != 1) {
      Drain();
      throw std::runtime_error("the server's rows cannot be read one by one");
    }
    return Next();
  }
  bool Fetch() override {
    if (!detached_) return streaming_ && Next();
    if (next_ < kept_.size()) {
      std::vector<Slot>& row = kept_[next_++];
      for (std::size_t i = 0; i < results.size(); ++i) results[i] = std::move(row[i]);
      return true;
    }
    if (failure_) {
      const std::string message = *failure_;
      failure_.reset();
      throw std::runtime_error(message);
    }
    return false;
  }
  long long AffectedRows() override { return affected_; }
  void Reset() override {
    kept_.clear();
    detached_ = false;
    failure_.reset();
    if (streaming_) Drain();
  }
  void Detach() override {
    if (!streaming_) return;
    std::vector<Slot> current = results;
    kept_.clear();
    next_ = 0;
    try {
      while (Next()) kept_.push_back(results);
    } catch (const std::exception& e) {
      // Raised where the rows are read, after the rows before it.
      failure_ = e.what();
    }
    for (std::size_t i = 0; i < results.size(); ++i) results[i] = std::move(current[i]);
    detached_ = true;
  }

 private:
  // The next row of the stream into the results; false at its end.
  bool Next() {
    PGresult* r = PQgetResult(wire_.conn);
    const ExecStatusType status = r ? PQresultStatus(r) : PGRES_TUPLES_OK;
    if (status == PGRES_SINGLE_TUPLE) {
      for (std::size_t i = 0; i < results.size(); ++i) {
        Slot& slot = results[i];
        const int c = static_cast<int>(i);
        if (PQgetisnull(r, 0, c)) {
          slot.SetNull();
          continue;
        }
        const char* v = PQgetvalue(r, 0, c);
        const int length = PQgetlength(r, 0, c);
        slot.null = false;
        slot.foreign = false;
        if (slot.type == SlotType::Text) {
          slot.s.assign(v, static_cast<std::size_t>(length));
        } else if (!ReadNumber(v, length, slot)) {
          const std::string message = "the server sent \"" + std::string(v, static_cast<std::size_t>(length)) +
                                      "\" where a number belongs";
          PQclear(r);
          Drain();
          throw std::runtime_error(message);
        }
      }
      PQclear(r);
      return true;
    }
    const bool ok = status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
    const std::string message = ok ? "" : PQresultErrorMessage(r);
    if (ok && r) affected_ = std::atoll(PQcmdTuples(r));
    if (r) PQclear(r);
    Drain();
    if (!ok) throw std::runtime_error(message);
    return false;
  }
  // The end of the command's answers: the connection is free again.
  void Drain() {
    while (PGresult* rest = PQgetResult(wire_.conn)) PQclear(rest);
    streaming_ = false;
    if (wire_.streaming == this) wire_.streaming = nullptr;
  }

  Wire& wire_;
  std::string name_;
  bool streaming_ = false;
  long long affected_ = 0;
  std::vector<std::string> buffers_;
  std::vector<const char*> values_;
  // The rest of a detached selection, handed out from next_, and the failure
  // that ended it, if any.
  bool detached_ = false;
  std::vector<std::vector<Slot>> kept_;
  std::size_t next_ = 0;
  std::optional<std::string> failure_;
};

void Wire::Quiet() {
  if (streaming) streaming->Detach();
}

class PostgresEngine : public Engine {
 public:
  schema::Engine Kind() const override { return schema::Engine::PostgreSQL; }
  SlotType RowIdType() const override { return SlotType::Text; }
  // ctid names a row version: an update gives the row a new one, which the
  // update returns.
  std::string_view RowIdColumn() const override { return "CAST(ctid AS text)"; }
  std::string_view RowIdMatch() const override { return "ctid = CAST(:row_id AS tid)"; }
  std::string_view ReturningRowId() const override { return " RETURNING CAST(ctid AS text)"; }
  long long LastInsertId(soci::session&) override { return 0; }
  // A read-only connection's transaction reads one snapshot, so that what a
  // caller reads in it (one notice) comes from one state; a writer does not
  // wait for it.
  std::string_view Begin(bool readOnly) const override {
    return readOnly ? "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY" : "BEGIN";
  }
  bool FailureAbortsTransaction() const override { return true; }
  // Readers do not block writers here, so writers that take numbers of a
  // table queue on a lock of that table, held to the end of the transaction.
  std::string_view NumberingLock() const override { return "SELECT pg_advisory_xact_lock(:lock_key)"; }
  bool TransactionLost(soci::session& sql) override {
    wire_.Quiet();
    // A COMMIT of a spoilt transaction answers "ROLLBACK" without an error.
    return TransactionEnded(sql);
  }
  bool TransactionEnded(soci::session& sql) override {
    const PGTransactionStatusType status = PQtransactionStatus(Conn(sql));
    return status != PQTRANS_INTRANS && status != PQTRANS_ACTIVE;
  }
  std::unique_ptr<Prepared> Prepare(soci::session& sql, const std::string& text, std::span<const SlotType> params,
                                    std::span<const SlotType> results) override {
    wire_.conn = Conn(sql);
    return std::make_unique<PgPrepared>(wire_, "kova_st_" + std::to_string(++statements_), text, params, results);
  }
  void Exec(soci::session& sql, std::string_view text) override {
    wire_.Quiet();
    sql << std::string(text);
  }

  // Rows go to the server in a pipeline: the INSERTs one after the other
  // without waiting for their answers, inside a savepoint, so that a request
  // of any number of rows costs one round trip per batch instead of one per
  // row.  A batch is kept small enough that the answers never fill the
  // socket while the server still waits for the client to read them.
  bool DefersRows() const override { return true; }
  bool SendRows(soci::session& sql, std::span<DeferredRow> rows) override {
    wire_.Quiet();
    PGconn* conn = Conn(sql);
    constexpr std::size_t kBatch = 500;
    bool ok = true;
    for (std::size_t from = 0; ok && from < rows.size(); from += kBatch) {
      const std::size_t n = std::min(kBatch, rows.size() - from);
      ok = SendBatch(conn, rows.subspan(from, n), from == 0, from + n == rows.size());
    }
    // The last batch released the savepoint when every row was stored.
    if (!ok) {
      Exec(conn, "ROLLBACK TO SAVEPOINT kova_rows");
      Exec(conn, "RELEASE SAVEPOINT kova_rows");
    }
    return ok;
  }

 private:
  static PGconn* Conn(soci::session& sql) {
    return static_cast<soci::postgresql_session_backend*>(sql.get_backend())->conn_;
  }
  static void Exec(PGconn* conn, const char* text) {
    PGresult* r = PQexec(conn, text);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    const std::string message = ok ? "" : PQerrorMessage(conn);
    PQclear(r);
    if (!ok) throw std::runtime_error(message);
  }

  // One pipeline: the savepoint first when asked, then every row (its
  // statement prepared on the server first, the first time), then the
  // savepoint's release when asked; true when all of it went through.
  bool SendBatch(PGconn* conn, std::span<DeferredRow> rows, bool savepoint, bool release) {
    if (PQenterPipelineMode(conn) != 1) throw std::runtime_error(PQerrorMessage(conn));
    struct Leave {
      PGconn* conn;
      ~Leave() { PQexitPipelineMode(conn); }
    } leave{conn};
    // What each answer belongs to, in the order sent: a row (its index), the
    // savepoint or its release (-1), or the preparing of a statement (-2 - its place in
    // `preparing`).
    std::vector<long> expected;
    std::vector<std::string> preparing;
    auto sent = [&](int rc, long what) {
      if (rc != 1) throw std::runtime_error(PQerrorMessage(conn));
      expected.push_back(what);
    };
    if (savepoint) sent(PQsendQueryParams(conn, "SAVEPOINT kova_rows", 0, nullptr, nullptr, nullptr, nullptr, 0), -1);
    std::vector<std::string> buffers;
    std::vector<const char*> values;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const DeferredRow& row = rows[i];
      auto [it, added] = names_.try_emplace(*row.text, "");
      if (added) {
        it->second = "kova_row_" + std::to_string(++prepared_);
        preparing.push_back(*row.text);
        sent(PQsendPrepare(conn, it->second.c_str(), Numbered(*row.text).c_str(), 0, nullptr),
             -2 - static_cast<long>(preparing.size() - 1));
      }
      buffers.assign(row.cells.size(), std::string());
      values.assign(row.cells.size(), nullptr);
      for (std::size_t c = 0; c < row.cells.size(); ++c) values[c] = AsText(row.cells[c], buffers[c]);
      sent(PQsendQueryPrepared(conn, it->second.c_str(), static_cast<int>(values.size()), values.data(), nullptr,
                               nullptr, 0),
           static_cast<long>(i));
    }
    if (release)
      sent(PQsendQueryParams(conn, "RELEASE SAVEPOINT kova_rows", 0, nullptr, nullptr, nullptr, nullptr, 0), -1);
    if (PQpipelineSync(conn) != 1) throw std::runtime_error(PQerrorMessage(conn));

    bool ok = true;
    for (long what : expected) {
      PGresult* r = PQgetResult(conn);
      const ExecStatusType status = PQresultStatus(r);
      const bool done = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
      if (what >= 0 && done && rows[static_cast<std::size_t>(what)].rowId && PQntuples(r) == 1)
        rows[static_cast<std::size_t>(what)].rowId->Set(std::string_view(PQgetvalue(r, 0, 0)));
      // A statement whose preparing failed or was skipped is prepared again
      // the next time.
      if (what <= -2 && !done) names_.erase(preparing[static_cast<std::size_t>(-2 - what)]);
      ok = ok && done;
      PQclear(r);
      while (PGresult* rest = PQgetResult(conn)) PQclear(rest);  // the end of that query's answers
    }
    // The sync's own answer ends the pipeline.
    for (PGresult* r = PQgetResult(conn); r; r = PQgetResult(conn)) {
      const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
      PQclear(r);
      if (sync) break;
    }
    return ok;
  }

  std::unordered_map<std::string, std::string> names_;  // INSERT text -> its statement on the server
  int prepared_ = 0;
  Wire wire_;
  int statements_ = 0;  // statements prepared on the server (PgPrepared)
};

}  // namespace

std::unique_ptr<Engine> MakeEngine() { return std::make_unique<PostgresEngine>(); }

std::unique_ptr<soci::session> Connect(const std::string& conninfo, bool readOnly) {
  auto sql = std::make_unique<soci::session>(*soci::factory_postgresql(), conninfo);
  *sql << "SET client_encoding TO 'UTF8'";
  *sql << "SET DateStyle TO 'ISO, YMD'";
  if (readOnly) {
    *sql << "SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY";
    // A reading run executes the same few keyed selections thousands of
    // times.  Their LIMIT parameter keeps the server from ever settling on
    // a generic plan, so that each execution was planned anew: about half
    // of the offload's server time.  The plan of a selection on a key does
    // not depend on the key's value.
    *sql << "SET plan_cache_mode TO force_generic_plan";
  }
  return sql;
}

}  // namespace kovacls::detail

extern "C" __attribute__((visibility("default"))) const kovacls::detail::PostgresModule* kovacls_postgres_module() {
  static const kovacls::detail::PostgresModule module{&kovacls::detail::MakeEngine, &kovacls::detail::Connect};
  return &module;
}
