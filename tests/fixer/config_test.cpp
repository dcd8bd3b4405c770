// The tool's command line, its profile QM_SOFT.ini, the date separator and
// its folders.
#include <gtest/gtest.h>

#include "FixerDb.h"
#include "fixer/core/Config.h"
#include "fixer/core/FreqBuilder.h"
#include "profile/Folders.h"

namespace {

using fixertest::RecordedMessages;
using fixertest::ToolFolders;

// The word is matched by case but anywhere in the line: "ReActiveNow" turns the mode on, "x
// ACTIVE" does not. The return value is separate and tells only whether the line held anything, so
// "auto" gives true with the mode off.
TEST(CommandLine, ChoosesTheModeByTheExactWordActive) {
  struct Case {
    const char* line;
    bool notEmpty, active;
  } cases[] = {
      {"", false, false},          {"auto", true, false},      {"active", true, false},
      {"Active", true, true},      {"ReActiveNow", true, true}, {"x ACTIVE", true, false},
      {"/Active ", true, true},
  };
  for (const Case& c : cases) {
    RecordedMessages msgs;
    fixer::Module1 m(msgs);
    EXPECT_EQ(fixer::ReadCommandLine(m, c.line), c.notEmpty) << c.line;
    EXPECT_EQ(m.ActiveMode, c.active) << c.line;
  }
}

TEST(Profile, ReadsTheDatabaseNoticeAndLevelKeys) {
  // Must exist before the reads, as it sets the variable that leads them to this profile; without
  // it the directory would be /etc/qm_soft.
  ToolFolders folders;
  folders.WriteProfile("[MVTFIXV7]\nCurDatabase=/data/n.db\nNtc_id=123456789\n[GLOBAL]\nDataLevel=-1\n"
                       "AstroBase=/ref/astro.db\n[ZenFile]\nLoose=yes\n");
  RecordedMessages msgs;
  fixer::Module1 m(msgs);
  fixer::ReadCurDatabase(m);
  fixer::ReadNtcId(m);
  fixer::ReadDataLevel(m);
  EXPECT_EQ(m.DatabaseName, "/data/n.db");
  EXPECT_EQ(m.NtcIdFilter, 123456789);
  EXPECT_EQ(m.DataLevel, -1);
  EXPECT_EQ(fixer::ReadIniString("AstroBase", "GLOBAL"), "/ref/astro.db");
  EXPECT_EQ(fixer::ReadIniString("Loose", ""), "yes");
  EXPECT_EQ(fixer::ReadIniString("Missing", "GLOBAL"), "");
}

TEST(Profile, AMissingFileOrKeyGivesTheDefaultsAndKeepsTheDatabaseName) {
  ToolFolders folders;
  RecordedMessages msgs;
  fixer::Module1 m(msgs);
  // Values other than the defaults are set first, to tell a key that is left alone from one that
  // is reset: the name stays "kept", while the filter goes from 5 to 0.
  m.DatabaseName = "kept";
  m.NtcIdFilter = 5;
  fixer::ReadCurDatabase(m);
  fixer::ReadNtcId(m);
  fixer::ReadDataLevel(m);
  EXPECT_EQ(m.DatabaseName, "kept");
  EXPECT_EQ(m.NtcIdFilter, 0);
  EXPECT_EQ(m.DataLevel, 0);

  // A key that is present but has no value is treated like a missing one and does not clear the
  // name.
  folders.WriteProfile("[MVTFIXV7]\nCurDatabase=\n");
  fixer::ReadCurDatabase(m);
  EXPECT_EQ(m.DatabaseName, "kept");
}

// The whole value must be digits, so a sign or trailing letters refuse it. 2147483647 is the
// largest that fits a signed 32-bit number and 2147483648 is one too many; 4294967297 is 2^32 + 1,
// which would turn into notice 1 if its upper bits were merely cut off. A missing number is
// accepted and gives 0.
TEST(Profile, ANoticeIdIsDecimalDigitsThatFit32BitsAndAnythingElseIsRefused) {
  struct Case {
    const char* value;
    bool accepted;
    int ntcId;
  } cases[] = {{"42", true, 42},          {"+100001", false, 0},     {"", true, 0},
               {"0", true, 0},            {"2147483647", true, 2147483647},
               {"-5", false, 0},          {"4294967297", false, 0},  {"2147483648", false, 0},
               {"12abc", false, 0},       {"abc", false, 0},         {"+", false, 0},
               {"+-5", false, 0},         {"99999999999", false, 0}};
  ToolFolders folders;
  for (const Case& c : cases) {
    folders.WriteProfile(std::string("[MVTFIXV7]\nNtc_id=") + c.value + "\n");
    RecordedMessages msgs;
    fixer::Module1 m(msgs);
    // Starting from 99 shows that a refusal also writes 0, so no earlier filter survives a bad
    // value.
    m.NtcIdFilter = 99;
    EXPECT_EQ(fixer::ReadNtcId(m), c.accepted) << c.value;
    EXPECT_EQ(m.NtcIdFilter, c.ntcId) << c.value;
  }
}

// Looser than the notice id: a sign is allowed and reading stops at the first character that is
// not a digit, so "3x" gives 3 and "x" gives 0. The too large 40000 gives 0 and is not wrapped to
// a negative number.
TEST(Profile, ALevelIsReadAsTheProfileServicesReadANumber) {
  struct Case {
    const char* value;
    int level;
  } cases[] = {{"-1", -1}, {"+2", 2}, {"3x", 3}, {"x", 0}, {"40000", 0}};
  ToolFolders folders;
  for (const Case& c : cases) {
    folders.WriteProfile(std::string("[GLOBAL]\nDataLevel=") + c.value + "\n");
    RecordedMessages msgs;
    fixer::Module1 m(msgs);
    fixer::ReadDataLevel(m);
    EXPECT_EQ(m.DataLevel, c.level) << c.value;
  }
}

TEST(Profile, APathIsTakenWholeHoweverLong) {
  ToolFolders folders;
  // 6 + 250 + 3 = 259 characters, so a fixed buffer of a shorter length would show as a cut name.
  const std::string longName = "/data/" + std::string(250, 'x') + ".db";
  folders.WriteProfile("[MVTFIXV7]\nCurDatabase=" + longName + "\n[GLOBAL]\nAstroBase=" + longName + "\n");
  RecordedMessages msgs;
  fixer::Module1 m(msgs);
  fixer::ReadCurDatabase(m);
  EXPECT_EQ(m.DatabaseName, longName);
  EXPECT_EQ(fixer::ReadIniString("AstroBase", "GLOBAL"), longName);
}

TEST(RegionalSettings, TheDateSeparatorIsSlashWhenTheProfileGivesNone) {
  struct Case {
    const char* profile;
    const char* separator;
  } cases[] = {{"[intl]\nsDate=-\n", "-"}, {"[intl]\nsDate=\n", "/"}, {nullptr, "/"}, {"[intl]\nsDate=.x\n", ".x"}};
  for (const Case& c : cases) {
    // New folders for each case, so that the WIN.INI of the case before is gone when the null case
    // expects no file at all.
    ToolFolders folders;
    if (c.profile) folders.WriteProfile(c.profile, "WIN.INI");
    RecordedMessages msgs;
    fixer::Module1 m(msgs);
    fixer::ReadRegionalSettings(m);
    EXPECT_EQ(m.DateSeparator, c.separator);
  }
}

TEST(Folders, TheToolsFoldersLieUnderTheHomeInLowerCase) {
  {
    // The inner block ends the object's life, and with it both variables, so the checks after the
    // block see the built-in directories. Only the folder name is put in lower case; the home path
    // is used as it stands.
    ToolFolders folders;
    EXPECT_EQ(profile::QmSoftFolder("MVTfixV7"), folders.Home() + "/mvtfixv7");
    EXPECT_EQ(fixer::FreqLogPath(), folders.Home() + "/mvtfixv7/mendora.log");
    EXPECT_EQ(profile::WindowsDirectory(), folders.Windows());
  }
  EXPECT_EQ(profile::QmSoftFolder("refdata"), "/opt/qm_soft/refdata");
  EXPECT_EQ(profile::WindowsDirectory(), "/etc/qm_soft");
}

TEST(OperatorName, IsTheUserNameInUpperCase) {
  const std::string name = fixer::GetWindowsUserName();
  // An empty name has to stop the test here, since the length check and the loop below would both
  // pass on it.
  ASSERT_FALSE(name.empty());
  EXPECT_LE(name.size(), 19u);
  for (char ch : name) EXPECT_FALSE(ch >= 'a' && ch <= 'z') << name;
}

}  // namespace
