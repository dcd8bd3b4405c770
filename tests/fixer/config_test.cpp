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
  m.DatabaseName = "kept";
  m.NtcIdFilter = 5;
  fixer::ReadCurDatabase(m);
  fixer::ReadNtcId(m);
  fixer::ReadDataLevel(m);
  EXPECT_EQ(m.DatabaseName, "kept");
  EXPECT_EQ(m.NtcIdFilter, 0);
  EXPECT_EQ(m.DataLevel, 0);

  folders.WriteProfile("[MVTFIXV7]\nCurDatabase=\n");
  fixer::ReadCurDatabase(m);
  EXPECT_EQ(m.DatabaseName, "kept");
}

TEST(Profile, NumbersAreReadAsTheProfileServicesReadThem) {
  struct Case {
    const char* value;
    int ntcId;
  } cases[] = {{"42", 42}, {"+7", 7}, {"-3", -3}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"99999999999", 0}};
  ToolFolders folders;
  for (const Case& c : cases) {
    folders.WriteProfile(std::string("[MVTFIXV7]\nNtc_id=") + c.value + "\n");
    RecordedMessages msgs;
    fixer::Module1 m(msgs);
    fixer::ReadNtcId(m);
    EXPECT_EQ(m.NtcIdFilter, c.ntcId) << c.value;
  }
}

TEST(Profile, ATextValueIsCutTo199Characters) {
  ToolFolders folders;
  const std::string longName(250, 'x');
  folders.WriteProfile("[MVTFIXV7]\nCurDatabase=" + longName + "\n");
  RecordedMessages msgs;
  fixer::Module1 m(msgs);
  fixer::ReadCurDatabase(m);
  EXPECT_EQ(m.DatabaseName, std::string(199, 'x'));
}

TEST(RegionalSettings, TheDateSeparatorIsSlashWhenTheProfileGivesNone) {
  struct Case {
    const char* profile;
    const char* separator;
  } cases[] = {{"[intl]\nsDate=-\n", "-"}, {"[intl]\nsDate=\n", "/"}, {nullptr, "/"}, {"[intl]\nsDate=.x\n", ".x"}};
  for (const Case& c : cases) {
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
  ASSERT_FALSE(name.empty());
  EXPECT_LE(name.size(), 19u);
  for (char ch : name) EXPECT_FALSE(ch >= 'a' && ch <= 'z') << name;
}

}  // namespace
