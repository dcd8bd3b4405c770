/*
 * Opens, hands out and closes one database object. Open, GetConnection and GetDatabase run inside
 * Logged, which writes a log line for a failure and lets it travel on. Open prepares the new
 * object aside and stores it only once it is open, so a failed Open leaves the earlier database
 * and read-only flag in place. GetConnection and GetDatabase need a successful Open before them.
 */
#include "DBHandle.h"

#include <typeinfo>

#include "KovaException.h"
#include "Log.h"
#include "kovacls/Database.h"
#include "values/error.h"

namespace {

// Every failure of a handle's operation is logged in one line naming it and
// passed on; an error of the component goes on as the library's exception.
template <typename Body>
decltype(auto) Logged(const char* operation, Body&& body) {
  const std::string where = std::string(" in CDBHandle::") + operation;
  try {
    return body();
  } catch (const values::ComError& e) {
    if (std::string_view(operation) == "Open")
      g_Log.Write("Caught exception of type _com_error in CDBHandle::Open : \"" + e.Description() + "\"\n", 1);
    else
      g_Log.Write("Caught exception of type _com_error" + where + "\n", 1);
    throw CKovaException(e);
  } catch (const CLogException&) {
    g_Log.Write("Caught exception of type CLogException" + where + "\n", 1);
    throw;
  } catch (const std::exception& e) {
    g_Log.Write(std::string("Caught exception of type ") + typeid(e).name() + where + "\n", 1);
    throw;
  } catch (...) {
    g_Log.Write("Caught exception of unknown type" + where + "\n", 1);
    throw;
  }
}

}  // namespace

CDBHandle::~CDBHandle() {
  // An exception that left a destructor would end the program.
  try {
    Close();
  } catch (...) {
  }
}

void CDBHandle::Open(bool bUseDSN, const std::string& name, bool bReadOnly) {
  Logged("Open", [&] {
    LogF(g_Log, 1, "Function : <CDBHandle::Open> - Input Parameters\nanIsDSNUsed = %d\naDbName = %s\nanIsReadOnly = %d",
         bUseDSN ? 1 : 0, name.c_str(), bReadOnly ? 1 : 0);
    auto database = std::make_shared<kovacls::Database>();
    if (bUseDSN) {
      database->SetDataSource(name);
      database->SetDatabasePath("");
    } else {
      database->SetDataSource("");
      database->SetDatabasePath(name);
      database->SelectPath();
    }
    database->SetReadOnly(bReadOnly);
    database->OpenDatabase();
    // Replacing the pointer gives up only this handle's share of an earlier database; pointers
    // handed out by GetDatabase keep it alive.
    database_ = std::move(database);
    readOnly_ = bReadOnly;
  });
}

void CDBHandle::Close() {
  try {
    if (!database_) return;
    database_->Connection().Close();
    database_.reset();
  } catch (...) {
    // A connection that will not close is dropped all the same.
    database_.reset();
  }
}

kovacls::Connection& CDBHandle::GetConnection() {
  // The lambda spells out its reference type because a deduced one would be a value;
  // decltype(auto) in Logged then passes the reference through.
  return Logged("GetConnection", [&]() -> kovacls::Connection& {
    if (!database_) throw CKovaException("Database is not open yet !", "CDBHandle::GetConnection", KV_E_UNEXPECTED);
    return database_->Connection();
  });
}

std::shared_ptr<kovacls::Database> CDBHandle::GetDatabase() {
  return Logged("GetDatabase", [&] {
    if (!database_) throw CKovaException("Database is not open yet !", "CDBHandle::GetDatabase", KV_E_UNEXPECTED);
    return database_;
  });
}
