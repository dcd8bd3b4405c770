// Prepared statements with typed bind buffers, kept per connection for reuse.
//
// A statement is bound to the addresses of its variables once, at prepare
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

#include "kovacls/Slot.h"

namespace kovacls::detail {

class Session;

// A prepared statement with its bind buffers.  Each engine prepares its own
// (Engine::Prepare) on the engine's own client library.
class Prepared {
 public:
  Prepared(std::string text, std::span<const SlotType> params, std::span<const SlotType> results);
  Prepared(const Prepared&) = delete;
  Prepared& operator=(const Prepared&) = delete;
  virtual ~Prepared() = default;

  // Runs the statement with the parameters as they stand; true when a first
  // result row was fetched into the results.
  virtual bool Execute() = 0;
  // Runs it with these values in place of the parameters (first, then rest),
  // which must outlive the execution and match the parameters' types.
  virtual bool ExecuteWith(std::span<const Slot> first, std::span<const Slot> rest);
  // The next result row; false at the end.
  virtual bool Fetch() = 0;
  // The rows that the last execution changed.
  virtual long long AffectedRows() = 0;
  // Ends a reading statement's use so that it holds no locks while idle.
  virtual void Reset() = 0;
  // Keeps the rows of a selection still being read in memory, so that the
  // statement holds no lock while they are fetched: the current row stays in
  // the results, and Fetch hands out the kept ones.  A writer must not start
  // a transaction while its own connection holds a read lock (SQLite refuses
  // at once instead of waiting).  Nothing to do where the engine has sent the
  // whole result already.
  virtual void Detach() {}
  const std::string& Text() const { return text_; }

  std::vector<Slot> params;
  std::vector<Slot> results;

 private:
  friend class Session;
  std::string text_;
  Prepared* nextIdle_ = nullptr;  // the session's next idle statement of the same text
  Prepared** idle_ = nullptr;     // the head of the session's idle statements of this text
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
