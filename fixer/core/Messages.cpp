/*
 * Writes messages to standard error and turns exceptions into the one error form that the repair
 * error box prints. A catch block calls ShowRepairError, which takes the exception in flight
 * through CurrentError and AsComError and shows its number and text.
 */
#include "fixer/core/Messages.h"

#include <iostream>

#include <soci/soci.h>

namespace fixer {

void StderrMessages::Show(std::string_view text, std::string_view caption, Icon icon) {
  if (!caption.empty()) std::cerr << caption << ": ";
  std::cerr << text << '\n';
  std::cerr.flush();
}

values::ComError AsComError(const std::exception& e) {
  if (const auto* c = dynamic_cast<const values::ComError*>(&e)) return *c;
  if (const auto* s = dynamic_cast<const soci::soci_error*>(&e))
    return values::ComError(values::kFail, "MVTFixV7", s->get_error_message());
  return values::ComError(values::kFail, "MVTFixV7", e.what());
}

values::ComError CurrentError() {
  try {
    // Rethrowing is how the exception in flight gets a type to test; with none in flight, this
    // statement ends the process.
    throw;
  } catch (const std::exception& e) {
    return AsComError(e);
  } catch (...) {
    return values::ComError(values::kFail, "MVTFixV7", "Unexpected failure");
  }
}

void ShowRepairError(Messages& messages, const values::ComError& error) {
  const std::string description = error.HasErrorInfo() ? error.Description() : error.what();
  messages.Show(std::to_string(error.Error()) + " " + description, "", Icon::None);
}

void ShowRepairError(Messages& messages) { ShowRepairError(messages, CurrentError()); }

}  // namespace fixer
