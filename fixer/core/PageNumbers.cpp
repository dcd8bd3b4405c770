/*
 * Numbers the groups of one notice: the typed id selects the rows of grp, a sorted query fixes
 * their order, and each group's position in that order is written back as page_no. The command
 * function checks for an open database and turns the result into a message box, while the inner
 * function asks, validates and updates on MainConnection.
 */
#include "fixer/core/PageNumbers.h"

#include <charconv>
#include <vector>

#include "fixer/core/Module1.h"
#include "fixer/core/repairs/RepairSql.h"
#include "fixer/core/Question.h"

namespace fixer {

namespace {

constexpr const char* kNoDatabase = "No Database is open!";

// The typed notice id: exactly nine decimal digits.
bool ParseNoticeId(const std::string& text, std::int32_t& id) {
  if (text.size() != 9) return false;
  for (char ch : text)
    if (ch < '0' || ch > '9') return false;
  // Nine digits give at most 999999999, which fits the 32-bit id. Leading zeros are accepted, so
  // "000000012" becomes 12.
  return std::from_chars(text.data(), text.data() + text.size(), id).ec == std::errc();
}

}  // namespace

bool AddPageNoToGroups(Module1& m, Question& question) {
  m.QuestionAnswer = question.Ask("FTP", "What is the Transaction id ?");
  if (m.QuestionAnswer.empty()) return false;
  std::int32_t ntcId = 0;
  if (!ParseNoticeId(m.QuestionAnswer, ntcId))
    throw values::ComError(values::kInvalidArg, "AddPageNoToGroups",
                           "The transaction id " + m.QuestionAnswer + " is not nine digits");
  soci::session& sql = m.MainConnection.Cn();
  // One unit, which takes the write lock when it begins.  NULLs sort as the
  // lowest value, whatever the engine's own habit; codes and names compare
  // without regard to case.
  repairs::RunAsUnit(sql, [&] {
    // The ids are collected in full before the first update, and the inner block ends the select's
    // statement, so no read of grp is still open when its rows are changed.
    std::vector<int> groups;
    {
      int grpId = 0;
      soci::statement st = (sql.prepare << "SELECT grp_id FROM grp WHERE ntc_id = :n ORDER BY lower(emi_rcp) DESC "
                                           "NULLS LAST, lower(beam_name) ASC NULLS FIRST, grp_id ASC",
                            soci::use(ntcId), soci::into(grpId));
      st.execute();
      while (st.fetch()) groups.push_back(grpId);
    }
    // Checked before any row is written: 32767 groups pass, 32768 throw with no page number
    // changed.
    if (groups.size() > 32767)
      throw values::ComError(values::kOverflow, "AddPageNoToGroups", "Overflow: more than 32767 groups");
    int page = 0, grpId = 0;
    // Prepared once and bound to the two variables themselves, so each execute sends the values
    // assigned just before it. With groups 12 and 7 in that order, 12 gets page 1 and 7 gets page
    // 2.
    soci::statement update = (sql.prepare << "UPDATE grp SET page_no = :p WHERE grp_id = :g", soci::use(page),
                              soci::use(grpId));
    for (std::size_t i = 0; i < groups.size(); ++i) {
      page = static_cast<int>(i) + 1;
      grpId = groups[i];
      update.execute(true);
    }
  });
  return true;
}

void AddPageNoToGroupsCommand(Module1& m, Question& question) {
  if (m.DatabaseName.empty()) {
    m.messages.Show(kNoDatabase, "", Icon::Critical);
    return;
  }
  try {
    AddPageNoToGroups(m, question);
  } catch (...) {
    m.messages.Show(kNoDatabase, "", Icon::Critical);
    return;
  }
  m.messages.Show("Page Nos added.", "", Icon::Information);
}

}  // namespace fixer
