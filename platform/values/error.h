// Error values: the stand-in for the platform's HRESULT and the error object
// that travels with it (a source and a description).
//
// An error value is a 32-bit code whose top bit marks failure.  Components
// raise ComError; the library turns it into its own exception and return code,
// so a ComError must always carry the value the component meant.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace values {

using HResult = std::int32_t;

constexpr HResult kOk = 0;
constexpr HResult kFail = static_cast<HResult>(0x80004005u);
constexpr HResult kOutOfMemory = static_cast<HResult>(0x8007000Eu);
constexpr HResult kInvalidArg = static_cast<HResult>(0x80070057u);
constexpr HResult kTypeMismatch = static_cast<HResult>(0x80020005u);  // DISP_E_TYPEMISMATCH
constexpr HResult kOverflow = static_cast<HResult>(0x8002000Au);      // DISP_E_OVERFLOW
constexpr HResult kClassNotRegistered = static_cast<HResult>(0x80040154u);

inline bool Failed(HResult hr) { return hr < 0; }

// The system text of an error value, as the platform would give it for the
// values this system raises itself; empty for any other value.
std::string SystemMessage(HResult hr);

class ComError : public std::exception {
 public:
  // An error with error information (the usual case for a component).
  ComError(HResult hr, std::string source, std::string description);
  // An error without error information: what() falls back on the system text.
  explicit ComError(HResult hr);

  HResult Error() const { return hr_; }
  bool HasErrorInfo() const { return hasInfo_; }
  const std::string& Source() const { return source_; }
  const std::string& Description() const { return description_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  HResult hr_;
  bool hasInfo_;
  std::string source_;
  std::string description_;
  std::string what_;
};

}  // namespace values
