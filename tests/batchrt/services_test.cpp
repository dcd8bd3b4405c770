// The smaller services: the clock, console lines, byte-stream files and the
// field accessor of fixed-width records.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "batchrt/ByteStream.h"
#include "batchrt/Clock.h"
#include "batchrt/Console.h"
#include "batchrt/Layout.h"
#include "support/RecordText.h"
#include "support/TestEnv.h"

namespace {

// The date is two digits each of year, month and day, and the time is hours, minutes, seconds and
// hundredths, each filled with a zero. Clearing the set time goes back to the real clock, so from
// there only the lengths can be checked.
TEST(ClockTest, DateAndTimeComeFromTheOneClock) {
  batchrt::SetClockForTesting(batchrt::DateTime{2026, 3, 7, 9, 5, 4, 32});
  EXPECT_EQ(batchrt::AcceptDate(), "260307");
  EXPECT_EQ(batchrt::AcceptTime(), "09050432");
  batchrt::SetClockForTesting(std::nullopt);
  EXPECT_EQ(batchrt::AcceptDate().size(), 6u);
  EXPECT_EQ(batchrt::AcceptTime().size(), 8u);
}

// The piece is given with its length of 6 because it holds a NUL, which would otherwise end it
// after four characters. The pieces are joined with nothing between them, 6 + 6 + 1 + 0 = 13
// bytes, and the captured line has no line end.
TEST(ConsoleTest, PiecesMakeOneLineWithEveryByte) {
  testsupport::ConsoleCapture console;
  batchrt::Display({" A140 ", std::string_view("0101\0\xff", 6), "|", ""});
  batchrt::Message("why the run ended");
  ASSERT_EQ(console.Displays().size(), 1u);
  EXPECT_EQ(console.Displays()[0], std::string(" A140 0101\0\xff|", 13));
  EXPECT_EQ(console.Messages(), std::vector<std::string>{"why the run ended"});
}

// The old content is longer than the 15 bytes written, so if Create did not empty the file its
// tail would still show. The first text is 7 bytes long, so the second at offset 7 follows it
// directly; the write at 3 then replaces two bytes in place and moves nothing.
TEST(ByteStreamTest, WritesAtOffsetsAndReportsFailures) {
  testsupport::TempFolder folder;
  const std::string path = folder.File("KOVATRAC.OUT");
  testsupport::WriteBytes(path, "old content that goes");
  batchrt::ByteStreamFile file;
  ASSERT_TRUE(file.Create(path).Done());
  EXPECT_TRUE(file.Write(0, std::string_view("first\r\n")).Done());
  EXPECT_TRUE(file.Write(7, std::string_view("second\r\n")).Done());
  EXPECT_TRUE(file.Write(3, std::string_view("ST")).Done());
  EXPECT_TRUE(file.Close().Done());
  EXPECT_EQ(testsupport::ReadBytes(path), "firST\r\nsecond\r\n");

  const batchrt::StreamResult closed = file.Write(0, std::string_view("x"));
  EXPECT_FALSE(closed.Done());
  EXPECT_EQ(closed.status, '9');
  EXPECT_TRUE(batchrt::ByteStreamFile::Delete(path).Done());
  // The second delete finds no file, and both code and detail then hold the system's own error
  // number.
  const batchrt::StreamResult gone = batchrt::ByteStreamFile::Delete(path);
  EXPECT_EQ(gone.code, ENOENT);
  EXPECT_EQ(gone.detail, ENOENT);
  EXPECT_FALSE(file.Create(folder.File("no/such/folder")).Done());
}

// The field covers four bytes from offset 2, counted from 0.
constexpr batchrt::Field kName{"name", 2, 4};

// A short text is filled up with spaces and a long one cut at four characters; in both cases the
// bytes around the field stay as they are.
TEST(LayoutTest, MoveTextPadsAndCutsInsideItsField) {
  std::string record = "##########";
  batchrt::MoveText(record, kName, "ab");
  EXPECT_EQ(record, "##ab  ####");
  batchrt::MoveText(record, kName, "abcdefg");
  EXPECT_EQ(record, "##abcd####");
  EXPECT_EQ(batchrt::FieldText(record, kName), "abcd");
}

// The field ends at 2 + 4 = 6, one past the five-byte record. In the last case offset 1 plus the
// largest size wraps round to 0, so a check that merely adds the two would let it through.
TEST(LayoutTest, RefusesAFieldOutsideTheRecord) {
  std::string record = "12345";
  EXPECT_THROW(batchrt::FieldSpan(record, kName), std::out_of_range);
  EXPECT_THROW(batchrt::FieldText(record, {"far", 9, 1}), std::out_of_range);
  EXPECT_THROW(batchrt::FieldText(record, {"huge", 1, static_cast<std::size_t>(-1)}),
               std::out_of_range);
}

}  // namespace
