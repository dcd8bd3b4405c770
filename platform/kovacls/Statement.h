// Prepared statements with typed bind buffers, kept per connection for reuse.
//
// SOCI binds a statement to the addresses of its variables once, at prepare
// time; a Prepared therefore owns its buffers (one Slot per parameter and per
// result column, never moved after binding) and is executed again and again
// with new values in them.  A Lease hands one Prepared to one user at a time
// and gives it back to its connection's pool when it ends, so two table
// objects on the same table never share a statement that one of them is
// still reading.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include <soci/soci.h>

namespace kovacls::detail {

class Session;

enum class SlotType { Int, Int64, Double, Text };

struct Slot {
  SlotType type = SlotType::Int;
  int i = 0;
  long long ll = 0;
  double d = 0;
  std::string s;
  soci::indicator ind = soci::i_ok;

  bool IsNull() const { return ind == soci::i_null; }
  void SetNull() { ind = soci::i_null; }
  void Set(int v) { i = v, ind = soci::i_ok; }
  void Set(long long v) { ll = v, ind = soci::i_ok; }
  void Set(double v) { d = v, ind = soci::i_ok; }
  void Set(std::string v) { s = std::move(v), ind = soci::i_ok; }
};

class Prepared {
 public:
  Prepared(soci::session& sql, const std::string& text, std::span<const SlotType> params,
           std::span<const SlotType> results);
  Prepared(const Prepared&) = delete;
  Prepared& operator=(const Prepared&) = delete;

  // Runs the statement with the parameters as they stand; true when a first
  // result row was fetched into the results.
  bool Execute();
  // The next result row; false at the end.
  bool Fetch();
  long long AffectedRows() { return statement_.get_affected_rows(); }
  soci::statement& Statement() { return statement_; }
  const std::string& Text() const { return text_; }

  std::vector<Slot> params;
  std::vector<Slot> results;

 private:
  std::string text_;
  soci::statement statement_;
};

class Lease {
 public:
  Lease() = default;
  Lease(std::shared_ptr<Session> session, Prepared* prepared) : session_(std::move(session)), prepared_(prepared) {}
  Lease(Lease&& other) noexcept { *this = std::move(other); }
  Lease& operator=(Lease&& other) noexcept;
  ~Lease() { Release(); }

  explicit operator bool() const { return prepared_ != nullptr; }
  Prepared* operator->() const { return prepared_; }
  Prepared& operator*() const { return *prepared_; }
  // Gives the statement back to its pool (reset, ready for the next user).
  void Release();

 private:
  std::shared_ptr<Session> session_;
  Prepared* prepared_ = nullptr;
};

}  // namespace kovacls::detail
