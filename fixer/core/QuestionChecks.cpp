/*
 * Decides whether a typed answer is accepted, and returns either the answer or the message that
 * refuses it. The mode picks the date check or the id check; both test the length first, then the
 * digits, and the date check goes on to the ranges of its parts.
 */
#include "fixer/core/QuestionChecks.h"

#include <algorithm>

namespace fixer {
namespace {

// True for empty text too, so callers check the length first.
bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The caller must have checked the digits.
int Number(std::string_view digits) {
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

QuestionCheck Refuse(std::string text) { return {false, std::move(text)}; }

QuestionCheck CheckId(std::string_view text) {
  if (text.size() != 9) return Refuse(" 9 characters are requiered.");
  if (!AllDigits(text)) return Refuse("Id is invalid.");
  return {true, std::string(text)};
}

QuestionCheck CheckDate(std::string_view text) {
  if (text.size() != 8) return Refuse(" 8 characters are requiered.");
  if (!AllDigits(text)) return Refuse("Date is invalid.");
  // "19991231" is split by position into 1999, 12 and 31.
  if (Number(text.substr(0, 4)) < 1800) return Refuse("Error in YEAR (YYYYMMDD).");
  if (Number(text.substr(4, 2)) >= 13) return Refuse("Error in MONTH (YYYYMMDD).");
  if (Number(text.substr(6, 2)) >= 32) return Refuse("Error in DAY (YYYYMMDD).");
  return {true, std::string(text)};
}

}  // namespace

QuestionCheck CheckQuestionAnswer(std::string_view mode, std::string_view text, char option) {
  if (mode == kModeFtpDate) return CheckDate(text);
  QuestionCheck id = CheckId(text);
  // Only an accepted id takes the letter, "123456789" with 'P' giving "123456789P"; a refusal's
  // message stays as it is.
  if (id.accepted && mode == kModeCompare) id.answerOrMessage += option;
  return id;
}

}  // namespace fixer
