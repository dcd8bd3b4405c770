/*
 * Reads and writes the fields of a fixed-layout record in memory that the caller lends. Field
 * accessors take the attached address from Bytes, which throws when there is none, and setters
 * with a limited range of values check them before the first byte is stored. GetDigits and GetText
 * bound their reads by the field's width, because the record has no terminators. The static
 * reporting functions take an address directly and only log when it is null.
 */
#include "ExchangeCracker.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "KovaException.h"
#include "Log.h"
#include "Util.h"

using exchange::Field;

namespace {

int GetDigits(const unsigned char* b, Field f) {
  // The view ends with the field, which matters where digits may follow: the data-source name
  // comes right after the connect id and may begin with a digit.
  return static_cast<int>(AtoiText({reinterpret_cast<const char*>(b + f.offset), static_cast<std::size_t>(f.width)}));
}

// The text of a field up to its first zero byte.
std::string GetText(const unsigned char* b, Field f) {
  const auto* p = reinterpret_cast<const char*>(b + f.offset);
  return std::string(p, strnlen(p, static_cast<std::size_t>(f.width)));
}

// A text up to its first zero byte, as a C string argument would end.
std::string_view CText(std::string_view s) { return s.substr(0, std::min(s.find('\0'), s.size())); }

// REQUIRES: the text fits the field.
void PutText(unsigned char* b, Field f, std::string_view text) {
  // Blanking the whole field first removes what a longer, older text left behind: "ABC" in a
  // 10-byte field is followed by seven blanks.
  std::memset(b + f.offset, ' ', static_cast<std::size_t>(f.width));
  // PutSqlState hands its text over without a length check, so a longer one is cut here to the
  // field's 9 bytes.
  std::memcpy(b + f.offset, text.data(), std::min<std::size_t>(text.size(), static_cast<std::size_t>(f.width)));
}

// The zero-filled digits of a value, or nothing when they do not fill the
// field exactly (a wider value would be cut into another number).
//
// Written out by hand as "%0*lld" would (a minus sign first, then zeros):
// every request puts its row count this way.
bool FormatDigits(long long v, Field f, char (&out)[24]) {
  // Widths from 1 to 23 leave room in the buffer for the closing zero byte and take the path
  // below.
  if (f.width < 1 || f.width >= static_cast<int>(sizeof out))
    return std::snprintf(out, sizeof out, "%0*lld", f.width, v) == f.width;
  // Negating in unsigned arithmetic is defined for the most negative value too, whose magnitude
  // does not fit a long long.
  unsigned long long m = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  char reversed[24];
  int n = 0;
  // The body runs at least once, so that 0 yields the digit "0". The digits come out last one
  // first.
  do {
    reversed[n++] = static_cast<char>('0' + m % 10);
    m /= 10;
  } while (m != 0);
  const int sign = v < 0 ? 1 : 0;
  // The sign takes up a place: a 4-digit field accepts 9999 and -999 but refuses 10000 and -1000.
  if (sign + n > f.width) return false;
  // For -7 in a 4-digit field n is 1: the sign goes to position 0, zeros fill positions 1 and 2,
  // and the digit follows, giving "-007".
  int at = 0;
  if (sign) out[at++] = '-';
  while (at < f.width - n) out[at++] = '0';
  while (n > 0) out[at++] = reversed[--n];
  out[at] = '\0';
  return true;
}

void PutDigitsChecked(unsigned char* b, Field f, long long v, const char* message, const char* location) {
  char digits[24];
  // The digits are made in a local buffer, so a refused value leaves the block unchanged. The copy
  // below takes exactly the field's width and leaves out the zero byte, which would otherwise
  // overwrite the next field.
  Check(FormatDigits(v, f, digits), message, location, KV_E_INVALID);
  std::memcpy(b + f.offset, digits, static_cast<std::size_t>(f.width));
}

// Works on ASCII letters only, so the result does not depend on the locale.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Upper-cases a letter and stores it when it is one of `allowed` (a zero
// byte never is).
void PutLetter(unsigned char* b, Field f, char c, std::string_view allowed, const char* message,
               const char* location) {
  // The check sees the upper-cased letter, so 'o' passes for "OUTRSMECN" and is stored as 'O'.
  const char u = Upper(c);
  Check(u != '\0' && allowed.find(u) != std::string_view::npos, message, location, KV_E_INVALID);
  b[f.offset] = static_cast<unsigned char>(u);
}

void WriteI32(unsigned char* p, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  // Shifting writes the low byte first on any host: -2 is stored as FE FF FF FF.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(u >> (8 * i));
}

std::int32_t ReadI32(const unsigned char* p) {
  std::uint32_t u = 0;
  // Widening to 32 unsigned bits before the shift keeps a top byte of 0x80 or more out of the sign
  // bit of an int.
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

void LogWarning(const char* function) {
  try {
    g_Log.Write(std::string("In function <") + function +
                    "> - WarningThe memory block is invalid or NULL and nothing will be written",
                1);
  } catch (...) {
    // A failing log must not turn a report of a failure into another one.
  }
}

}  // namespace

CExchangeCracker::CExchangeCracker(void* block) : block_(static_cast<unsigned char*>(block)) {}

void CExchangeCracker::SetBlock(void* block) {
  // The check comes before the assignment, so a refused null leaves the earlier block attached.
  Check(block != nullptr, "Invalid memory block !", "CExchangeCracker::SetBlock", KV_E_BAD_POINTER);
  block_ = static_cast<unsigned char*>(block);
}

// Turns a missing block into an exception whose location names the calling operation. A new
// accessor should take its address from here and not from block_, which may be null.
unsigned char* CExchangeCracker::Bytes(const char* operation) const {
  if (block_ == nullptr)
    throw CKovaException("Invalid memory block !", std::string("CExchangeCracker::") + operation, KV_E_BAD_POINTER);
  return block_;
}

unsigned char* CExchangeCracker::GetDataPart() const { return Bytes("GetDataPart") + exchange::kDataPart.offset; }

int CExchangeCracker::GetNoticeId() const { return GetDigits(Bytes("GetNoticeId"), exchange::kNoticeId); }

void CExchangeCracker::PutNoticeId(int id) {
  PutDigitsChecked(Bytes("PutNoticeId"), exchange::kNoticeId, id, "QX-NOTICE-ID field : Invalid value",
                   "CExchangeCracker::PutNoticeId");
}

char CExchangeCracker::GetOperCode() const {
  return static_cast<char>(Bytes("GetOperCode")[exchange::kOperCode.offset]);
}

void CExchangeCracker::PutOperCode(char code) {
  PutLetter(Bytes("PutOperCode"), exchange::kOperCode, code, "OUTRSMECN", "QX-OPER-CODE field : Invalid value",
            "CExchangeCracker::PutOperCode");
}

std::string CExchangeCracker::GetTblName() const { return GetText(Bytes("GetTblName"), exchange::kTblName); }

void CExchangeCracker::PutTblName(std::string_view name) {
  // Fetched before the name is looked at, so a missing block is reported ahead of a bad name.
  unsigned char* b = Bytes("PutTblName");
  // Cutting at the zero byte first makes the length check count only the bytes that would be
  // stored.
  name = CText(name);
  Check(name.size() <= static_cast<std::size_t>(exchange::kTblName.width), "QX-TBL-NAME field too long",
        "CExchangeCracker::PutTblName", KV_E_INVALID);
  PutText(b, exchange::kTblName, name);
}

char CExchangeCracker::GetViaOption() const {
  // Raised to upper case on reading as well, since the byte need not have been written by
  // PutViaOption.
  return Upper(static_cast<char>(Bytes("GetViaOption")[exchange::kViaOption.offset]));
}

void CExchangeCracker::PutViaOption(char via) {
  PutLetter(Bytes("PutViaOption"), exchange::kViaOption, via, " ARLSETI", "QX-VIA-OPTION field is invalid",
            "CExchangeCracker::PutViaOption");
}

char CExchangeCracker::GetKeyOption() const {
  return static_cast<char>(Bytes("GetKeyOption")[exchange::kKeyOption.offset]);
}

void CExchangeCracker::PutKeyOption(char key) {
  PutLetter(Bytes("PutKeyOption"), exchange::kKeyOption, key, "SPAB ", "QX-KEY-OPTION field : Invalid value",
            "CExchangeCracker::PutKeyOption");
}

char CExchangeCracker::GetMergeOption() const {
  return static_cast<char>(Bytes("GetMergeOption")[exchange::kMergeOption.offset]);
}

void CExchangeCracker::PutMergeOption(char merge) {
  PutLetter(Bytes("PutMergeOption"), exchange::kMergeOption, merge, " NTF", "QX-MERGE-OPTION field : Invalid value",
            "CExchangeCracker::PutMergeOption");
}

int CExchangeCracker::GetConnectId() const { return GetDigits(Bytes("GetConnectId"), exchange::kConnectId); }

void CExchangeCracker::PutConnectId(int id) {
  PutDigitsChecked(Bytes("PutConnectId"), exchange::kConnectId, id, "QX-CONNECT-ID field : Invalid value",
                   "CExchangeCracker::PutConnectId");
}

std::string CExchangeCracker::GetDBDSN() const {
  // Takes off the padding that PutText adds, so "ABC", stored with five blanks, comes back as
  // "ABC".
  return CUtil::TrimRight(GetText(Bytes("GetDBDSN"), exchange::kDbName));
}

void CExchangeCracker::PutDBDSN(std::string_view dsn) {
  unsigned char* b = Bytes("PutDBDSN");
  dsn = CText(dsn);
  Check(dsn.size() <= static_cast<std::size_t>(exchange::kDbName.width), "QX-DB-NAME field : DSN too long",
        "CExchangeCracker::PutDBDSN", KV_E_INVALID);
  // Tested after the cut, so a name that begins with a zero byte counts as empty too.
  Check(!dsn.empty(), "QX-DB-NAME field : DSN empty", "CExchangeCracker::PutDBDSN", KV_E_INVALID);
  PutText(b, exchange::kDbName, dsn);
}

std::int32_t CExchangeCracker::GetReturnCode() const {
  return ReadI32(Bytes("GetReturnCode") + exchange::kReturnCode.offset);
}

void CExchangeCracker::PutReturnCode(std::int32_t code) {
  WriteI32(Bytes("PutReturnCode") + exchange::kReturnCode.offset, code);
}

void CExchangeCracker::PutReturnCode(std::string_view decimal) {
  // The frames write the most negative code as the digits 2147483648: the
  // value is taken modulo 2^32, so it stores as -2,147,483,648.
  const long long v = AtoiText(decimal);
  // Negative texts take the same way: "-7" becomes 4,294,967,289 and is stored as -7.
  PutReturnCode(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
}

std::string CExchangeCracker::GetSqlState() const {
  const unsigned char* b = Bytes("GetSqlState") + exchange::kSqlState.offset;
  // Takes all nine bytes, zero bytes included, unlike GetText, which stops at the first one.
  return std::string(reinterpret_cast<const char*>(b), static_cast<std::size_t>(exchange::kSqlState.width));
}

void CExchangeCracker::PutSqlState(std::string_view state) {
  PutText(Bytes("PutSqlState"), exchange::kSqlState, CText(state));
}

int CExchangeCracker::GetNbrRows() const { return GetDigits(Bytes("GetNbrRows"), exchange::kNbrRows); }

void CExchangeCracker::PutNbrRows(int count) {
  unsigned char* b = Bytes("PutNbrRows");
  // Negative counts need a check of their own, because -1 would fit the field as "-001". Counts
  // above 9999 are refused by the digit check that follows.
  Check(count >= 0, "QX-NBR-ROWS field : Invalid number of rows", "CExchangeCracker::PutNbrRows", KV_E_INVALID);
  PutDigitsChecked(b, exchange::kNbrRows, count, "QX-NBR-ROWS field : Invalid number of rows",
                   "CExchangeCracker::PutNbrRows");
}

std::string CExchangeCracker::GetDBPath() const {
  return GetText(Bytes("GetDBPath"), {exchange::kDataPart.offset, exchange::kPathWidth});
}

void CExchangeCracker::PutDBPath(std::string_view path) {
  unsigned char* b = Bytes("PutDBPath");
  path = CText(path);
  Check(path.size() <= static_cast<std::size_t>(exchange::kPathWidth), "QX-ROW-DATA-GRP field : Path is too long.",
        "CExchangeCracker::PutDBPath", KV_E_INVALID);
  Check(!path.empty(), "QX-ROW-DATA-GRP field : Path string is empty.", "CExchangeCracker::PutDBPath",
        KV_E_INVALID);
  // The path is padded with zero bytes and not with blanks, so GetDBPath finds its end without
  // trimming. A path of the full 260 bytes has no zero byte and ends with the width.
  std::memset(b + exchange::kDataPart.offset, 0, exchange::kPathWidth);
  std::memcpy(b + exchange::kDataPart.offset, path.data(), path.size());
}

std::string CExchangeCracker::GetErrMsg(int& length) const {
  const unsigned char* data = Bytes("GetErrMsg") + exchange::kDataPart.offset;
  // The count comes from the block and may be anything the field can say; without the lower bound,
  // -1 would turn into a huge size below. The returned text can be shorter than length, because it
  // also stops at a zero byte.
  length = std::clamp(GetNbrRows(), 0, exchange::kMaxErrMsgLength);
  const auto* p = reinterpret_cast<const char*>(data);
  return std::string(p, strnlen(p, static_cast<std::size_t>(length)));
}

std::string CExchangeCracker::GetKovaRequest() const {
  const unsigned char* b = Bytes("GetKovaRequest");
  try {
    return GetText(b, {0, exchange::kRequestWidth});
  } catch (const std::bad_alloc&) {
    throw CKovaException("Out of memory", "CExchangeCracker::GetKovaRequest", KV_E_NO_MEMORY);
  }
}

void CExchangeCracker::CopyBlock(void* destination) const {
  const unsigned char* b = Bytes("CopyBlock");
  Check(destination != nullptr, "Wrong memory address passed as a parameter", "CExchangeCracker::CopyBlock",
        KV_E_BAD_POINTER);
  // memcpy requires that the destination does not overlap the attached block.
  std::memcpy(destination, b, exchange::kBlockSize);
}

void CExchangeCracker::SetDataPart(const void* source) {
  unsigned char* b = Bytes("SetDataPart");
  Check(source != nullptr, "Wrong memory address passed as a parameter", "CExchangeCracker::SetDataPart",
        KV_E_BAD_POINTER);
  // The size is fixed, however few rows are in use, so all 40,060 bytes of the source must be
  // readable.
  std::memcpy(b + exchange::kDataPart.offset, source, exchange::kDataPartSize);
}

void CExchangeCracker::BlankBlock() { BlankBlock(Bytes("BlankBlock")); }

CExchangeCracker::Block CExchangeCracker::NewBlock() {
  Block b(new unsigned char[exchange::kBlockSize]);
  // new leaves the bytes uninitialised, so they are filled before anyone can read them.
  BlankBlock(b.get());
  return b;
}

void CExchangeCracker::BlankBlock(void* block) {
  // The return code is blanked as well and reads as 0x20202020, that is 538,976,288, until a code
  // is put; the digit fields read as 0.
  if (block != nullptr) std::memset(block, ' ', exchange::kBlockSize);
}

void CExchangeCracker::PutErrMsg(void* block, std::string_view text) {
  if (block == nullptr) {
    LogWarning("CExchangeCracker::PutErrMsg");
    return;
  }
  // The row count holds four digits: a longer text is cut where the count
  // can still say its length (well inside the data part).
  constexpr std::size_t kMaxText = 9999;
  text = text.substr(0, std::min(text.size(), kMaxText));
  CExchangeCracker cracker(block);
  // After the cut the length lies within 0 to 9999, so neither check in PutNbrRows can refuse it.
  cracker.PutNbrRows(static_cast<int>(text.size()));
  // No terminator is added and the rest of the data part keeps its old bytes, so the row count
  // alone marks the end of the text.
  std::memcpy(cracker.GetDataPart(), text.data(), text.size());
}

void CExchangeCracker::PutKovaError(void* block, std::string_view decimal) {
  if (block == nullptr) {
    LogWarning("CExchangeCracker::PutKovaError");
    return;
  }
  CExchangeCracker(block).PutReturnCode(decimal);
}

// Sets only the return code; the row count and the data part stay as they are.
void CExchangeCracker::PutNoError(void* block) { PutKovaError(block, "0"); }
