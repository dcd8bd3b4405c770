// Failures inside the library.
//
// Every failure of a request is a CKovaException: a message for the caller,
// a location (as a rule "Class::Operation", a handler's or export's plain
// name, or a component error's source) and the return code.  The return
// codes themselves are part of the library's interface (kova.h).
//
// An error of the data-access component arrives as a values::ComError and is
// turned into a CKovaException here, so that its code is the offset of the
// error value in the component's range (0x80040200 to 0x8004FFFF), or the
// error value itself outside that range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "kova.h"
#include "values/error.h"

class CKovaException : public std::exception {
 public:
  CKovaException(std::string message, std::string location, std::int32_t code);
  explicit CKovaException(const values::ComError& error);

  // "<message> in <location> (Error code : <code>)".
  const char* what() const noexcept override { return what_.c_str(); }
  const std::string& GetMessage() const { return message_; }
  const std::string& GetLocation() const { return location_; }
  std::int32_t GetCode() const { return code_; }

 private:
  std::string message_;
  std::string location_;
  std::int32_t code_;
  std::string what_;
};

// Throws CKovaException (message, location, code) when the condition is false
// and the throw flag is set.
void Check(bool condition, std::string_view message, std::string_view location, std::int32_t code,
           bool throwFlag = true);

// Hands a text out through a caller's message buffer of KV_MESSAGE_SIZE
// bytes: at most 299 characters of it (up to its first zero byte) and a
// terminating zero.  Nothing is written into a null buffer.
void CopyErrMsg(char* buffer, std::string_view text);
