// The question dialog's checks, without the dialog: what the OK button does
// with the typed text in each of the three modes the tool asks in.  The
// window's dialog shows the message and stays open, or closes with the
// answer; keeping the rules here lets them run without a display.
#pragma once

#include <string>
#include <string_view>

namespace fixer {

// The modes a caller sets on the dialog before it shows it.
inline constexpr std::string_view kModeCompare = "Compare";  // an id and the compare option
inline constexpr std::string_view kModeFtp = "FTP";          // an id
inline constexpr std::string_view kModeFtpDate = "FTPDate";  // a date YYYYMMDD

struct QuestionCheck {
  bool accepted = false;
  // The answer when accepted; otherwise the message (critical icon).
  std::string answerOrMessage;
};

// The OK button of `mode` for the typed `text`; `option` is the compare
// option letter ("P" page number, "G" group id) that mode "Compare" appends.
QuestionCheck CheckQuestionAnswer(std::string_view mode, std::string_view text, char option);

}  // namespace fixer
