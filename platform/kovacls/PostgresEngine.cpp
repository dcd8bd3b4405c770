// The PostgreSQL engine: a notice database is one database on a server.
#include <soci/postgresql/soci-postgresql.h>

#include "kovacls/Engine.h"

namespace kovacls::detail {

namespace {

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
  std::string_view Begin(bool) const override { return "BEGIN"; }
  bool FailureAbortsTransaction() const override { return true; }
  // Readers do not block writers here, so writers that take numbers of a
  // table queue on a lock of that table, held to the end of the transaction.
  std::string_view NumberingLock() const override { return "SELECT pg_advisory_xact_lock(:lock_key)"; }
  bool TransactionLost(soci::session& sql) override {
    // A COMMIT of a spoilt transaction answers "ROLLBACK" without an error.
    PGconn* conn = static_cast<soci::postgresql_session_backend*>(sql.get_backend())->conn_;
    return PQtransactionStatus(conn) != PQTRANS_INTRANS;
  }
  std::unique_ptr<Prepared> Prepare(soci::session& sql, const std::string& text, std::span<const SlotType> params,
                                    std::span<const SlotType> results) override {
    return PrepareSoci(sql, text, params, results);
  }
};

}  // namespace

std::unique_ptr<Engine> MakePostgresEngine() { return std::make_unique<PostgresEngine>(); }

std::unique_ptr<soci::session> ConnectPostgres(const std::string& conninfo, bool readOnly) {
  auto sql = std::make_unique<soci::session>(*soci::factory_postgresql(), conninfo);
  *sql << "SET client_encoding TO 'UTF8'";
  *sql << "SET DateStyle TO 'ISO, YMD'";
  if (readOnly) *sql << "SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY";
  return sql;
}

}  // namespace kovacls::detail
