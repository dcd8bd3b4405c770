// Small text utilities that every table class uses on table and column names.
//
// Trimming removes blanks, tabs and line feeds, never a carriage return; the
// case mappings are those of the C locale (only A to Z and a to z change).
// Each returns a new text and leaves its argument as it was.
#pragma once

#include <string>
#include <string_view>

class CUtil {
 public:
  static std::string TrimLeft(std::string_view text);
  static std::string TrimRight(std::string_view text);
  static std::string Trim(std::string_view text);
  static std::string ToUpper(std::string_view text);
  static std::string ToLower(std::string_view text);
};

// A number read as the C library's atoi reads a text, but never past the
// text's end: leading white space, an optional sign, then digits up to the
// first other character; no digit reads as 0.  Digits beyond what any 32-bit
// value needs stop counting, so the result never overflows.
long long AtoiText(std::string_view text);
