// Texts between the library and the database.  The library's texts are
// single-byte, Latin-1 for bytes 0x80 and up, padded with spaces to the
// column's width; the database keeps them right-trimmed, in UTF-8, and a blank
// text as NULL.  Text keys match without regard to ASCII case.
#pragma once

#include <string>
#include <string_view>

namespace kovacls {

// One pass over a text: its length without trailing spaces, whether it is
// blank (the library's NULL text) and whether it is all ASCII.
struct TextShape {
  std::size_t kept = 0;
  bool blank = true;
  bool ascii = true;
};
TextShape ShapeOf(std::string_view text);
// No byte above 0x7F.
bool IsAscii(std::string_view text);
// Without trailing spaces.
std::string_view TrimRight(std::string_view text);
// Nothing but blanks, tabs and line feeds: the library's NULL text.
bool IsBlank(std::string_view text);
// A to Z become a to z; nothing else changes.
std::string AsciiLower(std::string_view text);
// Each byte taken as a Latin-1 character.
std::string Latin1ToUtf8(std::string_view latin1);
// Back to single bytes.  A character beyond Latin-1 becomes '?'; a byte that
// is not part of a well-formed UTF-8 sequence is taken as Latin-1 itself.
std::string Utf8ToLatin1(std::string_view utf8);
// Case-insensitive (ASCII) equality.
bool SameName(std::string_view a, std::string_view b);

}  // namespace kovacls
