// The row-deletion object: deletes every row of one notice from one table,
// on a connection that is already open.
//
//   kovacls::RowDeletion d;
//   d.SetConnection(db.Connection());
//   d.SetNoticeId(42);
//   d.DeleteRows("PROVN     ");   // a table name as a block holds it
//
// It serves two tables: provn, whose rows hang below the notice's groups,
// and tr_aff_ntw.  The name is matched without the blanks, tabs and line
// feeds around it and without regard to ASCII case; any other name is
// refused (InvalidArgument).  The rows go in one statement.  Inside a
// transaction that the caller began on the connection the deletion joins it
// and commits nothing; otherwise it joins the request transaction that is
// open, or runs in one of its own that is committed before DeleteRows
// returns, and a failed commit is its failure.  A read-only connection
// refuses it.  No rows to delete is not a failure.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace kovacls {

namespace detail {
class Session;
}

class Connection;

class RowDeletion {
 public:
  void SetConnection(kovacls::Connection& connection);
  std::int32_t NoticeId() const { return noticeId_; }
  void SetNoticeId(std::int32_t id) { noticeId_ = id; }
  // The rows deleted; the count is the component's own addition.
  long long DeleteRows(std::string_view table);

 private:
  std::shared_ptr<detail::Session> session_;
  std::int32_t noticeId_ = 0;
};

}  // namespace kovacls
