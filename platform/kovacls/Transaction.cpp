#include "kovacls/Transaction.h"

#include "kovacls/Database.h"
#include "kovacls/Errors.h"
#include "kovacls/Session.h"

namespace kovacls {

namespace {
constexpr const char* kSource = "KOVACLS.Transaction";

// The object is the component's, not any caller's: whoever asks gets the one
// that is held.
std::weak_ptr<Transaction>& Held() {
  static std::weak_ptr<Transaction> held;
  return held;
}
}  // namespace

std::shared_ptr<Transaction> Transaction::Instance() {
  if (auto t = Held().lock()) return t;
  std::shared_ptr<Transaction> t(new Transaction());
  Held() = t;
  return t;
}

std::shared_ptr<Transaction> Transaction::Current() { return Held().lock(); }

Database& Transaction::Selected(const char* source) const {
  if (!database_) Raise(Error::NotOpen, source, "No database has been selected");
  return *database_;
}

void Transaction::BeginTrans() { Selected(kSource).Session(kSource)->BeginExplicit(kSource); }

void Transaction::CommitTrans() { Selected(kSource).Session(kSource)->CommitExplicit(kSource); }

void Transaction::Rollback() { Selected(kSource).Session(kSource)->RollbackExplicit(kSource); }

void Transaction::StartRequest() {
  if (database_ && database_->IsOpen()) database_->Session(kSource)->StartRequest();
}

void Transaction::EndRequest() {
  // A connection closed meanwhile has reported its own failure at its close.
  if (!database_ || !database_->IsOpen()) return;
  std::shared_ptr<detail::Session> session = database_->Session(kSource);
  session->EndRequest();
  session->CheckOpen(kSource);
}

}  // namespace kovacls
