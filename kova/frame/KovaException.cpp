/*
 * Builds the library's exception from given parts or from a component error, with its what text
 * made in advance. Check throws it when a condition fails, and CopyErrMsg brings a text into a
 * caller's fixed-size buffer.
 */
#include "KovaException.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint32_t kComponentFirst = 0x80040200u;
constexpr std::uint32_t kComponentLast = 0x8004FFFFu;

std::string WhatText(const std::string& message, const std::string& location, std::int32_t code) {
  return message + " in " + location + " (Error code : " + std::to_string(code) + ")";
}

}  // namespace

// The what text is built from the members because the parameters have been moved from by then.
// Members are initialised in the order of their declaration, so what_ must stay declared after the
// other three.
CKovaException::CKovaException(std::string message, std::string location, std::int32_t code)
    : message_(std::move(message)),
      location_(std::move(location)),
      code_(code),
      what_(WhatText(message_, location_, code_)) {}

CKovaException::CKovaException(const values::ComError& error) : location_("???"), code_(0) {
  const auto hr = static_cast<std::uint32_t>(error.Error());
  // Codes in this range are counted from its start, so 0x80040205 becomes 5; others keep their
  // full value.
  if (hr >= kComponentFirst && hr <= kComponentLast) {
    code_ = static_cast<std::int32_t>(hr - kComponentFirst);
    message_ = error.Description();
    location_ = error.Source();
  } else {
    code_ = error.Error();
    if (error.HasErrorInfo()) {
      message_ = error.Description();
      location_ = error.Source();
    } else {
      message_ = values::SystemMessage(error.Error());
      while (!message_.empty() && (message_.back() == '\n' || message_.back() == '\r')) message_.pop_back();
      if (message_.empty()) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "Unknown error 0x%0lX", static_cast<unsigned long>(hr));
        message_ = buf;
      }
    }
  }
  what_ = WhatText(message_, location_, code_);
}

void Check(bool condition, std::string_view message, std::string_view location, std::int32_t code,
           bool throwFlag) {
  if (!condition && throwFlag) throw CKovaException(std::string(message), std::string(location), code);
}

void CopyErrMsg(char* buffer, std::string_view text) {
  if (buffer == nullptr) return;
  const std::size_t end = text.find('\0');
  // Stops at the first zero byte or one short of KV_MESSAGE_SIZE, which leaves room for the
  // terminator; the buffer must hold KV_MESSAGE_SIZE bytes.
  const std::size_t n = std::min<std::size_t>(end == std::string_view::npos ? text.size() : end, KV_MESSAGE_SIZE - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}
