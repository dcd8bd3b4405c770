// The exchange block: the one record through which a caller and the library
// pass a request and its answer, and CExchangeCracker, its only accessor.
//
// A block is 40,117 bytes: a 57-byte header, then a 40,060-byte data part.
// Offsets count from 0 and no field has a terminator.  Text fields are
// left-aligned and padded with spaces; digit fields are decimal, zero-filled
// on the left, and read as the C library reads a number (leading blanks, an
// optional sign, digits up to the first other character; none reads as 0);
// letter fields are one character.  The return code is a 32-bit two's
// complement integer, least-significant byte first, whatever the host.
//
//   bytes   width  field              encoding
//   0-8       9    QX-NOTICE-ID       digits
//   9         1    QX-OPER-CODE       letter: O U T R S M E C N
//   10-19    10    QX-TBL-NAME        text
//   20        1    QX-VIA-OPTION      letter: blank A R L S E T I
//   21        1    QX-KEY-OPTION      letter: S P A B blank
//   22        1    QX-MERGE-OPTION    letter: blank N T F
//   23-31     9    QX-CONNECT-ID      digits
//   32-39     8    QX-DB-NAME         text
//   40-43     4    QX-RETURN-CODE     32-bit integer
//   44-52     9    QX-SQL-STATE       text (the library never writes it)
//   53-56     4    QX-NBR-ROWS        digits
//   57-40116 40060 QX-ROW-DATA-GRP    row blocks; or a database path of up to
//                                     260 bytes followed by zero bytes; or an
//                                     error text whose length is QX-NBR-ROWS
//
// The library never owns a caller's block and touches no byte past 40,117
// of it; a caller may lend a larger area.  A non-null block is taken to be
// at least that long.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace exchange {

struct Field {
  int offset;
  int width;
};

inline constexpr int kBlockSize = 40117;
inline constexpr int kHeaderSize = 57;
inline constexpr int kDataPartSize = 40060;
inline constexpr int kPathWidth = 260;     // the database path of an open request
inline constexpr int kRequestWidth = 40;   // notice id through data-source name, as logged
inline constexpr int kMaxErrMsgLength = 299;

inline constexpr Field kNoticeId{0, 9};
inline constexpr Field kOperCode{9, 1};
inline constexpr Field kTblName{10, 10};
inline constexpr Field kViaOption{20, 1};
inline constexpr Field kKeyOption{21, 1};
inline constexpr Field kMergeOption{22, 1};
inline constexpr Field kConnectId{23, 9};
inline constexpr Field kDbName{32, 8};
inline constexpr Field kReturnCode{40, 4};
inline constexpr Field kSqlState{44, 9};
inline constexpr Field kNbrRows{53, 4};
inline constexpr Field kDataPart{kHeaderSize, kDataPartSize};

}  // namespace exchange

class CExchangeCracker {
 public:
  using Block = std::unique_ptr<unsigned char[]>;

  // Attaches no block.
  CExchangeCracker() = default;
  // Attaches the block; a null block is accepted and leaves none attached.
  explicit CExchangeCracker(void* block);
  virtual ~CExchangeCracker() = default;

  // Attaches the block; a null block fails with -2 "Invalid memory block !".
  void SetBlock(void* block);
  unsigned char* GetBlock() const { return block_; }
  unsigned char* GetDataPart() const;

  // Field accessors.  Each setter checks its value first and fails with -3
  // (location "CExchangeCracker::<operation>") before it writes anything;
  // each writes only its own field.  With no block attached they fail with -2.
  int GetNoticeId() const;
  void PutNoticeId(int id);
  char GetOperCode() const;
  void PutOperCode(char code);
  std::string GetTblName() const;  // all 10 characters, untrimmed, up to a zero byte
  void PutTblName(std::string_view name);
  char GetViaOption() const;  // upper-cased
  void PutViaOption(char via);
  char GetKeyOption() const;
  void PutKeyOption(char key);
  char GetMergeOption() const;
  void PutMergeOption(char merge);
  int GetConnectId() const;
  void PutConnectId(int id);
  std::string GetDBDSN() const;  // trailing blanks, tabs and line feeds removed
  void PutDBDSN(std::string_view dsn);
  std::int32_t GetReturnCode() const;
  void PutReturnCode(std::int32_t code);
  void PutReturnCode(std::string_view decimal);
  std::string GetSqlState() const;
  void PutSqlState(std::string_view state);
  int GetNbrRows() const;
  void PutNbrRows(int count);
  std::string GetDBPath() const;
  void PutDBPath(std::string_view path);

  // The error text of the data part: `length` := the row count, kept within
  // 0 to 299; the text is that many bytes, up to the first zero byte.
  std::string GetErrMsg(int& length) const;
  // The first 40 bytes of the header, up to the first zero byte among them.
  std::string GetKovaRequest() const;
  // Copies the whole block to `destination` (40,117 bytes).
  void CopyBlock(void* destination) const;
  // Copies 40,060 bytes from `source` into the data part.
  void SetDataPart(const void* source);
  // Fills the whole block with spaces.
  void BlankBlock();

  // A new block of the library's own, filled with spaces; its maker owns it.
  static Block NewBlock();
  static void BlankBlock(void* block);
  // Writes an error text: its length into the row count and its bytes, zero
  // bytes included, at the start of the data part; a text longer than the
  // row count can say (9,999 bytes) is cut there.  Never fails; a null block
  // only logs a warning line.
  static void PutErrMsg(void* block, std::string_view text);
  // Writes the return code given as decimal text.  A null block only logs.
  static void PutKovaError(void* block, std::string_view decimal);
  static void PutNoError(void* block);

 private:
  unsigned char* Bytes(const char* operation) const;

  unsigned char* block_ = nullptr;
};
