/*
 * Gives error values their texts and builds the exception that carries them. The text for what()
 * is fixed at construction: the description, else the system text, else the code in hexadecimal.
 */
#include "values/error.h"

#include <cstdio>

namespace values {

std::string SystemMessage(HResult hr) {
  switch (static_cast<std::uint32_t>(hr)) {
    case 0x80004005u: return "Unspecified error";
    case 0x8007000Eu: return "Not enough memory resources are available to complete this operation.";
    case 0x80070057u: return "The parameter is incorrect.";
    case 0x80020005u: return "Type mismatch.";
    case 0x8002000Au: return "Out of present range.";
    case 0x80040154u: return "Class not registered";
    default: return {};
  }
}

static std::string Describe(HResult hr, const std::string& description) {
  if (!description.empty()) return description;
  std::string text = SystemMessage(hr);
  if (!text.empty()) return text;
  char buf[32];
  std::snprintf(buf, sizeof buf, "Unknown error 0x%0X", static_cast<unsigned>(hr));
  return buf;
}

// what_ is built from the member description_, because the parameter has been moved from by then.
// This relies on description_ being declared before what_ in the class.
ComError::ComError(HResult hr, std::string source, std::string description)
    : hr_(hr), hasInfo_(true), source_(std::move(source)), description_(std::move(description)),
      what_(Describe(hr_, description_)) {}

ComError::ComError(HResult hr) : hr_(hr), hasInfo_(false), what_(Describe(hr, {})) {}

}  // namespace values
