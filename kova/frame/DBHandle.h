// CDBHandle: one open connection of the registry; it owns the database
// object of the data-access component that the connection works through.
#pragma once

#include <memory>
#include <string>

namespace kovacls {
class Connection;
class Database;
}  // namespace kovacls

class CDBHandle {
 public:
  CDBHandle() = default;
  CDBHandle(const CDBHandle&) = delete;
  CDBHandle& operator=(const CDBHandle&) = delete;
  // Closes the connection; a failure to close is ignored.
  virtual ~CDBHandle();

  // Opens a data-source name (bUseDSN) or a database file path.
  void Open(bool bUseDSN, const std::string& name, bool bReadOnly);
  void Close();
  kovacls::Connection& GetConnection();
  std::shared_ptr<kovacls::Database> GetDatabase();
  bool IsOpen() const { return database_ != nullptr; }
  bool IsReadOnly() const { return readOnly_; }

 private:
  std::shared_ptr<kovacls::Database> database_;
  bool readOnly_ = true;
};
