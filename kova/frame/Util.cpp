/*
 * Trims and case-maps texts byte by byte and reads decimal integers from them, with no state
 * shared between calls, so the functions can be used in any order.
 */
#include "Util.h"

namespace {

bool IsTrimmed(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

std::string CUtil::TrimLeft(std::string_view text) {
  std::size_t b = 0;
  while (b < text.size() && IsTrimmed(text[b])) ++b;
  return std::string(text.substr(b));
}

std::string CUtil::TrimRight(std::string_view text) {
  std::size_t e = text.size();
  while (e > 0 && IsTrimmed(text[e - 1])) --e;
  return std::string(text.substr(0, e));
}

std::string CUtil::Trim(std::string_view text) { return TrimLeft(TrimRight(text)); }

std::string CUtil::ToUpper(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string CUtil::ToLower(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

long long AtoiText(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long v = 0;
  // Digits past the limit are still consumed but no longer counted. For "1234567890123" the value
  // reaches 123456789012 after twelve digits, is then above the limit, and the final 3 is dropped.
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
    if (v < 100000000000LL) v = v * 10 + (s[i] - '0');
  return negative ? -v : v;
}
