#include "kovacls/RowDeletion.h"

#include <algorithm>
#include <array>

#include "ddl/Ddl.h"
#include "facts/tables.h"
#include "kovacls/Database.h"
#include "kovacls/Errors.h"
#include "kovacls/NoticeRows.h"
#include "kovacls/Session.h"
#include "kovacls/Text.h"

namespace kovacls {

namespace {
constexpr std::string_view kWhere = "KOVACLS.RowDeletion::DeleteRows";

// The tables whose rows of a notice can be deleted together.
constexpr std::array<const schema::TableFacts*, 2> kDeletable = {&schema::kProvn, &schema::kTrAffNtw};

std::string_view Trimmed(std::string_view name) {
  constexpr std::string_view kBlanks = " \t\n";
  const auto first = name.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return name.substr(first, name.find_last_not_of(kBlanks) - first + 1);
}
}  // namespace

void RowDeletion::SetConnection(kovacls::Connection& connection) {
  if (!connection.IsOpen()) Raise(Error::NotOpen, "KOVACLS.RowDeletion::Connection", "The connection is closed");
  session_ = connection.session_;
}

long long RowDeletion::DeleteRows(std::string_view table) {
  const std::string name = AsciiLower(Trimmed(table));
  const schema::TableFacts* facts = schema::FindTable(name);
  if (!facts || std::find(kDeletable.begin(), kDeletable.end(), facts) == kDeletable.end())
    Raise(Error::InvalidArgument, kWhere, "Rows of a notice cannot be deleted from the table " + name);
  if (!session_) Raise(Error::NotOpen, kWhere, "No connection has been given");
  session_->Check(kWhere);
  session_->CheckWritable(kWhere, facts->name);

  // Deleting rows never raises a number, so unlike an update it needs no
  // numbering lock: what others know of the highest numbers stays safe.
  static constexpr detail::SlotType kNoticeParam[] = {detail::SlotType::Int};
  const std::string sql = "DELETE FROM " + schema::Quote(facts->name) + detail::NoticeRowsWhere(*facts);
  long long deleted = 0;
  {
    std::shared_ptr<detail::WriteShare> share;
    try {
      session_->JoinWrite(share);
      session_->Atomic(false, [&] {
        session_->ForgetNumbers(*facts);
        detail::Lease del = session_->Statement(sql, kNoticeParam, {});
        del->params[0].Set(static_cast<int>(noticeId_));
        del->Execute();
        deleted = del->AffectedRows();
      });
    } catch (const std::exception& e) {
      detail::RaiseDatabase(kWhere, std::string(facts->name) + ": deleting the rows of notice " +
                                        std::to_string(noticeId_) + " failed",
                            e);
    }
  }
  // A transaction of our own was committed as the share ended; a failed
  // commit is reported here rather than at the connection's next call.
  session_->Check(kWhere);
  return deleted;
}

}  // namespace kovacls
