// The exchange block: every field at its documented offset and width, every
// refusal with its exact message before anything is written, and no byte
// touched past the 40,117 of the block.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "ExchangeCracker.h"
#include "KovaException.h"
#include "Log.h"
#include "TestSupport.h"

using testsupport::Area;

namespace {

// Drives CExchangeCracker over byte areas that start with a known fill and compares the bytes
// afterwards, so a setter is judged by what it wrote and by what it left alone. The setter and
// refusal tests run tables of lambdas, with a fresh area for each case. Getter tests plant bytes
// straight into the area where the setters would not store such values. The remaining tests cover
// the error text, whole-block operations and absent blocks, the last of which switch the shared
// g_Log to a file and off again.
struct Write {
  const char* what;
  std::function<void(CExchangeCracker&)> put;
  std::size_t offset;
  // Must hold the field's full width, padding included, because its size also tells the comparison
  // where the field ends.
  std::string bytes;
};

TEST(ExchangeBlock, EachSetterWritesOnlyItsFieldAtItsOffset) {
  // The return code is the one number here stored in binary, low byte first: 258 is 0x102, so
  // bytes 40 to 43 become 02 01 00 00. Its expected strings need an explicit length of 4, or a
  // zero byte would end them early. The other numbers are digits padded with zeros, and a minus
  // sign takes one of the places, as in -00000007.
  const Write cases[] = {
      {"notice id 7", [](auto& b) { b.PutNoticeId(7); }, 0, "000000007"},
      {"negative notice id", [](auto& b) { b.PutNoticeId(-7); }, 0, "-00000007"},
      {"largest notice id", [](auto& b) { b.PutNoticeId(999999999); }, 0, "999999999"},
      {"operation r", [](auto& b) { b.PutOperCode('r'); }, 9, "R"},
      {"table name of 3", [](auto& b) { b.PutTblName("grp"); }, 10, "grp       "},
      {"table name of 10", [](auto& b) { b.PutTblName("tr_aff_ntw"); }, 10, "tr_aff_ntw"},
      {"via a", [](auto& b) { b.PutViaOption('a'); }, 20, "A"},
      {"via blank", [](auto& b) { b.PutViaOption(' '); }, 20, " "},
      {"key blank", [](auto& b) { b.PutKeyOption(' '); }, 21, " "},
      {"key s", [](auto& b) { b.PutKeyOption('s'); }, 21, "S"},
      {"merge t", [](auto& b) { b.PutMergeOption('t'); }, 22, "T"},
      {"connect id 12", [](auto& b) { b.PutConnectId(12); }, 23, "000000012"},
      {"data-source name", [](auto& b) { b.PutDBDSN("abc"); }, 32, "abc     "},
      {"return code -2", [](auto& b) { b.PutReturnCode(-2); }, 40, std::string("\xFE\xFF\xFF\xFF", 4)},
      {"return code 258", [](auto& b) { b.PutReturnCode(258); }, 40, std::string("\x02\x01\x00\x00", 4)},
      {"return code as unsigned digits", [](auto& b) { b.PutReturnCode("2147483648"); }, 40,
       std::string("\x00\x00\x00\x80", 4)},
      {"return code as signed digits", [](auto& b) { b.PutReturnCode("-9"); }, 40, std::string("\xF7\xFF\xFF\xFF", 4)},
      {"sql state cut at 9", [](auto& b) { b.PutSqlState("0123456789AB"); }, 44, "012345678"},
      {"sql state padded", [](auto& b) { b.PutSqlState("HY0"); }, 44, "HY0      "},
      {"row count 0", [](auto& b) { b.PutNbrRows(0); }, 53, "0000"},
      {"row count 42", [](auto& b) { b.PutNbrRows(42); }, 53, "0042"},
      {"row count 9999", [](auto& b) { b.PutNbrRows(9999); }, 53, "9999"},
      {"path", [](auto& b) { b.PutDBPath("/data/n.db"); }, 57, "/data/n.db" + std::string(250, '\0')},
      {"path of 260", [](auto& b) { b.PutDBPath(std::string(260, 'p')); }, 57, std::string(260, 'p')},
  };
  for (const Write& c : cases) {
    Area area;
    CExchangeCracker b(area.block());
    c.put(b);
    // A second area that no cracker ever sees supplies the expected fill, so the test need not
    // know the fill byte.
    const Area untouched;
    // The loop runs over all the lent bytes and not just the block, so a write past the block's
    // end fails too.
    for (std::size_t i = 0; i < Area::kLent; ++i) {
      // The range is half open: row count 42 has offset 53 and 4 bytes, so bytes 53 to 56 are in
      // the field and 57 must be untouched.
      const bool inField = i >= c.offset && i < c.offset + c.bytes.size();
      const unsigned char expected = inField ? static_cast<unsigned char>(c.bytes[i - c.offset]) : untouched.bytes[i];
      // ASSERT leaves the whole test at the first wrong byte, so one misplaced field does not
      // report thousands of bytes, but later cases are then not run.
      ASSERT_EQ(area.bytes[i], expected) << c.what << ", byte " << i;
    }
  }
}

struct Refusal {
  std::function<void(CExchangeCracker&)> put;
  const char* message;
  // The bare method name; the check puts the class name in front of it.
  const char* operation;
};

// The limits are tried from the outside here and from the inside in the table above: 10 characters
// of table name pass and 11 fail, 9999 rows pass and 10000 fail, a path of 260 passes and 261
// fails. For a negative id the sign counts, so -100000000 needs ten characters and is refused.
TEST(ExchangeBlock, SettersRefuseBadValuesBeforeWritingAnything) {
  const Refusal cases[] = {
      {[](auto& b) { b.PutOperCode('X'); }, "QX-OPER-CODE field : Invalid value", "PutOperCode"},
      {[](auto& b) { b.PutOperCode('\0'); }, "QX-OPER-CODE field : Invalid value", "PutOperCode"},
      {[](auto& b) { b.PutTblName("tr_aff_ntw1"); }, "QX-TBL-NAME field too long", "PutTblName"},
      {[](auto& b) { b.PutViaOption('X'); }, "QX-VIA-OPTION field is invalid", "PutViaOption"},
      {[](auto& b) { b.PutViaOption('\0'); }, "QX-VIA-OPTION field is invalid", "PutViaOption"},
      {[](auto& b) { b.PutKeyOption('\0'); }, "QX-KEY-OPTION field : Invalid value", "PutKeyOption"},
      {[](auto& b) { b.PutKeyOption('Z'); }, "QX-KEY-OPTION field : Invalid value", "PutKeyOption"},
      {[](auto& b) { b.PutMergeOption('X'); }, "QX-MERGE-OPTION field : Invalid value", "PutMergeOption"},
      {[](auto& b) { b.PutDBDSN("ABCDEFGHI"); }, "QX-DB-NAME field : DSN too long", "PutDBDSN"},
      {[](auto& b) { b.PutDBDSN(""); }, "QX-DB-NAME field : DSN empty", "PutDBDSN"},
      {[](auto& b) { b.PutNbrRows(-1); }, "QX-NBR-ROWS field : Invalid number of rows", "PutNbrRows"},
      {[](auto& b) { b.PutNbrRows(10000); }, "QX-NBR-ROWS field : Invalid number of rows", "PutNbrRows"},
      {[](auto& b) { b.PutDBPath(std::string(261, 'p')); }, "QX-ROW-DATA-GRP field : Path is too long.",
       "PutDBPath"},
      {[](auto& b) { b.PutDBPath(""); }, "QX-ROW-DATA-GRP field : Path string is empty.", "PutDBPath"},
      // Ids that nine characters cannot hold would be cut into another id.
      {[](auto& b) { b.PutNoticeId(1000000000); }, "QX-NOTICE-ID field : Invalid value", "PutNoticeId"},
      {[](auto& b) { b.PutNoticeId(-100000000); }, "QX-NOTICE-ID field : Invalid value", "PutNoticeId"},
      {[](auto& b) { b.PutConnectId(1000000000); }, "QX-CONNECT-ID field : Invalid value", "PutConnectId"},
  };
  for (const Refusal& c : cases) {
    Area area;
    CExchangeCracker b(area.block());
    try {
      c.put(b);
      // Reached only when the setter returned without throwing. The failure is not fatal, so the
      // area is still compared below.
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const CKovaException& e) {
      EXPECT_EQ(e.GetMessage(), c.message);
      EXPECT_EQ(e.GetLocation(), std::string("CExchangeCracker::") + c.operation);
      EXPECT_EQ(e.GetCode(), KV_E_INVALID);
    }
    // Compares the full area with a fresh one, which catches a setter that writes part of its
    // field before it throws.
    EXPECT_EQ(area.bytes, Area().bytes) << c.message;
  }
}

// Leading blanks are skipped, a sign is taken, reading stops at the first other character, and a
// field without digits gives 0. So "42ab" reads as 42 and "abcd" as 0.
TEST(ExchangeBlock, DigitFieldsReadAsTheCLibraryReadsANumber) {
  struct Case {
    const char* field;  // the 4 bytes of the row count
    int value;
  } cases[] = {{"0042", 42}, {"  42", 42}, {"42ab", 42}, {"-001", -1}, {"abcd", 0}, {"    ", 0}, {"+7  ", 7}};
  for (const Case& c : cases) {
    Area area;
    // Copies 4 bytes and leaves out the literal's zero byte, so the getter has no terminator to
    // stop at and must keep to the field's width.
    std::memcpy(area.bytes.data() + 53, c.field, 4);
    EXPECT_EQ(CExchangeCracker(area.block()).GetNbrRows(), c.value) << c.field;
  }
  Area area;
  std::memcpy(area.bytes.data(), "000001234", 9);
  std::memcpy(area.bytes.data() + 23, "1234567890", 10);  // the tenth digit is the DSN's
  CExchangeCracker b(area.block());
  EXPECT_EQ(b.GetNoticeId(), 1234);
  // Bytes 23 to 31 hold the nine digits of the field. A getter that ran on into byte 32 would
  // return 1234567890.
  EXPECT_EQ(b.GetConnectId(), 123456789);
}

TEST(ExchangeBlock, TextAndLetterGettersKeepWhatTheyDocument) {
  Area area(' ');
  CExchangeCracker b(area.block());
  b.PutTblName("grp");
  EXPECT_EQ(b.GetTblName(), "grp       ");
  // Byte 13 is the fourth of the table name, 10 + 3. A zero byte ends the text there, while the
  // blank padding above was handed back as part of it.
  area.bytes[13] = '\0';
  EXPECT_EQ(b.GetTblName(), "grp");

  b.PutDBDSN("abc");
  EXPECT_EQ(b.GetDBDSN(), "abc");
  // The zero byte ends the name before xyz, and the tab and line feed left at its end are trimmed
  // as blanks are.
  std::memcpy(area.bytes.data() + 32, "ab\t\n\0xyz", 8);
  EXPECT_EQ(b.GetDBDSN(), "ab");

  // The letters are planted directly because the setters store them in upper case, which would
  // hide whether a getter converts.
  area.bytes[20] = 'i';
  area.bytes[21] = 's';
  area.bytes[22] = 't';
  area.bytes[9] = 'r';
  EXPECT_EQ(b.GetViaOption(), 'I');  // the via option is read upper-cased ...
  EXPECT_EQ(b.GetKeyOption(), 's');  // ... the others as stored
  EXPECT_EQ(b.GetMergeOption(), 't');
  EXPECT_EQ(b.GetOperCode(), 'r');

  b.PutSqlState("HY0");
  EXPECT_EQ(b.GetSqlState(), "HY0      ");
  // Written as a subtraction because 2147483648 does not fit an int. The smallest int is also the
  // value of KV_E_UNEXPECTED.
  b.PutReturnCode(-2147483647 - 1);
  EXPECT_EQ(b.GetReturnCode(), KV_E_UNEXPECTED);
}

TEST(ExchangeBlock, PathReadsBackExactly) {
  Area area;
  CExchangeCracker b(area.block());
  b.PutDBPath(std::string(260, 'p'));
  // The shorter path goes over a full one, so any p left behind would show up in the text read
  // back.
  b.PutDBPath("/data/n.db");
  EXPECT_EQ(b.GetDBPath(), "/data/n.db");
  b.PutDBPath(std::string(260, 'q'));
  EXPECT_EQ(b.GetDBPath(), std::string(260, 'q'));  // no terminator, and none read past
}

TEST(ExchangeBlock, ErrorTextCountsItsZeroByteAndReadsBackCut) {
  Area area;
  CExchangeCracker::PutErrMsg(area.block(), std::string("abc\0", 4));
  CExchangeCracker b(area.block());
  EXPECT_EQ(area.Text(53, 4), "0004");
  EXPECT_EQ(area.Text(57, 5), std::string("abc\0#", 5));  // the rest of the data part as it was
  int length = 0;
  EXPECT_EQ(b.GetErrMsg(length), "abc");
  EXPECT_EQ(length, 4);

  // Writes 400 characters and then forces the count to 500, so the getter has to apply its own
  // limit of 299 to both the text and the length.
  CExchangeCracker::PutErrMsg(area.block(), std::string(400, 'x'));
  std::memcpy(area.bytes.data() + 53, "0500", 4);
  EXPECT_EQ(b.GetErrMsg(length), std::string(299, 'x'));
  EXPECT_EQ(length, 299);
  // The count reads as -5, which must give an empty text and length 0 and not be used as a size.
  std::memcpy(area.bytes.data() + 53, "-005", 4);
  EXPECT_EQ(b.GetErrMsg(length), "");
  EXPECT_EQ(length, 0);
}

TEST(ExchangeBlock, TouchesNothingPastTheBlockInALargerArea) {
  Area area;
  CExchangeCracker b(area.block());
  CExchangeCracker::PutErrMsg(area.block(), std::string(60000, 'e'));
  EXPECT_EQ(area.Text(53, 4), "9999");  // cut where the count can still say its length
  // The count has four digits, so 9999 bytes are written, 57 to 10055, and byte 10056 still holds
  // the fill.
  EXPECT_EQ(area.bytes[57 + 9999], '#');
  std::vector<unsigned char> source(exchange::kDataPartSize, 'd');
  b.SetDataPart(source.data());
  // Blanking comes last and covers whatever the two earlier writes left inside the block, so the
  // tail check below answers for all three calls.
  b.BlankBlock();
  EXPECT_EQ(area.Text(0, exchange::kBlockSize), std::string(exchange::kBlockSize, ' '));
  EXPECT_EQ(area.Text(exchange::kBlockSize, Area::kLent - exchange::kBlockSize),
            std::string(Area::kLent - exchange::kBlockSize, '#'));
}

TEST(ExchangeBlock, WholeBlockOperations) {
  Area area;
  CExchangeCracker b(area.block());
  std::memcpy(area.bytes.data(), "000000042RgrpXXXXXXX", 20);
  // Byte 25 lies inside the connect id. A zero byte there cuts the request to the 25 bytes before
  // it; without one the request is the 40 bytes that precede the return code.
  area.bytes[25] = '\0';
  EXPECT_EQ(b.GetKovaRequest(), std::string(reinterpret_cast<char*>(area.bytes.data()), 25));
  area.bytes[25] = '0';
  EXPECT_EQ(b.GetKovaRequest().size(), 40u);

  // The extra byte is a guard: it must still be 0 after the copy, or CopyBlock wrote more than a
  // block.
  std::vector<unsigned char> copy(exchange::kBlockSize + 1, 0);
  b.CopyBlock(copy.data());
  EXPECT_TRUE(std::equal(copy.begin(), copy.end() - 1, area.bytes.begin()));
  EXPECT_EQ(copy.back(), 0);
  // The getter hands out an address inside the caller's own block, not a copy of the data.
  EXPECT_EQ(b.GetDataPart(), area.bytes.data() + 57);

  std::vector<unsigned char> data(exchange::kDataPartSize, 'd');
  b.SetDataPart(data.data());
  EXPECT_EQ(area.Text(57, exchange::kDataPartSize), std::string(exchange::kDataPartSize, 'd'));
  // The copy was taken before SetDataPart, so it shows that the 57 header bytes did not change.
  EXPECT_EQ(area.Text(0, 57), std::string(reinterpret_cast<char*>(copy.data()), 57));

  CExchangeCracker::Block own = CExchangeCracker::NewBlock();
  EXPECT_EQ(std::string(reinterpret_cast<char*>(own.get()), exchange::kBlockSize),
            std::string(exchange::kBlockSize, ' '));
}

// Other exception types are not caught here and fail the test through the framework. The location
// is compared whole, so callers pass it with the class name.
void ExpectFailure(const std::function<void()>& f, const char* message, const char* location, int code) {
  try {
    f();
    ADD_FAILURE() << "no failure: " << message;
  } catch (const CKovaException& e) {
    EXPECT_EQ(e.GetMessage(), message);
    EXPECT_EQ(e.GetLocation(), location);
    EXPECT_EQ(e.GetCode(), code);
  }
}

TEST(ExchangeBlock, RefusesAbsentBlocksAndAddresses) {
  CExchangeCracker none(nullptr);  // an absent block is accepted here ...
  EXPECT_EQ(none.GetBlock(), nullptr);
  ExpectFailure([&] { none.SetBlock(nullptr); }, "Invalid memory block !", "CExchangeCracker::SetBlock", -2);
  // With no block the getter throws under its own name, so the check happens at use and not in the
  // constructor.
  ExpectFailure([&] { none.GetNoticeId(); }, "Invalid memory block !", "CExchangeCracker::GetNoticeId", -2);
  Area area;
  CExchangeCracker b(area.block());
  // The block is valid here and the destination is not, which has its own message under the same
  // code.
  ExpectFailure([&] { b.CopyBlock(nullptr); }, "Wrong memory address passed as a parameter",
                "CExchangeCracker::CopyBlock", -2);
}

TEST(ExchangeBlock, ErrorWritesOnAnAbsentBlockOnlyLogAWarning) {
  testsupport::TempDir dir;
  const std::string log = dir.File("kova.log");
  // A mask of 0 leaves out banners and time stamps, so the file can be compared as exact text.
  g_Log.ChangeLog(CLog::kStream, log, 0, false);
  CExchangeCracker::PutErrMsg(nullptr, "abc");
  CExchangeCracker::PutKovaError(nullptr, "-3");
  g_Log.ChangeLog(CLog::kNoLog, "", 0, false);
  EXPECT_EQ(testsupport::ReadText(log),
            "In function <CExchangeCracker::PutErrMsg> - WarningThe memory block is invalid or NULL and nothing "
            "will be written\n"
            "In function <CExchangeCracker::PutKovaError> - WarningThe memory block is invalid or NULL and nothing "
            "will be written\n");
}

}  // namespace
