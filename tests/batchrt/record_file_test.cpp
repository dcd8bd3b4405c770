// Record files: what each organisation puts on disk, what a read gives back,
// and the file status of every operation.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "batchrt/RecordFile.h"
#include "batchrt/RunEnd.h"
#include "support/RecordText.h"
#include "support/TestEnv.h"

namespace {

using batchrt::FileStatus;
using batchrt::OnError;
using batchrt::Organisation;
using batchrt::RecordFile;
using testsupport::ParseRecordText;
using testsupport::ReadBytes;
using testsupport::ReadRecords;
using testsupport::WriteBytes;
using testsupport::WriteRecords;

// Each test gets a temporary folder of its own, and Path gives a name inside it, so the tests do
// not meet each other's files.
class RecordFileTest : public ::testing::Test {
 protected:
  std::string Path(std::string_view name = "file") const { return folder_.File(name); }
  testsupport::TempFolder folder_;
};

// Only spaces are cut, as in a line sequential write; a trailing NUL or carriage return would stay
// and count as a difference.
std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The number after "record" is the length, and bytes not given are spaces: the first record is ten
// characters and two spaces. The last one is all spaces and must come back as an empty record, not
// vanish, which the size check guards.
TEST_F(RecordFileTest, LineSequentialKeepsEveryByteButTrailingSpaces) {
  const std::vector<std::string> records = ParseRecordText(R"(
record 12
0 "plain text"
record 8
0 "a\x0ab\x0dc\x00d"
record 6
0 "\x0d\x0a"
record 5
0 "  x"
record 3
)");
  WriteRecords(Path(), Organisation::kLineSequential, records);
  const std::vector<std::string> back = ReadRecords(Path(), Organisation::kLineSequential, 12);
  ASSERT_EQ(back.size(), records.size());
  for (std::size_t i = 0; i < records.size(); ++i)
    EXPECT_EQ(back[i], TrimRight(records[i])) << "record " << i;
}

TEST_F(RecordFileTest, LineSequentialWritesANulBeforeLineEndCarriageReturnAndNul) {
  WriteRecords(Path(), Organisation::kLineSequential, ParseRecordText(R"(
record 9
0 "a\x0ab\x0dc\x00d"
)"));
  // The length is given because the text holds NULs. The nine-byte record loses its two trailing
  // spaces, and its line feed, carriage return and NUL each gain a NUL in front, so 7 data bytes,
  // 3 marks and the line end make 11.
  EXPECT_EQ(ReadBytes(Path()), std::string("a\0\nb\0\rc\0\0d\n", 11));
}

// Length is what the line held, while Area is the full 30 bytes, padded with spaces on every read
// so that nothing of the previous record is left. An empty line is a record of length 0. The last
// line counts as a record even without a line end, and only the read after it gives "10".
TEST_F(RecordFileTest, LineSequentialReadPadsWithSpacesAndGivesTheLength) {
  WriteBytes(Path(), "abc\n\nlast without line end");
  RecordFile file({Path(), Organisation::kLineSequential, 30}, OnError::kReport);
  file.OpenInput();
  ASSERT_TRUE(file.Read().Done());
  EXPECT_EQ(file.Length(), 3u);
  EXPECT_EQ(std::string(file.Area().begin(), file.Area().end()), "abc" + std::string(27, ' '));
  ASSERT_TRUE(file.Read().Done());
  EXPECT_EQ(file.Length(), 0u);
  EXPECT_EQ(std::string(file.Area().begin(), file.Area().end()), std::string(30, ' '));
  ASSERT_TRUE(file.Read().Done());
  EXPECT_EQ(std::string(file.Record().begin(), file.Record().end()), "last without line end");
  EXPECT_EQ(file.Read(), "10");
}

// A carriage return directly before the line end is dropped, and one inside a line is kept. In the
// second line the NUL marks the first carriage return as data, so it stays, and only the unmarked
// one after it goes.
TEST_F(RecordFileTest, LineSequentialReaderTakesACarriageReturnBeforeTheLineEnd) {
  WriteBytes(Path(), std::string("dos line\r\nkept\0\r\r\nmid\rdle\n", 26));
  EXPECT_EQ(ReadRecords(Path(), Organisation::kLineSequential, 20),
            (std::vector<std::string>{"dos line", "kept\r", "mid\rdle"}));
}

// The line end does not count towards the length, so five characters just fit the area of 5, and
// the sixth gives "34".
TEST_F(RecordFileTest, LineLongerThanTheAreaIsAFileError) {
  WriteBytes(Path(), "12345\n123456\n");
  RecordFile file({Path(), Organisation::kLineSequential, 5}, OnError::kReport);
  file.OpenInput();
  EXPECT_EQ(file.Read(), "00");
  EXPECT_EQ(file.Read(), "34");
}

// A frame is four digits of length, a space, the record's bytes and a line end. Trailing spaces
// are kept here, unlike in line sequential files, and a line feed or NUL in the data needs no mark
// because the reader goes by the length: 11 bytes for the first frame and 8 for the second make
// 19.
TEST_F(RecordFileTest, RecordSequentialFramesEachRecordWithItsLength) {
  WriteRecords(Path(), Organisation::kRecordSequential, ParseRecordText(R"(
record 5
0 "ABC"
record 2
0 "\x0a\x00"
)"));
  EXPECT_EQ(ReadBytes(Path()), std::string("0005 ABC  \n0002 \n\0\n", 19));
}

// The records are picked to upset a reader that looks at content: every byte value including the
// line feed, trailing spaces, no bytes at all, and digits that look like a frame's length.
TEST_F(RecordFileTest, RecordSequentialGivesBackEveryByteValueAndLength) {
  std::string all_bytes;
  for (int b = 0; b < 256; ++b) all_bytes.push_back(static_cast<char>(b));
  const std::vector<std::string> records = {all_bytes, "trailing   ", "", "0101"};
  WriteRecords(Path(), Organisation::kRecordSequential, records);
  EXPECT_EQ(ReadRecords(Path(), Organisation::kRecordSequential, 824), records);
}

// The record's leading digits are data and not its length: seven bytes come back, padded with five
// spaces to 12. The read that meets the end gives "10" and leaves the area alone, so the last
// record can still be used; one more read is an error, "46".
TEST_F(RecordFileTest, RecordSequentialReadPadsAShortRecordAndKeepsTheAreaAtEnd) {
  WriteRecords(Path(), Organisation::kRecordSequential, {"0117abc"});
  RecordFile file({Path(), Organisation::kRecordSequential, 12}, OnError::kReport);
  file.OpenInput();
  ASSERT_EQ(file.Read(), "00");
  EXPECT_EQ(file.Length(), 7u);
  EXPECT_EQ(std::string(file.Area().begin(), file.Area().end()), "0117abc     ");
  EXPECT_EQ(file.Read(), "10");
  EXPECT_EQ(std::string(file.Area().begin(), file.Area().end()), "0117abc     ");
  EXPECT_EQ(file.Read(), "46");
}

// Each case begins with a good frame, so the status of the second read comes from the second frame
// alone. A length over the area of 8 gives "34", while a frame that breaks the format or stops
// early gives "30". In "0002 abc" the reader takes two bytes and then finds c where the line end
// belongs. A carriage return before the line end is accepted.
TEST_F(RecordFileTest, RecordSequentialReaderRefusesBadFrames) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* status;  // of the second read
  };
  const Case cases[] = {
      {"longer than the area", "0002 ab\n0009 123456789\n", "34"},
      {"length not digits", "0002 ab\n00x2 ab\n", "30"},
      {"no space after the length", "0002 ab\n0002-ab\n", "30"},
      {"record cut short", "0002 ab\n0005 ab", "30"},
      {"no line end after the record", "0002 ab\n0002 abc\n", "30"},
      {"header cut short", "0002 ab\n00", "30"},
      {"carriage return before the line end", "0002 ab\n0002 cd\r\n", "00"},
  };
  for (const Case& c : cases) {
    WriteBytes(Path(), c.bytes);
    RecordFile file({Path(), Organisation::kRecordSequential, 8}, OnError::kReport);
    file.OpenInput();
    EXPECT_EQ(file.Read(), "00") << c.name;
    EXPECT_EQ(file.Read(), c.status) << c.name;
  }
}

TEST_F(RecordFileTest, WriterRefusesALengthOutsideTheLeastAndTheLargest) {
  // The last two numbers are the largest and the least length, 20 and 12.
  RecordFile file({Path(), Organisation::kRecordSequential, 20, 12}, OnError::kReport);
  file.OpenOutput();
  // Nine bytes are under the least length. The next record has exactly 12, is refused while its
  // length is set to 21, and is accepted once the length is back at 12, with its content
  // unchanged. The refused writes leave nothing in the file, as the read at the end shows.
  file.SetRecord("0117short");
  EXPECT_EQ(file.Write(), "44");
  file.SetRecord("0117 twelve!");
  file.SetLength(21);
  EXPECT_EQ(file.Write(), "44");
  file.SetLength(12);
  EXPECT_EQ(file.Write(), "00");
  EXPECT_EQ(file.Close(), "00");
  EXPECT_EQ(ReadRecords(Path(), Organisation::kRecordSequential, 20),
            std::vector<std::string>{"0117 twelve!"});
}

// A failed open leaves the file closed, so the read after it gives "47" and the close "42". A
// second open gives "41" but does not disturb the first, since the close still succeeds. Reading
// needs a file open for input and writing one open for output; the wrong kind gives "47" or "48",
// the same as no open at all.
TEST_F(RecordFileTest, StatusOfOperationsOutOfOrder) {
  RecordFile missing({Path("missing"), Organisation::kLineSequential, 10}, OnError::kReport);
  EXPECT_EQ(missing.OpenInput(), "35");
  EXPECT_EQ(missing.Read(), "47");
  EXPECT_EQ(missing.Close(), "42");

  RecordFile file({Path(), Organisation::kLineSequential, 10}, OnError::kReport);
  EXPECT_EQ(file.Write(), "48");
  EXPECT_EQ(file.OpenOutput(), "00");
  EXPECT_EQ(file.OpenOutput(), "41");
  EXPECT_EQ(file.Read(), "47");
  EXPECT_EQ(file.Close(), "00");
  // The open for output left an empty file, so the first read is already at the end, and reading
  // past it gives "46".
  EXPECT_EQ(file.OpenInput(), "00");
  EXPECT_EQ(file.Write(), "48");
  EXPECT_EQ(file.Read(), "10");
  EXPECT_EQ(file.Read(), "46");
  EXPECT_EQ(file.Close(), "00");

  // A folder exists but cannot be opened as a file, so it gives "37" and not the "35" of a missing
  // one. A print file gives "37" as well when opened for input.
  RecordFile folder({folder_.Path(), Organisation::kLineSequential, 10}, OnError::kReport);
  EXPECT_EQ(folder.OpenInput(), "37");
  EXPECT_EQ(folder.OpenOutput(), "37");
  RecordFile print({Path(), Organisation::kPrint, 10}, OnError::kReport);
  EXPECT_EQ(print.OpenInput(), "37");
}

TEST_F(RecordFileTest, EmptyFileReadsAsEndOfFileAtOnce) {
  WriteBytes(Path(), "");
  for (Organisation organisation : {Organisation::kLineSequential, Organisation::kRecordSequential}) {
    RecordFile file({Path(), organisation, 10}, OnError::kReport);
    EXPECT_EQ(file.OpenInput(), "00");
    EXPECT_EQ(file.Read(), "10");
  }
}

// Line ends come before a record, not after it, so advancing by 3 puts three line feeds ahead of
// "three", whose trailing spaces are dropped. A page puts a form feed there instead, even for an
// empty record. A plain Write advances by one line, and Close ends the last line.
TEST_F(RecordFileTest, PrintFileAdvancesBeforeEachRecordAndEndsTheLastLine) {
  RecordFile file({Path(), Organisation::kPrint, 8}, OnError::kReport);
  file.OpenOutput();
  file.SetRecord("head");
  file.WriteAfterAdvancing(1);
  file.SetRecord("");
  file.WriteAfterPage();
  file.SetRecord("three  ");
  file.WriteAfterAdvancing(3);
  file.SetRecord("two");
  file.WriteAfterAdvancing(2);
  file.SetRecord("one");
  file.Write();
  file.Close();
  EXPECT_EQ(ReadBytes(Path()), "\nhead\f\n\n\nthree\n\ntwo\none\n");
}

// The variable has the same name as the file, and its value becomes the path. Path gives that real
// path after the open.
TEST_F(RecordFileTest, LogicalNameMapsThroughTheVariableOfItsName) {
  WriteBytes(Path("real"), "mapped\n");
  testsupport::ScopedEnv mapped("QXRTESTFILE", Path("real"));
  RecordFile file({"QXRTESTFILE", Organisation::kLineSequential, 10}, OnError::kReport);
  ASSERT_EQ(file.OpenInput(), "00");
  EXPECT_EQ(file.Path(), Path("real"));
  ASSERT_EQ(file.Read(), "00");
  EXPECT_EQ(std::string(file.Record().begin(), file.Record().end()), "mapped");
}

// A variable that is set but empty counts as not set, so the name itself is tried as a path in the
// current folder, where the open finds no such file.
TEST_F(RecordFileTest, LogicalNameWithoutAVariableIsItsOwnPath) {
  testsupport::ScopedEnv empty("QXRTESTEMPTY", "");
  RecordFile file({"QXRTESTEMPTY", Organisation::kLineSequential, 10}, OnError::kReport);
  EXPECT_EQ(file.OpenInput(), "35");
  EXPECT_EQ(file.Path(), "QXRTESTEMPTY");
}

// Without OnError::kReport an error status does not come back to the caller but ends the run, with
// the status as its number: "35" becomes 35. The message carries the status, the logical name and
// the path it was mapped to, so a wrong mapping can be seen.
TEST_F(RecordFileTest, FileErrorServiceEndsTheRunWithTheStatus) {
  testsupport::ScopedEnv mapped("QXRTESTMISSING", Path("nowhere"));
  RecordFile file({"QXRTESTMISSING", Organisation::kRecordSequential, 10});
  try {
    file.OpenInput();
    FAIL() << "the open went on";
  } catch (const batchrt::RunEnded& end) {
    EXPECT_EQ(end.result(), 35);
    EXPECT_NE(end.message().find("35"), std::string::npos);
    EXPECT_NE(end.message().find("QXRTESTMISSING"), std::string::npos);
    EXPECT_NE(end.message().find(Path("nowhere")), std::string::npos);
  }
}

// The file is again opened without kReport, but "10" is an expected outcome of a read and not an
// error, so it is returned to the caller.
TEST_F(RecordFileTest, EndOfFileDoesNotEndTheRun) {
  WriteBytes(Path(), "");
  RecordFile file({Path(), Organisation::kLineSequential, 10});
  file.OpenInput();
  EXPECT_EQ(file.Read(), "10");
}

}  // namespace

namespace {

// The names in the test's folder, so that a file left beside the path shows.
std::vector<std::string> FolderNames(const std::string& folder) {
  // A directory iterator gives names in no set order, so they are sorted to make the comparison
  // stable.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// While the file is open the records go to a second file in the same folder, so two names show up
// and the old content can still be read; Close puts the new file in place of the old and leaves
// one name.
TEST_F(RecordFileTest, WholeOnCloseFileAppearsOnlyWhenClosed) {
  testsupport::ScopedEnv mapped("QXRTESTWHOLE", Path("flag"));
  const std::pair<Organisation, std::string> kinds[] = {
      {Organisation::kLineSequential, "new record\n"},
      {Organisation::kRecordSequential, "0010 new record\n"},
  };
  for (const auto& [organisation, written] : kinds) {
    SCOPED_TRACE(written);
    // The true at the end asks for the file to appear whole on close; the 0 before it sets no
    // least length.
    const batchrt::FileDefinition whole{"QXRTESTWHOLE", organisation, 20, 0, true};
    {
      // A previous file stays as it was while the new one is written.
      WriteBytes(Path("flag"), "old\n");
      RecordFile file(whole, OnError::kReport);
      ASSERT_TRUE(file.OpenOutput().Done());
      file.SetRecord("new record");
      ASSERT_TRUE(file.Write().Done());
      EXPECT_EQ(ReadBytes(Path("flag")), "old\n");
      EXPECT_EQ(FolderNames(folder_.Path()).size(), 2u);
      ASSERT_TRUE(file.Close().Done());
      EXPECT_EQ(ReadBytes(Path("flag")), written);
      EXPECT_EQ(FolderNames(folder_.Path()), std::vector<std::string>{"flag"});
    }
    // The folder has to be empty again, or the file from the first half would hide whether the
    // unfinished one left anything.
    std::filesystem::remove(Path("flag"));
    {
      // Never closed (the run ended while writing): nothing appears.
      RecordFile file(whole, OnError::kReport);
      ASSERT_TRUE(file.OpenOutput().Done());
      file.SetRecord("half");
      ASSERT_TRUE(file.Write().Done());
    }
    // The check stands after the block because it is the destructor of the unclosed file that
    // clears away what was written.
    EXPECT_TRUE(FolderNames(folder_.Path()).empty());
  }
}

// The error has to come at the open, before any record is written, and not as late as the close.
// Only the fact of an error is checked, not which status it is.
TEST_F(RecordFileTest, WholeOnCloseInAMissingFolderIsAnOpenError) {
  testsupport::ScopedEnv mapped("QXRTESTWHOLE", Path("absent/flag"));
  RecordFile file({"QXRTESTWHOLE", Organisation::kLineSequential, 20, 0, true}, OnError::kReport);
  EXPECT_TRUE(file.OpenOutput().IsError());
}

}  // namespace
