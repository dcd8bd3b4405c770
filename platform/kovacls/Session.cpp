#include "kovacls/Session.h"

#include <algorithm>

#include "kovacls/Errors.h"
#include "kovacls/TableShape.h"

namespace kovacls::detail {

namespace {
constexpr std::string_view kSource = "KOVACLS.Database";

std::string Message(const std::exception& e) {
  if (const auto* s = dynamic_cast<const soci::soci_error*>(&e)) return s->get_error_message();
  return e.what();
}
}  // namespace

void RaiseDatabase(std::string_view source, std::string_view context, const std::exception& e) {
  if (const auto* c = dynamic_cast<const values::ComError*>(&e)) throw *c;
  std::string text(context);
  if (!text.empty()) text += ": ";
  text += Message(e);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  Raise(Error::Database, source, std::move(text));
}

WriteShare::~WriteShare() { session_->EndShare(id_); }

Session::Session(std::unique_ptr<Engine> engine, std::unique_ptr<soci::session> sql, bool readOnly)
    : engine_(std::move(engine)), sql_(std::move(sql)), readOnly_(readOnly) {}

Session::~Session() {
  try {
    Close();
  } catch (...) {
    // Nobody is left to tell; Close has already rolled back what it could.
  }
}

void Session::Check(std::string_view source) {
  CheckOpen(source);
  // What follows a transaction that the engine ended by itself would run
  // outside it, each statement committed on its own.
  if (!Lost()) return;
  if (txn_ == Txn::Caller)
    Raise(Error::TransactionLost, source,
          "The database ended the transaction by itself after a failure and stored nothing of it; "
          "nothing more is done on this connection until the transaction is rolled back");
  Raise(Error::TransactionLost, source,
        "The database ended the request's transaction by itself after a failure and stored nothing of it");
}

void Session::CheckOpen(std::string_view source) {
  if (!sql_) Raise(Error::NotOpen, source, "The database is not open");
  if (failedCommit_) {
    values::ComError e = std::move(*failedCommit_);
    failedCommit_.reset();
    throw e;
  }
}

bool Session::Lost() {
  if (!lost_ && Writing() && engine_->TransactionEnded(*sql_)) lost_ = true;
  return lost_;
}

void Session::CheckWritable(std::string_view source, std::string_view table) {
  if (readOnly_) Raise(Error::ReadOnly, source, "Table " + std::string(table) + ": the connection is read-only");
}

Lease Session::Statement(const std::string& text, std::span<const SlotType> params,
                         std::span<const SlotType> results) {
  // Whatever the statement is, it sees the rows added before it.
  SendDeferred();
  OpenLazySavepoint();
  if (sharesReads_ && txn_ == Txn::None && doneInRequest_ > 0) {
    try {
      Begin(true);
    } catch (const std::exception& e) {
      RaiseDatabase(kSource, "Beginning a transaction failed", e);
    }
    txn_ = Txn::Read;
  }
  if (auto it = idle_.find(std::string_view(text)); it != idle_.end() && it->second) {
    Prepared* p = it->second;
    it->second = p->nextIdle_;
    p->nextIdle_ = nullptr;
    leased_.push_back(p);
    return Lease(shared_from_this(), p);
  }
  try {
    prepared_.push_back(engine_->Prepare(*sql_, text, params, results));
  } catch (const std::exception& e) {
    RaiseDatabase(kSource, "Preparing a statement failed", e);
  }
  Prepared* p = prepared_.back().get();
  p->idle_ = &idle_.try_emplace(std::string_view(p->Text()), nullptr).first->second;
  leased_.push_back(p);
  return Lease(shared_from_this(), p);
}

void Session::Give(Prepared* prepared) {
  // After Close the statements are gone; a lease that outlived them has
  // nothing left to give back.
  if (!sql_) return;
  if (auto it = std::find(leased_.begin(), leased_.end(), prepared); it != leased_.end()) {
    *it = leased_.back();
    leased_.pop_back();
  }
  ++doneInRequest_;
  try {
    prepared->Reset();
  } catch (...) {
    // A statement that cannot be reset is not handed out again.
    return;
  }
  prepared->nextIdle_ = *prepared->idle_;
  *prepared->idle_ = prepared;
}

void Session::Exec(std::string_view text) { engine_->Exec(*sql_, text); }

void Session::OpenLazySavepoint() {
  // Rows being sent belong before the savepoint, not inside it.
  if (!lazySavepoint_ || lazyOpened_ || sending_) return;
  Exec("SAVEPOINT kova_write");
  lazyOpened_ = true;
}

void Session::SendDeferred() {
  if (deferred_.empty() || sending_) return;
  std::vector<DeferredRow> rows = std::move(deferred_);
  deferred_.clear();
  sending_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{sending_};
  try {
    if (engine_->SendRows(*sql_, rows)) return;
  } catch (const std::exception& e) {
    RaiseDatabase(kSource, rows.front().context, e);
  }
  // One of them failed: each in turn, as they would have been added.  The
  // numbers known of their tables counted rows that may now not come.
  for (const DeferredRow& row : rows) ForgetNumbers(*row.table);
  for (DeferredRow& row : rows) {
    try {
      Atomic(false, [&] {
        Lease insert = Statement(*row.text, *row.params, *row.results);
        insert->ExecuteWith(row.cells, {});
        if (row.rowId && !insert->results.empty()) *row.rowId = insert->results[0];
      });
    } catch (const std::exception& e) {
      RaiseDatabase("KOVACLS.TableObject::Update", row.context, e);
    }
  }
}

void Session::Orphan(const void* owner) {
  for (DeferredRow& row : deferred_)
    if (row.owner == owner) row.rowId = nullptr;
}

void Session::EndReads() {
  if (txn_ != Txn::Read) return;
  for (Prepared* p : leased_) p->Detach();
  txn_ = Txn::None;
  try {
    Exec("COMMIT");
  } catch (...) {
    // A read transaction holds nothing to keep; ending it cannot lose a row.
    try {
      Exec("ROLLBACK");
    } catch (...) {
    }
  }
}

void Session::EndRequest() {
  sharesReads_ = false;
  if (!sql_) return;
  EndReads();
  // Rows still waiting in the caller's transaction belong to this request:
  // its caller hears of their failure, not whoever asks next.  In a
  // transaction that the engine ended they cannot be stored, and every later
  // call says so.
  if (Lost())
    deferred_.clear();
  else
    SendDeferred();
}

void Session::Begin(bool readOnly) {
  EndReads();
  if (!readOnly)
    for (Prepared* p : leased_) p->Detach();
  Exec(engine_->Begin(readOnly));
}

void Session::BeginExplicit(std::string_view source) {
  Check(source);
  if (txn_ == Txn::Caller) Raise(Error::TransactionState, source, "A transaction is already open on this database");
  if (txn_ == Txn::Request) {
    // A request transaction still held becomes the caller's: its rows are
    // now the caller's to commit or roll back.
    txn_ = Txn::Caller;
    return;
  }
  try {
    Begin(readOnly_);
  } catch (const std::exception& e) {
    RaiseDatabase(source, "Beginning a transaction failed", e);
  }
  txn_ = Txn::Caller;
  ++txnId_;
}

void Session::Finish(std::string_view sql, std::string_view source) {
  // Rows sent after the engine ended the transaction would be stored each on
  // its own; a rollback of such a transaction has nothing left to undo, and
  // the engine may have no transaction to end.
  const bool lost = Lost();
  if (sql == "COMMIT" && !lost)
    SendDeferred();
  else
    deferred_.clear();
  const bool ended = lost && sql == "ROLLBACK";
  lost_ = false;
  txn_ = Txn::None;
  highest_.clear();
  locked_.clear();
  ++numbersGeneration_;
  try {
    if (sql == "COMMIT" && engine_->TransactionLost(*sql_))
      throw std::runtime_error("the database had already abandoned the transaction after an earlier failure");
    Exec(sql);
  } catch (const std::exception& e) {
    if (ended) return;
    try {
      Exec("ROLLBACK");
    } catch (...) {
      // The engine has ended the transaction itself.
    }
    RaiseDatabase(source, std::string(sql == "COMMIT" ? "Committing" : "Rolling back") + " the transaction failed",
                  e);
  }
}

void Session::CommitExplicit(std::string_view source) {
  // A transaction that the engine ended is reported, and stays the
  // caller's to roll back.
  Check(source);
  if (txn_ != Txn::Caller) Raise(Error::TransactionState, source, "No transaction is open on this database");
  Finish("COMMIT", source);
}

void Session::RollbackExplicit(std::string_view source) {
  // Also, and above all, a transaction that the engine ended by itself.
  CheckOpen(source);
  if (txn_ != Txn::Caller) Raise(Error::TransactionState, source, "No transaction is open on this database");
  Finish("ROLLBACK", source);
}

void Session::JoinWrite(std::shared_ptr<WriteShare>& share) {
  if (txn_ == Txn::Caller) {
    share.reset();
    return;
  }
  if (txn_ == Txn::Request) {
    if (share && share->Id() == txnId_) return;
    if (auto open = share_.lock()) {
      share = open;
      return;
    }
  }
  try {
    Begin(false);
  } catch (const std::exception& e) {
    RaiseDatabase(kSource, "Beginning a transaction failed", e);
  }
  txn_ = Txn::Request;
  ++txnId_;
  share = std::make_shared<WriteShare>(shared_from_this(), txnId_);
  share_ = share;
}

void Session::EndShare(std::uint64_t id) {
  if (!sql_ || txn_ != Txn::Request || id != txnId_) return;
  // A row that fails here is the request's failure; the rows before it are
  // committed all the same.
  try {
    if (!Lost()) SendDeferred();
  } catch (const values::ComError& e) {
    failedCommit_ = e;
  }
  try {
    Finish("COMMIT", kSource);
  } catch (const values::ComError& e) {
    failedCommit_ = values::ComError(static_cast<values::HResult>(Error::CommitFailed), e.Source(),
                                     "The rows of the last request were not stored: " + e.Description());
  }
}

long long* Session::KnownHighest(const schema::TableFacts& table, const std::string& scope) {
  auto t = highest_.find(&table);
  if (t == highest_.end()) return nullptr;
  auto it = t->second.find(scope);
  return it == t->second.end() ? nullptr : &it->second;
}

long long* Session::NoteHighest(const schema::TableFacts& table, const std::string& scope, long long highest) {
  if (!Writing()) return nullptr;
  long long& known = highest_[&table][scope];
  known = highest;
  return &known;
}

void Session::NoteAdded(const schema::TableFacts& table, const std::string& scope, long long number) {
  if (long long* known = KnownHighest(table, scope); known && number > *known) *known = number;
}

void Session::ForgetNumbers(const schema::TableFacts& table) {
  highest_.erase(&table);
  ++numbersGeneration_;
}

TableShape& Session::Shape(const schema::TableFacts& facts) {
  auto it = shapes_.find(&facts);
  if (it == shapes_.end()) it = shapes_.emplace(&facts, std::make_unique<TableShape>(facts, *engine_)).first;
  return *it->second;
}

void Session::Close() {
  if (!sql_) return;
  std::optional<values::ComError> failure;
  if (txn_ == Txn::Request && !Lost()) {
    try {
      SendDeferred();
    } catch (const values::ComError& e) {
      failure = e;
    }
  }
  EndReads();
  if (txn_ != Txn::None) {
    try {
      Finish(txn_ == Txn::Caller ? "ROLLBACK" : "COMMIT", kSource);
    } catch (const values::ComError& e) {
      failure = e;
    }
  }
  deferred_.clear();
  idle_.clear();
  leased_.clear();
  prepared_.clear();
  engine_->Release();
  shapes_.clear();
  highest_.clear();
  locked_.clear();
  ++numbersGeneration_;
  try {
    sql_->close();
  } catch (...) {
    // The engine's own close cannot be retried; the session is gone either way.
  }
  sql_.reset();
  if (failure) throw *failure;
}

}  // namespace kovacls::detail
