// One open connection: the engine session, its transaction state, its pool of
// prepared statements and the generated SQL of each table used on it.
//
// Transactions.  Every write runs inside a database transaction.  When the
// caller has opened one (BeginTrans), writes join it and the caller alone
// commits or rolls it back.  Otherwise the first write of a table object
// opens a request transaction that the table object holds a share of; other
// table objects that write while it is open join it, and it is committed when
// the last of them is released.  A request's rows thus go to the database in
// one transaction, committed also when a later row of the request failed:
// the rows before it stay added.  A commit that fails there cannot be
// reported to anyone at that moment, so it is kept and raised by the next
// call on the connection.  Closing the connection rolls back the caller's
// transaction and commits a request transaction still held.  A transaction
// that the engine has abandoned by itself (PostgreSQL does so after any
// failed statement) is rolled back and reported, never committed as if it
// were whole; each write therefore runs inside a savepoint there (Atomic).
// Once the engine has ended a writing transaction by itself (SQLite rolls it
// back after a full disk, an I/O error or a trigger's RAISE(ROLLBACK)),
// every later call on the connection is refused, so that nothing runs
// outside the transaction that its caller thinks open: a request
// transaction's request fails and its commit is reported; the caller's
// transaction is refused every call, its commit included, until the caller
// rolls it back, which succeeds and clears the state.
//
// Reads.  Outside a transaction every statement is a transaction of its own,
// and on SQLite each one locks the file, looks for a hot journal and reads
// the header again.  While a request runs (StartRequest .. EndRequest) the
// reads of a SQLite connection therefore share one read transaction: a
// statement that follows one already done in the request opens it (the
// first runs on its own, as a request of one statement is cheapest so, and
// statements read inside one another share the engine's own), and it ends
// at the end of the request, before any write (which starts its own writing
// transaction) and before the caller's transaction begins: a writer on
// another connection waits for a reader at most one request, and an idle
// caller holds no lock.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kovacls/Engine.h"
#include "kovacls/Statement.h"
#include "values/error.h"

namespace schema {
struct TableFacts;
}

namespace kovacls::detail {

class TableShape;
class Session;

// A table object's share of a request transaction.
class WriteShare {
 public:
  WriteShare(std::shared_ptr<Session> session, std::uint64_t id) : session_(std::move(session)), id_(id) {}
  ~WriteShare();
  std::uint64_t Id() const { return id_; }

 private:
  std::shared_ptr<Session> session_;
  std::uint64_t id_;
};

// Takes `count` numbers from the counter of a table numbered by a counter
// (grp_id): the first is above both the counter and `atLeast`, and the
// counter moves to the last.  Returns the first.  Runs inside the caller's
// writing transaction, so two writers never take the same number.
long long TakeFromCounter(Session& session, const schema::TableFacts& table, long long atLeast, long long count);

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(std::unique_ptr<Engine> engine, std::unique_ptr<soci::session> sql, bool readOnly);
  ~Session();

  Engine& engine() { return *engine_; }
  soci::session& sql() { return *sql_; }
  bool ReadOnly() const { return readOnly_; }
  bool IsOpen() const { return sql_ != nullptr; }

  // Throws when the connection is closed, raises (once) the failed commit
  // of an earlier request, and refuses every call while the engine has ended
  // the open writing transaction by itself (see Transactions above).
  void Check(std::string_view source);
  // Check without that refusal: for the end of a request, whose own failure
  // may be what ended the transaction.
  void CheckOpen(std::string_view source);
  // Refuses a write on a read-only connection.
  void CheckWritable(std::string_view source, std::string_view table);

  // A prepared statement of this text with these parameter and result slots,
  // from the pool or newly prepared.
  Lease Statement(const std::string& text, std::span<const SlotType> params, std::span<const SlotType> results);
  void Give(Prepared* prepared);  // a lease ends
  // Runs a statement without parameters or results.
  void Exec(std::string_view text);

  // A request starts: its reads may share one read transaction (see Reads
  // above); EndRequest ends that transaction and lets go of the file, and
  // sends the rows the request left waiting (raising the failure of one).
  void StartRequest() {
    sharesReads_ = engine_->SharesReads();
    doneInRequest_ = 0;
  }
  void EndRequest();

  // The caller's transaction.
  void BeginExplicit(std::string_view source);
  void CommitExplicit(std::string_view source);
  void RollbackExplicit(std::string_view source);

  // Makes sure a write runs inside a transaction.  `share` is the table
  // object's share of a request transaction: kept when still current, else
  // replaced by a share of the open one, a new one, or none inside the
  // caller's transaction.
  void JoinWrite(std::shared_ptr<WriteShare>& share);
  void EndShare(std::uint64_t id);  // the last share of request transaction `id` ends

  // Runs one write so that, when it fails, the transaction around it stays
  // usable and holds nothing of the failed write.  `multiStatement` says the
  // write has several statements that must stand or fall together.  Rows
  // deferred before it are sent before it, and those deferred inside it
  // inside it.
  template <typename Body>
  void Atomic(bool multiStatement, Body&& body);
  // As Atomic for a write that may need no statement at all (a new row whose
  // number is known already): the savepoint is made by the first statement
  // leased, if any.
  template <typename Body>
  void AtomicIfUsed(Body&& body);

  // Rows added to the database later, several in one exchange with the
  // server (Engine::DefersRows), in the order they were deferred.  They are
  // sent before any other statement is leased, before a savepoint opens or
  // closes, and before the transaction commits (a rollback drops them).  When
  // one fails, the rows before it are stored one by one, that row's failure
  // is raised, and the rows after it are dropped, as if each had been added
  // in turn.  Where nobody is left to be told (the end of a request
  // transaction) the failure is raised by the next call, as a failed commit
  // is.
  void Defer(DeferredRow row) { deferred_.push_back(std::move(row)); }
  bool Waiting() const { return !deferred_.empty(); }
  void SendDeferred();
  // The table object is going: its deferred rows are still sent, but their
  // row ids go nowhere.
  void Orphan(const void* owner);

  // What this connection knows of the numbers in the open transaction: the
  // highest number of each numbering scope of a table, so that a run of new
  // rows in one scope costs one look-up.  Every writer of a numbered table
  // holds the numbering lock (or, on SQLite, the write lock) until its
  // transaction ends, so nobody else changes those numbers meanwhile; this
  // connection forgets a table's numbers when it changes the table other than
  // by adding a row, and all of them when the transaction ends.
  // The highest number known of a scope (nullptr: none), as a place that a
  // table object may keep and raise while NumbersGeneration stays the same.
  long long* KnownHighest(const schema::TableFacts& table, const std::string& scope);
  long long* NoteHighest(const schema::TableFacts& table, const std::string& scope, long long highest);
  // A row was added with this number: it raises what is known of its scope.
  void NoteAdded(const schema::TableFacts& table, const std::string& scope, long long number);
  void ForgetNumbers(const schema::TableFacts& table);
  std::uint64_t NumbersGeneration() const { return numbersGeneration_; }
  // Whether this transaction holds the numbering lock of a table already;
  // a failed write may have let go of it (see Atomic).
  bool HoldsNumberingLock(const schema::TableFacts& table) const { return locked_.count(&table) > 0; }
  void HeldNumberingLock(const schema::TableFacts& table) { locked_.insert(&table); }

  // The generated SQL of a table, built on first use.
  TableShape& Shape(const schema::TableFacts& facts);

  // Rolls back the caller's transaction, commits a held request transaction,
  // releases every statement and closes the session.  Closing twice is fine.
  void Close();

 private:
  // Read: the read transaction that a request's reads share; it holds no
  // writes.
  enum class Txn { None, Request, Caller, Read };
  bool Writing() const { return txn_ == Txn::Request || txn_ == Txn::Caller; }
  // Ends the read transaction, if one is open; selections still being read
  // keep their rows (Prepared::Detach).
  void EndReads();
  void Finish(std::string_view sql, std::string_view source);
  // Whether the engine has ended the open writing transaction by itself
  // (kept until the transaction is finished).
  bool Lost();
  // Starts a transaction; selections still being read let go of the file
  // first (Prepared::Detach), so that the writer waits its turn.
  void Begin(bool readOnly);

  std::unique_ptr<Engine> engine_;
  std::unique_ptr<soci::session> sql_;
  bool readOnly_;

  Txn txn_ = Txn::None;
  bool sharesReads_ = false;  // StartRequest .. EndRequest, on an engine that gains by it
  int doneInRequest_ = 0;     // statements given back since StartRequest
  std::uint64_t txnId_ = 0;
  std::weak_ptr<WriteShare> share_;
  std::optional<values::ComError> failedCommit_;
  bool lost_ = false;  // the engine ended the open writing transaction by itself
  // The highest numbers known, by table and then by scope key.
  std::unordered_map<const schema::TableFacts*, std::unordered_map<std::string, long long>> highest_;
  std::uint64_t numbersGeneration_ = 1;  // changes whenever known numbers are forgotten
  std::unordered_set<const schema::TableFacts*> locked_;

  std::vector<DeferredRow> deferred_;
  bool sending_ = false;
  bool lazySavepoint_ = false, lazyOpened_ = false;  // AtomicIfUsed
  void OpenLazySavepoint();

  // Every statement prepared on this session; idle ones by text, and those
  // that someone holds.  Each text prepared once keeps its entry, known by a
  // view of the first statement's own text (which lives until Close), and
  // the entry heads a chain of that text's idle statements, which each
  // statement of the text points to: a lease given back and taken again,
  // twice a request, copies no text, allocates nothing, and is looked up
  // only when taken.  Few statements are held at once, so the held ones are a list.
  std::vector<std::unique_ptr<Prepared>> prepared_;
  std::vector<Prepared*> leased_;
  // Texts of one table share long beginnings and differ in their conditions
  // and order near the end: the length and the ends tell them apart without
  // reading every byte (an equal hash is still compared in full).
  struct TextHash {
    std::size_t operator()(std::string_view text) const noexcept {
      constexpr std::size_t kEnds = 48;
      if (text.size() <= 2 * kEnds) return std::hash<std::string_view>{}(text);
      return std::hash<std::string_view>{}(text.substr(0, kEnds)) * 31 +
             std::hash<std::string_view>{}(text.substr(text.size() - kEnds)) + text.size();
    }
  };
  std::unordered_map<std::string_view, Prepared*, TextHash> idle_;
  std::unordered_map<const schema::TableFacts*, std::unique_ptr<TableShape>> shapes_;
};

// An engine failure as the component's error, the table or object named.
[[noreturn]] void RaiseDatabase(std::string_view source, std::string_view context, const std::exception& e);

template <typename Body>
void Session::Atomic(bool multiStatement, Body&& body) {
  const bool savepoint = multiStatement || engine_->FailureAbortsTransaction();
  if (!savepoint) return body();
  SendDeferred();
  OpenLazySavepoint();
  Exec("SAVEPOINT kova_write");
  try {
    body();
    SendDeferred();
  } catch (...) {
    locked_.clear();  // a lock taken inside the savepoint goes with it
    try {
      Exec("ROLLBACK TO SAVEPOINT kova_write");
      Exec("RELEASE SAVEPOINT kova_write");
    } catch (...) {
    }
    throw;
  }
  Exec("RELEASE SAVEPOINT kova_write");
}

template <typename Body>
void Session::AtomicIfUsed(Body&& body) {
  if (!engine_->FailureAbortsTransaction() || lazySavepoint_) return body();
  lazySavepoint_ = true;
  lazyOpened_ = false;
  try {
    body();
  } catch (...) {
    lazySavepoint_ = false;
    if (lazyOpened_) {
      locked_.clear();
      try {
        Exec("ROLLBACK TO SAVEPOINT kova_write");
        Exec("RELEASE SAVEPOINT kova_write");
      } catch (...) {
      }
    }
    throw;
  }
  lazySavepoint_ = false;
  if (lazyOpened_) Exec("RELEASE SAVEPOINT kova_write");
}

}  // namespace kovacls::detail
