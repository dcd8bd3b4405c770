// The run of an executable: its settings, its main program and its exit
// status.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>
#include <stdexcept>

#include "batchrt/Programs.h"
#include "batchrt/RecordFile.h"
#include "batchrt/Run.h"
#include "batchrt/RunEnd.h"
#include "batchrt/Switches.h"
#include "support/TestEnv.h"

namespace {

// The status is the low eight bits of the result, as 257 gives 1 and -9 gives 247. Where those
// bits are all zero but the result is not, as with 256, 0x10000 or INT_MIN, it becomes 255, so
// that a failure is not taken for success.
TEST(ExitStatusTest, NonZeroResultNeverBecomesZero) {
  const struct {
    std::int32_t result;
    int status;
  } cases[] = {
      {0, 0},       {1, 1},          {173, 173},     {255, 255},     {256, 255},
      {257, 1},     {0x1234, 0x34},  {0x10000, 255}, {-1, 255},      {-9, 247},
      {-256, 255},  {INT_MIN, 255},  {INT_MAX, 255},
  };
  for (const auto& c : cases) EXPECT_EQ(batchrt::ExitStatus(c.result), c.status) << c.result;
}

// Items are applied from left to right and the last one for a switch wins: "+4-4" leaves it off
// and "-4+4" on. Spaces may stand around items, and a number may have a leading zero.
TEST(SwitchesTest, ParsesPlusAndMinusItems) {
  const struct {
    const char* setting;
    std::vector<int> on;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"+3", {3}},
      {"+3+4", {3, 4}},
      {" +3 -4 +31 ", {3, 31}},
      {"+0+03", {0, 3}},
      {"+4-4", {}},
      {"-4+4", {4}},
  };
  for (const auto& c : cases) {
    std::string error;
    const std::optional<batchrt::Switches> switches = batchrt::ParseSwitches(c.setting, &error);
    ASSERT_TRUE(switches) << c.setting << ": " << error;
    // Every switch is checked, not just the listed ones, so one turned on by mistake is found too.
    for (int n = 0; n < batchrt::kSwitchCount; ++n) {
      const bool expected = std::find(c.on.begin(), c.on.end(), n) != c.on.end();
      EXPECT_EQ(switches->On(n), expected) << c.setting << " switch " << n;
    }
  }
}

// Each item needs one sign and a number up to 31, so "+32" is just out of range. A space may
// separate items, but a comma or a tab may not. A refusal always comes with an error text.
TEST(SwitchesTest, RefusesAnythingElse) {
  for (const char* setting : {"3", "+", "+x", "++3", "+32", "+100", "+3,+4", "+3x", "+-3",
                              "+3\t+4", "on"}) {
    std::string error;
    EXPECT_FALSE(batchrt::ParseSwitches(setting, &error)) << setting;
    EXPECT_FALSE(error.empty()) << setting;
  }
}

// Run puts the switches and the library folder from the environment into state of the whole
// process, so both are reset after each test. The console capture holds the messages of the run
// for checking and keeps them apart from the test's own output.
class RunTest : public ::testing::Test {
 protected:
  void TearDown() override {
    batchrt::SetSwitches(batchrt::Switches());
    batchrt::SetLibraryFolder(std::nullopt);
  }
  testsupport::ConsoleCapture console_;
};

// The main program is called without parameters; if it got any, it would return 1. Its 0x100 has
// eight zero low bits and so becomes 255. A result that is not zero is no error in itself, so no
// message is written.
TEST_F(RunTest, MainProgramResultBecomesTheExitStatus) {
  EXPECT_EQ(batchrt::Run({{"QXRTMAIN", [](batchrt::Parameters p) {
                             return p.empty() ? 0x100 : 1;
                           }}}),
            255);
  EXPECT_EQ(batchrt::Run({{"QXRTMAIN", [](batchrt::Parameters) { return 0; }}}), 0);
  EXPECT_TRUE(console_.Messages().empty());
}

// The first entry is the main program, and the second is already registered when it starts, so it
// can be called at once: 21 * 2 is 42.
TEST_F(RunTest, RegistersEveryProgramAndStartsWithTheFirst) {
  const int status = batchrt::Run({
      {"QXRTFRST", [](batchrt::Parameters) { return batchrt::Call("QXRTSCND") * 2; }},
      {"QXRTSCND", [](batchrt::Parameters) { return 21; }},
  });
  EXPECT_EQ(status, 42);
}

// StopRun does not return, so the calling program never gets past its Call and its own 0 is not
// used. A stop is a normal end and writes no message.
TEST_F(RunTest, StopRunEndsTheRunFromAnyDepth) {
  const int status = batchrt::Run({
      {"QXRTTOP", [](batchrt::Parameters) {
         batchrt::Call("QXRTDEEP");
         ADD_FAILURE() << "the run went on after its stop";
         return 0;
       }},
      {"QXRTDEEP", [](batchrt::Parameters) -> std::int32_t { batchrt::StopRun(9); }},
  });
  EXPECT_EQ(status, 9);
  EXPECT_TRUE(console_.Messages().empty());
}

TEST_F(RunTest, RunTimeErrorsEndTheRunWithTheirMessage) {
  EXPECT_EQ(batchrt::Run({{"QXRTCALL", [](batchrt::Parameters) {
                             return batchrt::Call("QXRTGONE");
                           }}}),
            173);
  ASSERT_EQ(console_.Messages().size(), 1u);
  EXPECT_NE(console_.Messages()[0].find("QXRTGONE"), std::string::npos);
}

// The file is opened without kReport, so the failed open ends the run inside the program: the exit
// status is the file status 35, not the 0 that follows the open.
TEST_F(RunTest, FileErrorEndsTheRunWithTheFileStatus) {
  testsupport::TempFolder folder;
  testsupport::ScopedEnv input("QXRTINPUT", folder.File("absent"));
  EXPECT_EQ(batchrt::Run({{"QXRTFILE", [](batchrt::Parameters) {
                             batchrt::RecordFile file(
                                 {"QXRTINPUT", batchrt::Organisation::kLineSequential, 10});
                             file.OpenInput();
                             return 0;
                           }}}),
            35);
  ASSERT_EQ(console_.Messages().size(), 1u);
  EXPECT_NE(console_.Messages()[0].find("QXRTINPUT"), std::string::npos);
}

// An exception that is not one of the run's own still becomes an exit status, 255, and its text is
// written as the one message.
TEST_F(RunTest, UnexpectedFailureIsNotSuccess) {
  EXPECT_EQ(batchrt::Run({{"QXRTTHRW", [](batchrt::Parameters) -> std::int32_t {
                             throw std::runtime_error("out of luck");
                           }}}),
            255);
  ASSERT_EQ(console_.Messages().size(), 1u);
  EXPECT_NE(console_.Messages()[0].find("out of luck"), std::string::npos);
}

// The two switches add different weights, so one number shows both: 1 means only switch 3 is on, 2
// only switch 4, and 3 both.
TEST_F(RunTest, SwitchSettingReachesThePrograms) {
  testsupport::ScopedEnv setting(batchrt::kSwitchSetting, "+3");
  EXPECT_EQ(batchrt::Run({{"QXRTSWCH", [](batchrt::Parameters) {
                             return (batchrt::SwitchOn(3) ? 1 : 0) + (batchrt::SwitchOn(4) ? 2 : 0);
                           }}}),
            1);
}

// The setting begins with a valid item, but one bad part refuses the whole of it. The message
// quotes the setting as given, and the main program is not started with half of its switches.
TEST_F(RunTest, MalformedSwitchSettingStopsTheRunBeforeTheMainProgram) {
  testsupport::ScopedEnv setting(batchrt::kSwitchSetting, "+3 four");
  bool started = false;
  const int status = batchrt::Run({{"QXRTNOGO", [&started](batchrt::Parameters) {
                                      started = true;
                                      return 0;
                                    }}});
  EXPECT_NE(status, 0);
  EXPECT_FALSE(started);
  ASSERT_EQ(console_.Messages().size(), 1u);
  EXPECT_NE(console_.Messages()[0].find("+3 four"), std::string::npos);
}

// The library folder is checked before the main program starts too, and not only when a library is
// first looked for.
TEST_F(RunTest, RelativeLibraryFolderStopsTheRunBeforeTheMainProgram) {
  testsupport::ScopedEnv setting(batchrt::kLibraryFolderSetting, "./lib");
  bool started = false;
  EXPECT_NE(batchrt::Run({{"QXRTNOLB", [&started](batchrt::Parameters) {
                             started = true;
                             return 0;
                           }}}),
            0);
  EXPECT_FALSE(started);
}

}  // namespace
