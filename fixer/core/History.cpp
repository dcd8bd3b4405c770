/*
 * Adds history rows to the notices of a Fix run and keeps the row set that those writes go
 * through. StampFixHistory reads the notices into a list first, then hands each to AddFixHistory,
 * which makes a fresh cHISTORYset, starts a row with AddNew, fills in status and text, and calls
 * Save. Inside the set, rows_ holds the records, at_ the position and current_ an editable copy of
 * the row there; edits to that copy reach the table only through Save, and moving to another row
 * drops them.
 */
#include "fixer/core/History.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "fixer/core/Config.h"
#include "fixer/core/Module1.h"

namespace fixer {

namespace {

using repairs::Record;
using repairs::Sql;
using repairs::Value;

constexpr std::size_t kOperatorWidth = 8;
constexpr const char* kDefaultStatus = "01";
constexpr std::string_view kColumns = "ntc_id, seq_no, oper_id, d_hist, st_cur, hist_text";

struct LocalTime {
  int year, month, day, hour, minute;
};

LocalTime Now() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
}

// A date as both engines store and read it.
std::string IsoDate(const LocalTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.year, t.month, t.day);
  return buf;
}

values::ComError Overflow(const std::string& what) {
  return values::ComError(values::kOverflow, "cHISTORYset", "Overflow: " + what);
}

values::ComError NoCurrentRow() {
  return values::ComError(3021, "cHISTORYset",
                          "Either BOF or EOF is True, or the current record has been deleted.");
}

// The next history number of a notice: one above its highest, 1 when it has
// none.  A number stored as text counts as the number it holds.  The
// numbers are 16-bit: one past 32767 is an overflow.
std::int16_t NextSeqNo(repairs::RepairDb& db, std::int32_t ntcId) {
  // An aggregate without GROUP BY yields one row even when no history row matches, so front() has
  // a record to read and a null maximum means that the notice has no history.
  Sql sql("select max(seq_no) as newseq_no from history where ntc_id = ");
  sql << ntcId;
  const Value highest = db.Select(sql).front()["newseq_no"];
  if (highest.IsNull()) return 1;
  const double next = highest.AsDouble(0) + 1;
  // Negated so that a NaN fails the test too. A highest number of 32766 gives 32767, the last that
  // fits; 32767 gives 32768 and raises the overflow before the narrowing below.
  if (!(next <= std::numeric_limits<std::int16_t>::max()))
    throw Overflow("notice " + std::to_string(ntcId) + " has no history number left");
  return Value::Real(next).AsInt16();
}

// The notice's status, empty when it has none.
std::string ReadNoticeStatus(repairs::RepairDb& db, const Value& ntcId) {
  Sql sql("select st_cur from notice where ntc_id = ");
  sql << ntcId;
  const std::vector<Record> rows = db.Select(sql);
  return rows.empty() ? std::string() : rows.front()["st_cur"].AsText();
}

}  // namespace

std::string FixHistoryText(const std::string& patternErrorText, int hour, int minute) {
  return std::string("MVTFixEN ") + kToolVersion + patternErrorText + " at " + std::to_string(hour) + ":" +
         std::to_string(minute);
}

// ---- cHISTORYset

cHISTORYset::cHISTORYset(Module1& m) : db_(m.MainConnection.Cn()) {}

// Rows read here are marked stored, so that Save updates them and Remove deletes them in the
// table. When nothing matches, the set is open but empty, and no error is raised.
void cHISTORYset::Init(const Value& ntcId, const Value& seqNo) {
  Sql condition(" where ntc_id = ");
  condition << ntcId;
  if (seqNo.IsNull())
    condition << (order == "desc" ? " order by seq_no desc" : " order by seq_no");
  else
    condition << " and seq_no = " << seqNo;
  rows_.clear();
  for (Record& r : db_.Rows("history", kColumns, condition)) rows_.push_back({std::move(r), true});
  open_ = true;
  at_ = 0;
  current_ = {};
  if (!eof()) LoadCurrentRow();
}

void cHISTORYset::AddNew(std::int32_t ntcId) {
  const std::string user = GetWindowsUserName();
  const std::string today = IsoDate(Now());
  // The number comes from the table, not from rows_, so a row started earlier must be saved before
  // the next AddNew, or both get the same number.
  const std::int16_t seq = NextSeqNo(db_, ntcId);
  // Opening on the new number leaves out the notice's older rows: with a highest number of 4, Init
  // looks for 5 and finds nothing. A set that is already open keeps its rows and gains the new one
  // at the end, whatever its order.
  if (!open_) Init(Value::Int(ntcId), Value::Int(seq));
  Record row;
  row.Set("ntc_id", Value::Int(ntcId));
  row.Set("seq_no", Value::Int(seq));
  row.Set("oper_id", Value::Text(user.substr(0, kOperatorWidth)));
  row.Set("d_hist", Value::Text(today));
  row.Set("st_cur", Value());
  row.Set("hist_text", Value());
  rows_.push_back({std::move(row), false});
  at_ = static_cast<std::ptrdiff_t>(rows_.size()) - 1;
  LoadCurrentRow();
}

std::int16_t cHISTORYset::count() const {
  if (rows_.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
    throw Overflow("more history rows than a count holds");
  return static_cast<std::int16_t>(rows_.size());
}

// The size is cast to signed because at_ can be -1, which an unsigned comparison would take for a
// position past the end.
bool cHISTORYset::eof() const { return at_ >= static_cast<std::ptrdiff_t>(rows_.size()); }
bool cHISTORYset::bof() const { return rows_.empty() || at_ < 0; }

cHISTORYset::Row& cHISTORYset::CurrentRow() {
  if (eof() || bof()) throw NoCurrentRow();
  return rows_[static_cast<std::size_t>(at_)];
}

void cHISTORYset::LoadCurrentRow() {
  const Record& r = CurrentRow().record;
  current_ = {r["ntc_id"], r["seq_no"], r["oper_id"], r["d_hist"].AsText(), r["st_cur"], r["hist_text"]};
}

// Landing outside the rows is allowed and leaves current_ blank; only a further step the same way
// raises 3021. From the last of three rows, NEXT sets at_ to 3 and eof() holds; a second NEXT
// throws. A seq_no that no row has also ends at eof(), and only this search changes noMatch_.
void cHISTORYset::Reposition(const std::string& where) {
  std::string upper = where;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  current_ = {};
  const auto size = static_cast<std::ptrdiff_t>(rows_.size());
  if (upper == "FIRST") {
    at_ = 0;
  } else if (upper == "LAST") {
    at_ = size - 1;
  } else if (upper == "NEXT") {
    if (eof()) throw NoCurrentRow();
    ++at_;
  } else if (upper == "PREVIOUS") {
    if (bof()) throw NoCurrentRow();
    --at_;
  } else {
    const double wanted = Value::Text(where).AsDouble(0);
    for (at_ = 0; at_ < size; ++at_)
      if (rows_[static_cast<std::size_t>(at_)].record["seq_no"].AsDouble(0) == wanted) break;
    noMatch_ = at_ >= size;
  }
  if (!eof() && !bof()) LoadCurrentRow();
}

void cHISTORYset::Save() {
  Row& row = CurrentRow();
  if (current_.d_hist.empty()) current_.d_hist = IsoDate(Now());
  // A status set by the caller is kept and saves the query on notice. When the notice has none
  // either, the column is written as null, not as empty text.
  if (current_.st_cur.AsText().empty()) {
    const std::string status = ReadNoticeStatus(db_, current_.ntc_id);
    current_.st_cur = status.empty() ? Value() : Value::Text(status);
  }
  const std::vector<std::pair<std::string, Value>> values = {
      {"ntc_id", current_.ntc_id},
      {"seq_no", current_.seq_no},
      {"d_hist", current_.d_hist.empty() ? Value() : Value::Text(current_.d_hist)},
      {"oper_id", current_.oper_id},
      {"st_cur", current_.st_cur},
      {"hist_text", current_.hist_text},
  };
  if (row.stored) {
    db_.Save("history", row.record, values);
    Record saved;
    for (const auto& [column, value] : values) saved.Set(column, value);
    // The rebuilt record takes over the old one's handle, so that a later Save or Remove still has
    // it to pass to the database object.
    saved.SetHandle(row.record.Handle());
    row.record = std::move(saved);
  } else {
    row.record = db_.Insert("history", values);
    row.stored = true;
  }
}

void cHISTORYset::Remove() {
  Row& row = CurrentRow();
  if (row.stored) db_.Delete("history", row.record);
  // at_ stays as it is and so points at the following row: removing index 1 of three makes the
  // former index 2 current. Removing the last row leaves the set at eof().
  rows_.erase(rows_.begin() + at_);
  current_ = {};
  if (!eof()) LoadCurrentRow();
}

void cHISTORYset::RemoveALL() {
  while (!eof() && !bof()) Remove();
}

// ---- The stamping

void AddFixHistory(Module1& m, const repairs::RepairDb& db, std::int32_t ntcId, const std::string& status) {
  try {
    const LocalTime now = Now();
    cHISTORYset set(db);
    set.AddNew(ntcId);
    cHISTORY& row = set.CurrentObject();
    row.st_cur = Value::Text(status);
    row.hist_text = Value::Text(FixHistoryText(m.PatternErrorText, now.hour, now.minute));
    set.Save();
  } catch (const repairs::BoxUndone&) {
    // This failure concerns the whole box and not one notice, so it must leave StampFixHistory's
    // loop; reported here, it would let the loop go on to the next notice.
    throw;
  } catch (...) {
    m.ReportRepairFailure();
  }
}

void StampFixHistory(Module1& m) {
  struct Notice {
    long long id;  // read whole: an id past 32 bits is an overflow, not another notice
    std::string status;
  };
  std::vector<Notice> notices;
  try {
    soci::session& sql = m.MainConnection.Cn();
    long long id = 0;
    std::string status;
    soci::indicator idInd, stInd;
    soci::statement st = m.NtcIdFilter > 0
                             ? (sql.prepare << "SELECT ntc_id, st_cur FROM notice WHERE ntc_id = :n ORDER BY ntc_id",
                                soci::use(m.NtcIdFilter), soci::into(id, idInd), soci::into(status, stInd))
                             : (sql.prepare << "SELECT ntc_id, st_cur FROM notice ORDER BY ntc_id",
                                soci::into(id, idInd), soci::into(status, stInd));
    st.execute();
    while (st.fetch()) {
      if (idInd != soci::i_ok) continue;  // a notice without an id has no history to add to
      // The status handed on is therefore never empty, and Save does not look it up again for
      // these rows.
      notices.push_back({id, stInd == soci::i_ok && !status.empty() ? status : kDefaultStatus});
    }
  } catch (...) {
    m.ReportRepairFailure();
    return;
  }
  try {
    const repairs::RepairDb db(m.MainConnection.Cn());
    repairs::RunAsBox(m.MainConnection.Cn(), [&] {
      for (const Notice& n : notices) {
        if (n.id < std::numeric_limits<std::int32_t>::min() || n.id > std::numeric_limits<std::int32_t>::max())
          throw Overflow("the notice id " + std::to_string(n.id) + " does not fit in 32 bits");
        AddFixHistory(m, db, static_cast<std::int32_t>(n.id), n.status);
      }
    });
  } catch (const repairs::FileHeld&) {
    // Passed on without being shown or counted in ReportedFailures, which leaves the reporting to
    // the caller.
    throw;
  } catch (...) {
    m.ReportRepairFailure();
  }
}

}  // namespace fixer
