// Profile files as the library reads them, and where KOVA.INI is looked for.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "profile/KovaIni.h"
#include "profile/Profile.h"

namespace fs = std::filesystem;
using profile::Profile;

namespace {

TEST(Profile, MatchesSectionsAndKeysWithoutCaseAndTrimsValues) {
  // The text mixes CRLF and LF line ends, puts blanks round a section name, a key and a value, and
  // holds a line without an equals sign, so one parse has to cope with them together.
  const Profile p = Profile::Parse(
      "; a comment\r\n"
      "[Other]\n"
      "State=ON\n"
      "  [ debug ]  \r\n"
      "  State \t=  ON  \r\n"
      "type=STREAM\n"
      "no equals sign here\n"
      "Name=\n"
      "State=second\n"
      "[DEBUG]\n"
      "Extra=ignored, only the first section of a name counts\n");
  // Looks for traps in the text: "State=second" must lose to the first State, and Extra stands
  // only under the second [DEBUG], so asking for it must give the fallback.
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"DEBUG", "STATE", "ON"},       // first key of a name wins
      {"Debug", "Type", "STREAM"},    //
      {"DEBUG", "Name", ""},          // present but empty: not the fallback
      {"DEBUG", "Missing", "dflt"},   //
      {"DEBUG", "Extra", "dflt"},     //
      {"NoSuch", "State", "dflt"},    //
      {"OTHER", "state", "ON"},       //
  };
  // The size of 100 is longer than any expected text, so no cut can hide a wrong lookup.
  for (const Case& c : cases)
    EXPECT_EQ(p.GetString(c.section, c.key, "dflt", 100), c.expected) << c.section << "/" << c.key;
}

TEST(Profile, DropsThePairOfQuotationMarksAroundAValue) {
  // Only a matching pair at both ends is dropped. Mixed opens with one kind of mark and closes
  // with the other, so both stay; Lone is a single mark that is first and last character at once,
  // which makes no pair.
  const Profile p = Profile::Parse(
      "[DEBUG]\n"
      "Double=\"/var/log/kova log\"\n"
      "Single='STREAM'\n"
      "Inner=a \"b\" c\n"
      "Mixed=\"ON'\n"
      "Lone=\"\n"
      "Empty=\"\"\n");
  struct Case {
    const char* key;
    const char* expected;
  } cases[] = {
      {"Double", "/var/log/kova log"}, {"Single", "STREAM"}, {"Inner", "a \"b\" c"},
      {"Mixed", "\"ON'"},              {"Lone", "\""},       {"Empty", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(p.GetString("DEBUG", c.key, "dflt", 100), c.expected) << c.key;
  // The marks go before the value is cut to the buffer.
  EXPECT_EQ(p.GetString("DEBUG", "Single", "", 4), "STR");
}

TEST(Profile, CutsTheValueToTheCallersBuffer) {
  const Profile p = Profile::Parse("[DEBUG]\nState=OFFLINE\n");
  // One place of the size is kept back, as for a C string's closing null: size 4 leaves three
  // characters, "OFF", and size 1 leaves none.
  EXPECT_EQ(p.GetString("DEBUG", "State", "", 4), "OFF");
  EXPECT_EQ(p.GetString("DEBUG", "State", "", 1), "");
  // The fallback is cut by the same rule as a stored value, so "DEFAULT" comes back as "DEF".
  EXPECT_EQ(p.GetString("DEBUG", "Missing", "DEFAULT", 4), "DEF");
  EXPECT_EQ(p.GetString("DEBUG", "State", "", 100), "OFFLINE");
}

// Owns a fresh folder under /tmp for the life of the object; the destructor removes it with
// whatever the test has put there.
class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal. path_ takes a copy before the array goes out of scope.
    char tmpl[] = "/tmp/profile_test.XXXXXX";
    path_ = ::mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path_); }
  const std::string& path() const { return path_; }
  std::string Sub(const std::string& name) const {
    fs::create_directories(path_ + "/" + name);
    return path_ + "/" + name;
  }

 private:
  std::string path_;
};

// Sets the mode with chmod after writing, because the umask would mask bits such as the group and
// other write of 0666 if they were asked for at creation.
void WriteIni(const std::string& folder, const std::string& marker, mode_t mode = 0644) {
  const std::string file = folder + "/KOVA.INI";
  // The stream is a temporary and closes at the end of this statement, so the text is in the file
  // before the mode changes and before a search reads it.
  std::ofstream(file) << "[DEBUG]\nName=" << marker << "\n";
  ::chmod(file.c_str(), mode);
}

// Tells by its marker which folder's file won. A file found without a Name would give an empty
// string, which stays distinct from "none".
std::string FoundMarker(const std::vector<profile::IniFolder>& folders) {
  auto found = profile::FindKovaIni(folders);
  return found ? found->profile.GetString("DEBUG", "Name", "", 261) : "none";
}

class KovaIniSearch : public ::testing::Test {
 protected:
  // Must stay the first member: the initialisers below call Sub on it, and members are built in
  // the order of their declaration.
  TempDir dir;
  std::string system32 = dir.Sub("system32"), windows = dir.Sub("windows"), temp = dir.Sub("temp");
  // The order is the order of the search, and only temp carries the own-file rule.
  std::vector<profile::IniFolder> folders{{system32, false}, {windows, false}, {temp, true}};
};

TEST_F(KovaIniSearch, TakesTheFirstFolderThatHoldsTheFile) {
  EXPECT_EQ(FoundMarker(folders), "none");
  // The files appear from the last folder to the first, so each new one has to displace the one
  // found before. Starting with system32 would hide the other two and prove nothing about their
  // order.
  WriteIni(temp, "temp");
  EXPECT_EQ(FoundMarker(folders), "temp");
  WriteIni(windows, "windows");
  EXPECT_EQ(FoundMarker(folders), "windows");
  WriteIni(system32, "system32");
  EXPECT_EQ(FoundMarker(folders), "system32");
  auto found = profile::FindKovaIni(folders);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->path, system32 + "/KOVA.INI");
}

TEST_F(KovaIniSearch, PassesOverANameThatIsNoRegularFile) {
  fs::create_directory(system32 + "/KOVA.INI");
  // Nothing opens the pipe for writing, so a blocking open for reading would hang the test instead
  // of failing it.
  ASSERT_EQ(::mkfifo((windows + "/KOVA.INI").c_str(), 0600), 0);
  WriteIni(temp, "temp");
  // A named pipe must not hold the search: it is opened without waiting.
  EXPECT_EQ(FoundMarker(folders), "temp");
}

TEST_F(KovaIniSearch, UsesAFileInTempOnlyWhenNoOneElseMayWriteIt) {
  WriteIni(temp, "temp", 0666);
  EXPECT_EQ(FoundMarker(folders), "none");
  ::chmod((temp + "/KOVA.INI").c_str(), 0620);
  // Write permission for the group alone is enough to refuse the file. At 0600 the same file is
  // found, so the mode was what decided.
  EXPECT_EQ(FoundMarker(folders), "none");
  ::chmod((temp + "/KOVA.INI").c_str(), 0600);
  EXPECT_EQ(FoundMarker(folders), "temp");
  // The rule is the TEMP folder's alone.
  WriteIni(windows, "windows", 0666);
  EXPECT_EQ(FoundMarker(folders), "windows");
}

TEST_F(KovaIniSearch, RefusesAFileInTempThatBelongsToSomeoneElse) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the file away";
  // Mode 0644 passes the permission rule, which leaves the foreign owner as the only ground for
  // refusal.
  WriteIni(temp, "temp", 0644);
  ASSERT_EQ(::chown((temp + "/KOVA.INI").c_str(), 65534, 65534), 0);
  EXPECT_EQ(FoundMarker(folders), "none");
}

// Sets a variable, or removes it when value is null, and puts the earlier state back at the end of
// the scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied before the change, since setenv and unsetenv may invalidate the pointer that getenv
    // returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
  const char* name_;
  // Empty optional means the variable was not set, which is restored differently from one set to
  // an empty string.
  std::optional<std::string> old_;
};

TEST(KovaIniFolders, FollowTheEnvironment) {
  {
    ScopedEnv home("QM_SOFT_HOME", nullptr), temp("TEMP", nullptr);
    auto f = profile::KovaIniFolders();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].path, "/opt/qm_soft/system32");
    EXPECT_EQ(f[1].path, "/etc/qm_soft");
    EXPECT_FALSE(f[0].mustBeOwnFile || f[1].mustBeOwnFile);
  }
  {
    ScopedEnv home("QM_SOFT_HOME", "/srv/qm/"), temp("TEMP", "/var/tmp");
    auto f = profile::KovaIniFolders();
    ASSERT_EQ(f.size(), 3u);
    // The slash at the end of "/srv/qm/" is not doubled when the subfolder is added.
    EXPECT_EQ(f[0].path, "/srv/qm/system32");
    EXPECT_EQ(f[2].path, "/var/tmp");
    EXPECT_TRUE(f[2].mustBeOwnFile);
  }
  {
    // A TEMP that is set but empty adds no folder, just as if it were unset.
    ScopedEnv temp("TEMP", "");
    EXPECT_EQ(profile::KovaIniFolders().size(), 2u);
  }
}

}  // namespace
