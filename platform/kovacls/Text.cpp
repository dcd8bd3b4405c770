/*
 * Helpers for text as bytes: trimming, blank tests, ASCII case and conversion between Latin-1 and
 * UTF-8. None of them consults the locale, and case folding touches only A to Z. Both converters
 * return pure ASCII text unchanged after one call of IsAscii.
 */
#include "kovacls/Text.h"

#include <cstdint>
#include <cstring>

namespace kovacls {

// Strips spaces only, not tabs or newlines. The result is a view into the caller's text and must
// not outlive it.
std::string_view TrimRight(std::string_view text) {
  std::size_t e = text.size();
  while (e > 0 && text[e - 1] == ' ') --e;
  return text.substr(0, e);
}

// Empty text counts as blank.
bool IsBlank(std::string_view text) {
  for (char ch : text)
    if (ch != ' ' && ch != '\t' && ch != '\n') return false;
  return true;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& ch : out)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return out;
}

// The blank test can stop at the kept length, since only spaces lie beyond it.
TextShape ShapeOf(std::string_view text) {
  TextShape shape;
  shape.kept = TrimRight(text).size();
  for (std::size_t i = 0; i < shape.kept && shape.blank; ++i)
    if (text[i] != ' ' && text[i] != '\t' && text[i] != '\n') shape.blank = false;
  shape.ascii = IsAscii(text);
  return shape;
}

bool IsAscii(std::string_view text) {
  // Eight bytes at a time: every text of every row read passes here.
  std::uint64_t any = 0;
  // The words are only ORed together and tested for high bits, so byte order does not matter;
  // memcpy allows any alignment.
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    any |= word;
  }
  for (; i < text.size(); ++i) any |= static_cast<unsigned char>(text[i]);
  return (any & 0x8080808080808080ULL) == 0;
}

std::string Latin1ToUtf8(std::string_view latin1) {
  if (IsAscii(latin1)) return std::string(latin1);
  std::string out;
  out.reserve(latin1.size());
  for (char ch : latin1) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out += ch;
    } else {
      // 0xE9 becomes 0xC3 0xA9: the top two bits go into the first byte, the low six into the
      // second.
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

std::string Utf8ToLatin1(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  const std::size_t n = utf8.size();
  for (std::size_t i = 0; i < n;) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // Continuation bytes and 0xC0, 0xC1 cannot start a sequence and get length 0; bytes from 0xF5
    // up fall into the three-byte case and are reset by the next line.
    int len = b >= 0xF0 && b < 0xF5 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
    if (b >= 0xF5) len = 0;
    bool ok = len > 0 && i + static_cast<std::size_t>(len) <= n;
    // The mask keeps the lead byte's payload: for 0xC3 0xA9 it leaves 3, and the loop makes (3 <<
    // 6) | 0x29 = 0xE9.
    unsigned cp = ok ? (b & (0x7F >> len)) : 0;
    for (int k = 1; ok && k < len; ++k) {
      const auto c = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      if ((c & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // A malformed byte is copied as it is, and decoding resumes at the very next byte.
    if (!ok) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    out += cp <= 0xFF ? static_cast<char>(cp) : '?';
    i += static_cast<std::size_t>(len);
  }
  return out;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace kovacls
