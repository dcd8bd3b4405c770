// Calling by name: programs of the executable, library entries, and the
// run-time errors of a name that cannot be bound.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "batchrt/Programs.h"
#include "batchrt/RunEnd.h"
#include "support/RecordText.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

// The result a call that ends the run ends it with, with its message.
std::pair<std::int32_t, std::string> RunError(const std::function<void()>& call) {
  // Only RunEnded is caught here; any other exception goes on to the test framework and fails the
  // test. A call that returns gives result 0 with a fixed text, so the text tells it apart from a
  // run that ended with 0.
  try {
    call();
  } catch (const batchrt::RunEnded& end) {
    return {end.result(), end.message()};
  }
  return {0, "the call returned"};
}

// The library folder is set for the whole process, so it is cleared after each test; otherwise a
// later test would still search a folder of an earlier one. Registered programs are not taken
// back, and the tests use different names for them.
class ProgramsTest : public ::testing::Test {
 protected:
  void TearDown() override { batchrt::SetLibraryFolder(std::nullopt); }

  // A folder holding the test library as lib<name>.so.
  void PlaceLibrary(const std::string& folder, const std::string& name) {
    // QXR_TEST_LIBRARY is the path of the built test library, defined by the build. Copying it
    // under a new name lets one library stand for several.
    fs::copy_file(QXR_TEST_LIBRARY, folder + "/lib" + name + ".so",
                  fs::copy_options::overwrite_existing);
  }

  testsupport::TempFolder folder_;
};

// The program writes straight into the caller's strings, so both changes show after the call
// without any copying back. Its return value, here the count of two parameters, is what Call
// returns.
TEST_F(ProgramsTest, CallsARegisteredProgramWithItsParametersByReference) {
  batchrt::RegisterProgram("QXRTPROG", [](batchrt::Parameters p) {
    p[0][0] = 'B';
    p[1][2] = '!';
    return static_cast<std::int32_t>(p.size());
  });
  std::string first = "A";
  std::string second = "xyz";
  EXPECT_EQ(batchrt::Call("QXRTPROG", {first, second}), 2);
  EXPECT_EQ(first, "B");
  EXPECT_EQ(second, "xy!");
}

// The outer program passes its own parameter on, so the inner one writes into the string of the
// first caller, two calls up. The result 6 is the inner 5 plus 1, which shows that control came
// back through the outer program.
TEST_F(ProgramsTest, ProgramsCallEachOtherByName) {
  batchrt::RegisterProgram("QXRTINNR", [](batchrt::Parameters p) {
    p[0][0] = 'I';
    return 5;
  });
  batchrt::RegisterProgram("QXRTOUTR", [](batchrt::Parameters p) {
    return batchrt::Call("QXRTINNR", {p[0]}) + 1;
  });
  std::string area = "-";
  EXPECT_EQ(batchrt::Call("QXRTOUTR", {area}), 6);
  EXPECT_EQ(area, "I");
}

// The message must give both the error number and the name asked for. A name with path parts ends
// with the same 173.
TEST_F(ProgramsTest, UnknownNameIsRunTimeError173) {
  const auto [result, message] = RunError([] { batchrt::Call("QXRTNONE"); });
  EXPECT_EQ(result, 173);
  EXPECT_NE(message.find("173"), std::string::npos);
  EXPECT_NE(message.find("QXRTNONE"), std::string::npos);
  EXPECT_EQ(RunError([] { batchrt::Call("../QXRTNONE"); }).first, 173);
}

// Resolve takes the upper-case name and finds the file with the lower-case one, libqxrtlib.so;
// after that its functions can be called by their exact mixed-case names. The first call turns a
// into "Y", the swap then leaves a as "b" and b as "Y", and its -7 shows that a negative result
// passes through unchanged.
TEST_F(ProgramsTest, ResolveLoadsTheLibraryAndItsEntriesAreCalledByName) {
  PlaceLibrary(folder_.Path(), "qxrtlib");
  batchrt::SetLibraryFolder(folder_.Path());
  batchrt::Resolve("QXRTLIB");
  std::string a = "a";
  std::string b = "b";
  EXPECT_EQ(batchrt::Call("qxrtMark", {a}), 42);
  EXPECT_EQ(a, "Y");
  EXPECT_EQ(batchrt::Call("qxrtSwap", {a, b}), -7);
  EXPECT_EQ(a + b, "bY");
  // A function the library merely uses (the C library's) is no entry.
  EXPECT_EQ(RunError([] { batchrt::Call("getpid"); }).first, 173);
}

// A file that is found but cannot be loaded is told apart from a name that is not found at all,
// which gives 173. The message names the file.
TEST_F(ProgramsTest, LibraryFileThatCannotBeLoadedIsRunTimeError198) {
  testsupport::WriteBytes(folder_.File("libqxrtbroken.so"), "not a library");
  batchrt::SetLibraryFolder(folder_.Path());
  const auto [result, message] = RunError([] { batchrt::Resolve("QXRTBROKEN"); });
  EXPECT_EQ(result, 198);
  EXPECT_NE(message.find("libqxrtbroken.so"), std::string::npos);
}

// No library folder is set here, so the copy in the current folder is the only file of that name
// the test provides.
TEST_F(ProgramsTest, LoadsNoLibraryFromTheCurrentFolder) {
  PlaceLibrary(folder_.Path(), "qxrtcwd");
  const fs::path before = fs::current_path();
  fs::current_path(folder_.Path());
  const auto [result, message] = RunError([] { batchrt::Resolve("QXRTCWD"); });
  // The old folder is restored before anything is checked, so a failed check cannot leave later
  // tests running in the temporary folder.
  fs::current_path(before);
  EXPECT_EQ(result, 173);
}

TEST_F(ProgramsTest, LoadsALibraryBesideTheExecutable) {
  // The build puts libqxrtown.so next to this test program, and nowhere else.
  EXPECT_EQ(RunError([] { batchrt::Resolve("QXRTOWN"); }).second, "the call returned");
}

// The same rule is reported in two ways: a direct call throws invalid_argument, while a bad value
// from the environment ends the run with the setting error result and names the variable.
TEST_F(ProgramsTest, RefusesALibraryFolderThatIsNotAbsolute) {
  EXPECT_THROW(batchrt::SetLibraryFolder("relative/lib"), std::invalid_argument);
  testsupport::ScopedEnv relative(batchrt::kLibraryFolderSetting, "lib");
  const auto [result, message] = RunError([] { batchrt::LoadLibraryFolderSetting(); });
  EXPECT_EQ(result, batchrt::kSettingErrorResult);
  EXPECT_NE(message.find("QXR_LIBRARY_DIR"), std::string::npos);
}

}  // namespace
