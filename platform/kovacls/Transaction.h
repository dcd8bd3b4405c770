// The transaction object: one, shared by every connection.  Each request
// selects its connection's database here (Database) before it works on a
// table; table objects made afterwards work on that database.  BeginTrans,
// CommitTrans and Rollback run the caller's transaction on it: while one is
// open, every write on that database joins it, and neither the table objects
// nor their requests commit or roll back anything.
//
// Instance() gives the one object, making it when none is held; it lives as
// long as someone holds it, and the next Instance() after that makes a new
// one.  RequestFlag records what kind of request selected the database (true
// for the reading and the whole-notice requests); the component's
// transactions do not depend on it.
//
// StartRequest and EndRequest frame one request on the selected database:
// between them its reads may share one read transaction (Session.h), which
// EndRequest ends.  A request that wrote calls EndRequest once it has
// released its table objects: the last of them committed the request
// transaction, and a commit that failed is raised here, as that request's
// own failure, rather than by the next call on the connection.
#pragma once

#include <memory>

namespace kovacls {

class Database;

class Transaction {
 public:
  static std::shared_ptr<Transaction> Instance();
  // The one object if it is held; nullptr otherwise.
  static std::shared_ptr<Transaction> Current();

  std::shared_ptr<kovacls::Database> Database() const { return database_; }
  void SetDatabase(std::shared_ptr<kovacls::Database> database) { database_ = std::move(database); }
  bool RequestFlag() const { return requestFlag_; }
  void SetRequestFlag(bool flag) { requestFlag_ = flag; }

  void BeginTrans();
  void CommitTrans();
  void Rollback();
  void StartRequest();
  void EndRequest();

 private:
  Transaction() = default;
  kovacls::Database& Selected(const char* source) const;

  std::shared_ptr<kovacls::Database> database_;
  bool requestFlag_ = false;
};

}  // namespace kovacls
