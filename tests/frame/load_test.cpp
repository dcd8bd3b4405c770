// Loading the library by name at run time, as the batch programs do: the
// KOVA.INI of the environment's folders switches the log on at load, and
// unloading writes the log's end banner.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>

#include "TestSupport.h"
#include "kova.h"

namespace {

class LoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    struct stat st {};
    if (::stat("/etc/qm_soft/KOVA.INI", &st) == 0) GTEST_SKIP() << "this machine has a KOVA.INI of its own";
  }

  void WriteIni(const std::string& folder, mode_t mode) {
    const std::string file = folder + "/KOVA.INI";
    testsupport::WriteText(file, "[DEBUG]\nState=ON\nType=STREAM\nName=" + log + "\n");
    ::chmod(file.c_str(), mode);
  }

  // In a child process: point the folders at the test's own, load the
  // library, have one export write a log line, unload it.  The exit status
  // is 0 when every step worked.
  int LoadAndUnload(const char* temp) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::setenv("QM_SOFT_HOME", home.c_str(), 1);
      if (temp)
        ::setenv("TEMP", temp, 1);
      else
        ::unsetenv("TEMP");
      void* lib = ::dlopen(KOVA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
      if (lib == nullptr) ::_exit(2);
      auto close = reinterpret_cast<int32_t (*)(int32_t, void*)>(::dlsym(lib, "kvSetCloseParam"));
      if (close == nullptr) ::_exit(3);
      std::vector<unsigned char> block(KV_BLOCK_SIZE, ' ');
      if (close(1, block.data()) != KV_OK) ::_exit(4);
      ::_exit(::dlclose(lib) == 0 ? 0 : 5);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  bool LoggedTheWholeRun() {
    return std::regex_match(testsupport::ReadText(log),
                            std::regex("Started on .*\n(.* : Function : <kvSetCloseParam> .*\n(aConnId = 1\n)?){2}"
                                       "Ended on .*\n"));
  }

  testsupport::TempDir dir;
  std::string home = dir.Sub("qm_soft");
  std::string system32 = dir.Sub("qm_soft/system32");
  std::string temp = dir.Sub("temp");
  std::string log = dir.File("kova.log");
};

TEST_F(LoadTest, LoadsWithTheLogOffWhenThereIsNoKovaIni) {
  EXPECT_EQ(LoadAndUnload(temp.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(log));
}

TEST_F(LoadTest, KovaIniInTheSystemFolderLogsFromLoadToUnload) {
  WriteIni(system32, 0666);  // the trust rule is the TEMP folder's alone
  EXPECT_EQ(LoadAndUnload(nullptr), 0);
  EXPECT_TRUE(LoggedTheWholeRun()) << testsupport::ReadText(log);
}

TEST_F(LoadTest, KovaIniInTempIsUsedOnlyWhenNoOneElseMayWriteIt) {
  WriteIni(temp, 0622);
  EXPECT_EQ(LoadAndUnload(temp.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(log)) << "a planted KOVA.INI switched the log on";
  WriteIni(temp, 0600);
  EXPECT_EQ(LoadAndUnload(temp.c_str()), 0);
  EXPECT_TRUE(LoggedTheWholeRun()) << testsupport::ReadText(log);
}

}  // namespace
