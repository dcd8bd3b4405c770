#include "fixer/core/History.h"

#include <chrono>
#include <vector>

#include "fixer/core/Config.h"
#include "fixer/core/Module1.h"

namespace fixer {

namespace {

constexpr std::size_t kOperatorWidth = 8;
constexpr const char* kDefaultStatus = "01";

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

// The next history number of a notice: one above its highest, 1 when it has
// none.  The numbers are 16-bit: one past 32767 is an error.
int NextSeqNo(soci::session& sql, std::int32_t ntcId) {
  int highest = 0;
  soci::indicator ind = soci::i_null;
  sql << "SELECT MAX(seq_no) FROM history WHERE ntc_id = :n", soci::use(ntcId), soci::into(highest, ind);
  if (ind != soci::i_ok) return 1;
  if (highest >= 32767)
    throw values::ComError(values::kOverflow, "cHISTORYset", "Overflow: notice " + std::to_string(ntcId) +
                                                                 " has no history number left");
  return highest + 1;
}

// The notice's status, empty when it has none.
std::string ReadNoticeStatus(soci::session& sql, std::int32_t ntcId) {
  std::string status;
  soci::indicator ind = soci::i_null;
  sql << "SELECT st_cur FROM notice WHERE ntc_id = :n", soci::use(ntcId), soci::into(status, ind);
  return sql.got_data() && ind == soci::i_ok ? status : std::string();
}

}  // namespace

std::string FixHistoryText(const std::string& patternErrorText, int hour, int minute) {
  return std::string("MVTFixEN ") + kToolVersion + patternErrorText + " at " + std::to_string(hour) + ":" +
         std::to_string(minute);
}

void AddFixHistory(Module1& m, std::int32_t ntcId, const std::string& status) {
  try {
    soci::session& sql = m.MainConnection.Cn();
    const LocalTime now = Now();
    std::string oper = GetWindowsUserName().substr(0, kOperatorWidth);
    int seqNo = NextSeqNo(sql, ntcId);
    std::string stCur = status.empty() ? ReadNoticeStatus(sql, ntcId) : status;
    soci::indicator stInd = stCur.empty() ? soci::i_null : soci::i_ok;
    std::string day = IsoDate(now);
    std::string text = FixHistoryText(m.PatternErrorText, now.hour, now.minute);
    sql << "INSERT INTO history (ntc_id, seq_no, d_hist, oper_id, st_cur, hist_text)"
           " VALUES (:n, :s, :d, :o, :st, :t)",
        soci::use(ntcId), soci::use(seqNo), soci::use(day), soci::use(oper), soci::use(stCur, stInd),
        soci::use(text);
  } catch (...) {
    ShowRepairError(m.messages);
  }
}

void StampFixHistory(Module1& m) {
  struct Notice {
    std::int32_t id;
    std::string status;
  };
  std::vector<Notice> notices;
  try {
    soci::session& sql = m.MainConnection.Cn();
    int id = 0;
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
      notices.push_back({id, stInd == soci::i_ok && !status.empty() ? status : kDefaultStatus});
    }
  } catch (...) {
    ShowRepairError(m.messages);
    return;
  }
  for (const Notice& n : notices) AddFixHistory(m, n.id, n.status);
}

}  // namespace fixer
