// QXRPCNVX: the converted notice file, byte for byte, from notice record
// files built from the readable fixtures; its totals and messages; the odd
// inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "batchrt/RecordFile.h"
#include "batchrt/Run.h"
#include "offload/QXRPCNVX.h"
#include "support/RecordText.h"
#include "support/TestEnv.h"

namespace {

using batchrt::Organisation;
using testsupport::LoadRecordText;
using testsupport::ParseRecordText;
using testsupport::ReadBytes;
using testsupport::WriteRecords;

// The path has to come from the build as a macro. Tests append "/" and a fixture name to it:
// ".records" files are the input, ".converted" files the expected output.
const std::string kFixtures = QXR_OFFLOAD_FIXTURES;

// The line-sequential form of converted records: trailing spaces left out,
// one line end each.  The fixtures hold no byte that the writer escapes.
std::string Lines(const std::vector<std::string>& records) {
  std::string bytes;
  // Each record is taken by value, so trimming leaves the caller's vector as it was. A record of
  // spaces only still gives its line end.
  for (std::string record : records) {
    while (!record.empty() && record.back() == ' ') record.pop_back();
    bytes += record + "\n";
  }
  return bytes;
}

class ConverterTest : public ::testing::Test {
 protected:
  // The logical names are bound to paths inside the temporary folder before a test body runs, so
  // the converter finds both files through its environment.
  ConverterTest()
      : input_env_("OFLDRECS", Input()), output_env_("OFLDRECX", Output()) {}

  std::string Input() const { return folder_.File("offload.dat"); }
  std::string Output() const { return folder_.File("converted.dat"); }

  void WriteInput(const std::vector<std::string>& records) {
    WriteRecords(Input(), Organisation::kRecordSequential, records);
  }

  // Runs the converter inside the test process, so its displays and messages reach console_. The
  // result is the status of the run: 0 when good, and 30, 34 or 35 in the file error tests below.
  int RunConverter() { return batchrt::Run({{"QXRPCNVX", &converter::QXRPCNVX}}); }

  // The counter line of `label`'s code, e.g. "QX-S-GROUP".
  std::string Counter(const std::string& label) const {
    // The space after the label keeps "QX-E-ANT" from matching the "QX-E-ANT-ELEV" line. The first
    // match wins, and its last six characters are the counter, e.g. "000002".
    for (const std::string& line : console_.Displays())
      if (line.find(label + " ") != std::string::npos) return line.substr(line.size() - 6);
    return "missing";
  }

  // Must stay declared before the two environment members: members are built in this order, and
  // their initialisers call Input() and Output(), which use the folder.
  testsupport::TempFolder folder_;
  testsupport::ScopedEnv input_env_;
  testsupport::ScopedEnv output_env_;
  testsupport::ConsoleCapture console_;
};

TEST_F(ConverterTest, ConvertsEachLayoutFamilyByteForByte) {
  for (const char* family : {"space_notice", "earth_notice"}) {
    WriteInput(LoadRecordText(kFixtures + "/" + family + ".records"));
    const std::vector<std::string> expected =
        LoadRecordText(kFixtures + "/" + family + ".converted");
    // Expected records are held at the full 821 positions; only Lines() cuts their trailing
    // spaces. A fixture of another width is a fixture mistake and stops the test before the
    // converter runs.
    for (const std::string& record : expected) ASSERT_EQ(record.size(), 821u) << family;
    ASSERT_EQ(RunConverter(), 0) << family;
    const std::string bytes = ReadBytes(Output());
    // Comparing the whole file also catches bytes after the last expected record, which the loop
    // below would not reach.
    EXPECT_TRUE(bytes == Lines(expected)) << family;
    // Record by record, to point at the one that differs.
    std::size_t start = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      // Splitting at the line feed works only because no fixture record holds one itself.
      const std::size_t end = bytes.find('\n', start);
      ASSERT_NE(end, std::string::npos) << family << ": no line for record " << i;
      EXPECT_EQ(bytes.substr(start, end + 1 - start), Lines({expected[i]}))
          << family << " record " << i;
      start = end + 1;
    }
  }
}

TEST_F(ConverterTest, WritesItsTotalsWithEveryLabel) {
  WriteInput(LoadRecordText(kFixtures + "/space_notice.records"));
  ASSERT_EQ(RunConverter(), 0);
  // The comparison covers text, spacing and order of the whole display. Counters of codes that
  // never occur are shown as zeros, not left out.
  const std::vector<std::string> expected = {
      "*** START OF PROGRAM QXRPCNVX ***",
      "   **************************",
      "   END OF PROGRAM QXRPCNVX",
      "    NUMBER OF QX-TRANS        = 000001",
      "    NUMBER OF QX-HIST         = 000002",
      "    NUMBER OF QX-S-STN RECORDS = 000001",
      "    NUMBER OF QX-S-ORBIT      = 000001",
      "    NUMBER OF QX-PHASE        = 000002",
      "    NUMBER OF QX-S-STRAP      = 000001",
      "    NUMBER OF QX-S-NOISE-GMA  = 000001",
      "    NUMBER OF QX-S-CPFD       = 000001",
      "    NUMBER OF QX-S-BEAM       = 000001",
      "    NUMBER OF QX-S-GROUP      = 000001",
      "    NUMBER OF QX-S-ASSGN      = 000001",
      "    NUMBER OF QX-S-EMISS      = 000001",
      "    NUMBER OF QX-S-COORDN     = 000001",
      "    NUMBER OF QX-S-ASSOC-STN  = 000001",
      "    NUMBER OF QX-S-MOD-CHAR   = 000001",
      "    NUMBER OF QX-E-STN RECORDS = 000001",
      "    NUMBER OF QX-E-ELEV       = 000000",
      "    NUMBER OF QX-E-ANT-ELEV   = 000000",
      "    NUMBER OF QX-E-ANT        = 000000",
      "    NUMBER OF QX-E-GROUP      = 000000",
      "    NUMBER OF QX-E-ASSGN      = 000000",
      "    NUMBER OF QX-E-EMISS      = 000000",
      "    NUMBER OF QX-E-COORDN     = 000000",
      "   **************************",
  };
  EXPECT_EQ(console_.Displays(), expected);
  EXPECT_TRUE(console_.Messages().empty());
}

TEST_F(ConverterTest, EmptyInputGivesAnEmptyFileAndZeroCounters) {
  WriteInput({});
  ASSERT_EQ(RunConverter(), 0);
  EXPECT_EQ(ReadBytes(Output()), "");
  // 27 lines are the start line, a rule, the end line, 23 counters and a closing rule, so the
  // counters stand at 3 to 25. The assertion also guards the indexing below.
  ASSERT_EQ(console_.Displays().size(), 27u);
  for (std::size_t i = 3; i < 26; ++i)
    EXPECT_EQ(console_.Displays()[i].substr(console_.Displays()[i].size() - 6), "000000");
}

TEST_F(ConverterTest, UnknownCodesAreReportedAndLeftOut) {
  // Three unknown codes stand around two known 0215 records, so the run has to go on after each
  // unknown one. The two-character record shows that a short code is reported padded to four, "01
  // ".
  WriteInput(ParseRecordText(R"(
record 30
0 "0301 identity"
record 17
0 "0215"
record 20
0 "0113"
record 2
0 "01"
record 17
0 "0215"
)"));
  ASSERT_EQ(RunConverter(), 0);
  // Skips the start line and takes the next three displays: the reports come in input order and
  // before the totals.
  const std::vector<std::string> reported(console_.Displays().begin() + 1,
                                          console_.Displays().begin() + 4);
  EXPECT_EQ(reported, (std::vector<std::string>{"*** RECORD ID UNKNOWN *** 0301",
                                                "*** RECORD ID UNKNOWN *** 0113",
                                                "*** RECORD ID UNKNOWN *** 01  "}));
  // The input gives nothing but the code, yet the converted record has "+000" at positions 8-11
  // and its closing X at 16.
  const std::string line = "0215    +000    X\n";
  EXPECT_EQ(ReadBytes(Output()), line + line);
  EXPECT_EQ(Counter("QX-E-ANT-ELEV"), "000002");
}

TEST_F(ConverterTest, ShortRecordIsPaddedAndLongRecordUsesItsCodePart) {
  WriteInput(ParseRecordText(R"(
# a pfd record cut after its first field, and a phase record of 820
record 8
0 "0106abcd"
record 820
0 "0117"
4 "p" x 21
25 "beyond the phase record" x 34
)"));
  ASSERT_EQ(RunConverter(), 0);
  // The first record has 8 characters and gets 33 spaces, which puts its X at position 41. The
  // second keeps its code and the 21 p's, positions 0-24, then X at 25; all the text from 25 on is
  // dropped.
  EXPECT_EQ(ReadBytes(Output()), "0106abcd" + std::string(33, ' ') + "X\n" + "0117" +
                                     std::string(21, 'p') + "X\n");
}

TEST_F(ConverterTest, RawByteOfTheTransactionRecordReachesTheConvertedFile) {
  // The doubled backslash hands the four characters \x0a to the record text parser, which makes
  // the byte; C++ itself must not turn them into one.
  for (const char* byte : {"\\x0a", "\\x0d", "\\x00", "\\xff"}) {
    WriteInput(ParseRecordText(std::string("record 240\n0 \"0101\"\n173 \"") + byte +
                               "\"\n238 \"E\"\n"));
    ASSERT_EQ(RunConverter(), 0) << byte;
    // Read back through the line-sequential reader, since the file holds such a byte in the
    // writer's escaped form. A raw line feed would split the record, and the count of one would
    // fail.
    const std::vector<std::string> back =
        testsupport::ReadRecords(Output(), Organisation::kLineSequential, 821);
    ASSERT_EQ(back.size(), 1u) << byte;
    // The same record with X added at 239, right behind the E at 238.
    const std::string expected = ParseRecordText(std::string("record 240\n0 \"0101\"\n173 \"") +
                                                 byte + "\"\n238 \"EX\"\n")[0];
    EXPECT_EQ(back[0], expected) << byte;
  }
}

TEST_F(ConverterTest, RecordLongerThanTheAreaEndsTheRunWithAFileError) {
  // The first record is a good one of 240 characters, so the error arises at the second read, with
  // the run already under way.
  WriteInput({std::string("0101") + std::string(236, 'a'), std::string(900, 'b')});
  EXPECT_EQ(RunConverter(), 34);
  ASSERT_EQ(console_.Messages().size(), 1u);
  EXPECT_NE(console_.Messages()[0].find("OFLDRECS"), std::string::npos);
}

// An input cut inside a record ends the run with its file error; the
// converted file of the run before stays as it was, and nothing of this run
// is left in the folder.
TEST_F(ConverterTest, CutInputEndsTheRunAndLeavesTheEarlierConvertedFile) {
  WriteInput(LoadRecordText(kFixtures + "/space_notice.records"));
  const std::string whole = ReadBytes(Input());
  testsupport::WriteBytes(Input(), whole.substr(0, whole.size() - 100));
  testsupport::WriteBytes(Output(), "earlier\n");
  EXPECT_EQ(RunConverter(), 30);
  ASSERT_EQ(console_.Messages().size(), 1u);
  EXPECT_NE(console_.Messages()[0].find("OFLDRECS"), std::string::npos);
  EXPECT_EQ(ReadBytes(Output()), "earlier\n");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
    names.push_back(entry.path().filename().string());
  // A directory iterator gives its entries in no fixed order, so the names are sorted before the
  // exact comparison, which any leftover work file would break.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"converted.dat", "offload.dat"}));
}

TEST_F(ConverterTest, MissingInputEndsTheRunAndWritesNoFile) {
  // WriteInput is not called here, so OFLDRECS names a path where no file exists.
  EXPECT_EQ(RunConverter(), 35);
  ASSERT_EQ(console_.Messages().size(), 1u);
  EXPECT_NE(console_.Messages()[0].find("OFLDRECS"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(Output()));
}

// The executable itself, with its files given through their logical names.
struct Outcome {
  // The exit code, or -1 when the process did not exit normally, for instance when a signal ended
  // it.
  int status;
  std::string out;
  std::string err;
};

// `environment` holds NAME=value settings and becomes the child's whole environment: nothing is
// inherited from the test process.
Outcome RunExecutable(const testsupport::TempFolder& folder,
                      const std::vector<std::string>& environment) {
  const std::string out = folder.File("stdout"), err = folder.File("stderr");
  const pid_t child = ::fork();
  if (child == 0) {
    const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out_fd, 1);
    ::dup2(err_fd, 2);
    // These pointers refer to the strings in `environment`, which stay alive until the exec. The
    // closing null is how execve finds the end of the list.
    std::vector<char*> env;
    for (const std::string& setting : environment) env.push_back(const_cast<char*>(setting.c_str()));
    env.push_back(nullptr);
    // execve returns only on failure. The child then leaves through _exit with 127, so it neither
    // carries on with the tests nor runs the parent's exit handlers.
    char* argv[] = {const_cast<char*>(QXR_QXRPCNVX), nullptr};
    ::execve(QXR_QXRPCNVX, argv, env.data());
    ::_exit(127);
  }
  int wait_status = 0;
  ::waitpid(child, &wait_status, 0);
  // The two files are read only after waitpid, when the child has finished writing them.
  return {WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1, ReadBytes(out), ReadBytes(err)};
}

TEST(ConverterExecutableTest, ConvertsTheFilesItsLogicalNamesGive) {
  testsupport::TempFolder folder;
  WriteRecords(folder.File("in"), Organisation::kRecordSequential,
               LoadRecordText(kFixtures + "/earth_notice.records"));
  const Outcome outcome =
      RunExecutable(folder, {"OFLDRECS=" + folder.File("in"), "OFLDRECX=" + folder.File("out")});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(ReadBytes(folder.File("out")),
            Lines(LoadRecordText(kFixtures + "/earth_notice.converted")));
  // rfind with position 0 tests for a prefix: the start line must be the very first output.
  EXPECT_EQ(outcome.out.rfind("*** START OF PROGRAM QXRPCNVX ***\n", 0), 0u);
  EXPECT_EQ(outcome.err, "");
}

TEST(ConverterExecutableTest, MissingInputExitsNonZeroWithAMessage) {
  testsupport::TempFolder folder;
  const Outcome outcome = RunExecutable(
      folder, {"OFLDRECS=" + folder.File("absent"), "OFLDRECX=" + folder.File("out")});
  EXPECT_NE(outcome.status, 0);
  // A failed exec would give a non-zero status too; the logical name in the error text shows that
  // the converter itself ran and reported the file.
  EXPECT_NE(outcome.err.find("OFLDRECS"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder.File("out")));
}

}  // namespace
