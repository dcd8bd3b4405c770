// QXRBKOVA: the request checks, the open and close, the notice-id mapping and
// the two traces.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>

#include "BridgeRun.h"
#include "support/TestEnv.h"
#include "batchrt/Switches.h"

namespace bridgetest {
namespace {

namespace request = bridge::request;

std::string Spaces(std::size_t n) { return std::string(n, ' '); }

batchrt::Switches SwitchesOn(std::initializer_list<int> numbers) {
  batchrt::Switches s;
  for (int n : numbers) s.Set(n, true);
  return s;
}

// Binary mode keeps the "\r\n" line ends as they lie in the file, which the byte counts below rely
// on. A file that can't be opened gives an empty string, so a missing trace fails a size check
// instead of throwing.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

using FrontDoor = BridgeRun;

TEST_F(FrontDoor, RefusesAnUnknownEntityAndOperationWithoutOpening) {
  Request r = NewRequest('X', "XYZ");
  // The nine digits are a marker: a refusal at this stage must leave the return code as the caller
  // sent it, and the blank connection state below shows that no open took place.
  r.Set(request::kReturnCode, "123456789");
  Bridge(r);
  EXPECT_EQ(r.Get(request::kStatus), "P ");
  EXPECT_EQ(r.Get(request::kErrorList), "REOP" + Spaces(56));
  EXPECT_EQ(r.Get(request::kConnState), " ");
  EXPECT_EQ(r.Get(request::kReturnCode), "123456789");
}

struct CheckCase {
  const char* name;
  const char* entity;
  char mode, qualifier, merge, flag;
  const char* errors;  // "" when accepted
};

class RetrievalChecks : public BridgeRun, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(RetrievalChecks, CollectTheirCodesInOrderAfterTheOpen) {
  const CheckCase& c = GetParam();
  Request r = NewRequest('R', c.entity);
  r.Set(request::kCallMode, std::string(1, c.mode));
  r.Set(request::kQualifier, std::string(1, c.qualifier));
  r.Set(request::kMergeOption, std::string(1, c.merge));
  r.Set(request::kYnFlag, std::string(1, c.flag));
  Bridge(r);
  // Checked for accepted and refused rows alike: a retrieval refused for its fields still leaves
  // the connection open, unlike a request with an unknown entity.
  EXPECT_EQ(r.Get(request::kConnState), "R");
  if (*c.errors == '\0') {
    // Accepted: what the entity's retrieval then answers is its own.
    EXPECT_NE(r.Get(request::kStatus), "P ");
    EXPECT_EQ(r.Get(request::kErrorList), Spaces(60));
  } else {
    EXPECT_EQ(r.Get(request::kStatus), "P ");
    EXPECT_EQ(r.Get(request::kErrorList), c.errors + Spaces(60 - std::string(c.errors).size()));
  }
}

// A bad call mode alone gives "SE", and four bad fields give "SEVIMESU", the codes run together
// without separators. Whether a qualifier passes depends on other fields: "A" for SAS is refused
// with merge option "F" and accepted with "N". The name of a row becomes part of a test name, so
// it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, RetrievalChecks,
    ::testing::Values(
        CheckCase{"BadCallMode", "TRA", 'X', ' ', 'N', 'Y', "SE"},
        CheckCase{"AllFour", "SBM", 'X', 'Z', 'Q', ' ', "SEVIMESU"},
        CheckCase{"QualifierLForTra", "TRA", 'N', 'L', 'N', 'Y', "REVI        "},
        CheckCase{"QualifierAForSasWithMergeF", "SAS", 'N', 'A', 'F', 'Y', "REVI        "},
        CheckCase{"QualifierAForSasWithMergeN", "SAS", 'N', 'A', 'N', 'Y', ""},
        CheckCase{"BlankQualifierNotTestedInModeC", "SAS", 'C', ' ', 'F', 'Y', ""},
        CheckCase{"QualifierTestedInModeSWhenGiven", "EST", 'S', 'L', 'N', 'Y', "REVI        "},
        CheckCase{"AcceptedWithoutRetrieval", "SMA", 'N', 'T', 'P', 'N', ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrontDoor, AnAidRetrievalForcesMergeOptionN) {
  Request r = NewRequest('R', "AID");
  r.Set(request::kMergeOption, "F");
  Bridge(r);
  EXPECT_EQ(r.Get(request::kMergeOption), "N");
  EXPECT_EQ(r.Get(request::kStatus), "  ");
}

TEST_F(FrontDoor, AFailedOpenAnswersOcAndOpensAgainNextTime) {
  Request r = NewRequest('R', "SMA");
  r.Set(request::kDbName, "NOSUCHDB");
  Bridge(r);
  EXPECT_EQ(r.Get(request::kStatus), "OC");
  // The state stays blank after a failed open, and a blank state is what makes the next call on
  // the same record open again, with nothing changed but the database name.
  EXPECT_EQ(r.Get(request::kConnState), " ");
  EXPECT_NE(r.Get(request::kReturnCode).substr(0, 4), "0000");
  r.Set(request::kDbName, kDataSource);
  Bridge(r);
  EXPECT_EQ(r.Get(request::kConnState), "R");
  EXPECT_EQ(r.Get(request::kStatus), "  ");
}

TEST_F(FrontDoor, AnOpenEmptiesTheKeyIdAndTheStationKeysOnly) {
  Request r = NewRequest('R', "SMA");
  r.Set(request::kKeyId, "987654321");
  // Nines make a position that was not cleared stand out. The two ranges cover bytes 1000 to 1160
  // and 1162 to 1171, so byte 1161 between them is not filled here.
  r.Set({"before", 1000, 161}, std::string(161, '9'));
  r.Set({"after", 1162, 10}, "KEPTKEPT12");
  Bridge(r);
  EXPECT_EQ(r.Get(request::kOpenClearedKeys), Spaces(171));
  EXPECT_EQ(r.Get({"after", 1162, 10}), "KEPTKEPT12");
}

TEST_F(FrontDoor, ACloseLeavesTheRecordAndEndsTheConnection) {
  Request r = NewRequest('R', "SMA");
  Bridge(r);
  // State "T" asks for the close. Code and status hold an earlier answer first, so a close that
  // wrote a result of its own would show up below.
  r.Set(request::kReturnCode, "0307     ");
  r.Set(request::kStatus, "Y ");
  r.Set(request::kConnState, "T");
  Bridge(r);
  EXPECT_EQ(r.Get(request::kReturnCode), "0307     ");
  EXPECT_EQ(r.Get(request::kStatus), "Y ");
  EXPECT_EQ(r.Get(request::kConnState), "T");
  // The connection is gone: a store on it is the library's -9.
  Request store = NewRequest('S', "HST");
  // State "R" claims an open connection, so the front door passes the store on without opening; a
  // blank state would open anew and hide that the connection is gone.
  store.Set(request::kConnState, "R");
  store.Set(request::kKeyId, "123456789");
  Bridge(store);
  EXPECT_EQ(store.Get(request::kStatus), "* ");
  EXPECT_EQ(store.Get(request::kReturnCode).substr(0, 4), "0009");
}

struct MappingCase {
  const char* db;
  char merge;
  const char* sent;
  const char* kept;
};

class NoticeIdMapping : public BridgeRun, public ::testing::WithParamInterface<MappingCase> {};

TEST_P(NoticeIdMapping, RaisesTheFirstDigitForCaptureDatabasesOnly) {
  const MappingCase& c = GetParam();
  AddDataSource(c.db);
  Request r = NewRequest('R', "SMA");
  r.Set(request::kDbName, c.db);
  r.Set(request::kMergeOption, std::string(1, c.merge));
  r.Set(request::kTransId, c.sent);
  Bridge(r);
  EXPECT_EQ(r.Get(request::kStatus), "  ");
  EXPECT_EQ(r.Get(request::kTransId), c.kept);
}

// The first digit goes up by two: "0" becomes "2" and "1" becomes "3". A "5" stays, and so does
// the whole id under merge option "N" or for "OTHERDB".
INSTANTIATE_TEST_SUITE_P(Cases, NoticeIdMapping,
                         ::testing::Values(MappingCase{"QXRD-ING", 'P', "012345678", "212345678"},
                                           MappingCase{"QXRP-ING", 'F', "112345678", "312345678"},
                                           MappingCase{"QXRP-ING", 'F', "512345678", "512345678"},
                                           MappingCase{"QXRD-ING", 'N', "012345678", "012345678"},
                                           MappingCase{"OTHERDB", 'P', "012345678", "012345678"}));

TEST_F(FrontDoor, SwitchFourShowsTheRequestAndTheAnswer) {
  batchrt::SetSwitches(SwitchesOn({4}));
  testsupport::ConsoleCapture console;
  Request r = NewRequest('R', "XYZ");
  r.Set(request::kData, "DATA AREA");
  Bridge(r);
  ASSERT_EQ(console.Displays().size(), 2u);
  EXPECT_EQ(console.Displays()[0], "KOVA-IN :" + r.Get({"head", 0, 26}));
  // The answer line holds a four-character code, still blank here, the status and the first 60
  // characters of the data area: 9 for "DATA AREA" and 51 blanks.
  EXPECT_EQ(console.Displays()[1], "KOVA-OUT:    ,P ,DATA AREA" + Spaces(51));
}

TEST_F(FrontDoor, WithoutSwitchesTheFrontDoorShowsNothing) {
  testsupport::ConsoleCapture console;
  Request r = NewRequest('R', "SMA");
  Bridge(r);
  EXPECT_TRUE(console.Displays().empty());
  EXPECT_FALSE(std::filesystem::exists(File("KOVATRAC.OUT")));
}

TEST_F(FrontDoor, SwitchThreeTracesEachModuleRequestInSixHundredEightBytes) {
  batchrt::SetSwitches(SwitchesOn({3}));
  testsupport::ConsoleCapture console;
  Request r = NewRequest('R', "SMA");
  r.Set(request::kData, "FIRST");
  Bridge(r);
  const std::string trace = ReadFile(File("KOVATRAC.OUT"));
  ASSERT_EQ(trace.size(), 608u);
  // One entry takes 592 bytes of the record, as a line of 32 and seven of 80; two bytes of line
  // end on each of the eight lines make it 608. The record is read after the call, so the trace
  // must agree with the record as the call left it.
  const std::string record(r.Bytes().data(), 592);
  std::string expected = record.substr(0, 32) + "\r\n";
  for (std::size_t i = 0; i < 7; ++i) expected += record.substr(32 + i * 80, 80) + "\r\n";
  EXPECT_EQ(trace, expected);

  Bridge(r);
  EXPECT_EQ(ReadFile(File("KOVATRAC.OUT")).size(), 1216u);
  // A refused request is not traced.
  Request refused = r;
  refused.Set(request::kCallMode, "X");
  Bridge(refused);
  EXPECT_EQ(ReadFile(File("KOVATRAC.OUT")).size(), 1216u);
  // A new open starts the file again.
  r.Set(request::kConnState, " ");
  Bridge(r);
  EXPECT_EQ(ReadFile(File("KOVATRAC.OUT")).size(), 608u);
}

// The trace file is made anew by each open: never written through a link
// or a file that took its name, and readable by others at most.
TEST_F(FrontDoor, TheTraceFileIsCreatedAnewNeverThroughALinkWithModeAtMost0644) {
  batchrt::SetSwitches(SwitchesOn({3}));
  const std::string target = File("elsewhere");
  { std::ofstream(target) << "KEEP"; }
  std::filesystem::create_symlink(target, File("KOVATRAC.OUT"));
  // With the mask at 0 the mode seen below is the one the trace file was created with, not one
  // narrowed by the process mask. The old mask is put back before a failed check can end the test.
  const mode_t oldMask = ::umask(0);
  testsupport::ConsoleCapture console;
  Request r = NewRequest('R', "SMA");
  Bridge(r);
  ::umask(oldMask);
  EXPECT_EQ(ReadFile(target), "KEEP");
  const std::filesystem::path trace = File("KOVATRAC.OUT");
  // stat follows links, so this has to stop the test first; otherwise the mode checked below would
  // be that of the linked file.
  ASSERT_FALSE(std::filesystem::is_symlink(trace));
  EXPECT_EQ(std::filesystem::file_size(trace), 608u);
  struct stat st {};
  ASSERT_EQ(::stat(trace.c_str(), &st), 0);
  // Keeps just the mode bits outside 0644: a stricter mode such as 0600 passes, while 0664 leaves
  // 0020 and fails.
  EXPECT_EQ(st.st_mode & 07777 & ~0644, 0u) << std::oct << (st.st_mode & 07777);
}

TEST_F(FrontDoor, SwitchThreeShowsTheOpensLibraryLines) {
  batchrt::SetSwitches(SwitchesOn({3}));
  testsupport::ConsoleCapture console;
  Request r = NewRequest('O', "SMA");
  Bridge(r);
  ASSERT_GE(console.Displays().size(), 2u);
  EXPECT_EQ(console.Displays()[0].substr(0, 19), "TO NKOVA:123456789U");
  EXPECT_EQ(console.Displays()[1].substr(0, 14), "FR NKOVA:0000,");
}

}  // namespace
}  // namespace bridgetest
