// How the repair tool tells its user something: one message with a text, a
// caption and an icon.  The window shows each message as a message box; the
// automatic run, which has no window, writes it to standard error.  Every
// part of the tool's core reports through this interface and nothing else.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "values/error.h"

namespace fixer {

enum class Icon { None, Information, Exclamation, Critical };

class Messages {
 public:
  virtual ~Messages() = default;
  // Shows one message and returns when the user has seen it (OK).
  virtual void Show(std::string_view text, std::string_view caption, Icon icon) = 0;
};

// Writes each message to standard error, one line per line of its text: the
// messages of a run without a window.
class StderrMessages : public Messages {
 public:
  void Show(std::string_view text, std::string_view caption, Icon icon) override;
};

// A failure as the tool's error: its number and description.  A ComError
// keeps its own; any other failure (an engine's, a library's) is the
// platform's unspecified failure 0x80004005 with the failure's text.
values::ComError AsComError(const std::exception& e);
// The same for whatever exception is in flight (call only inside a catch).
values::ComError CurrentError();

// The repair error box: the error's number in decimal, one blank and its
// description; no icon, no caption.  Changes no state.
void ShowRepairError(Messages& messages, const values::ComError& error);
// The same for the exception in flight: the form every repair's handler uses,
//   catch (...) { ShowRepairError(m.messages); }
void ShowRepairError(Messages& messages);

}  // namespace fixer
