// Compare: one notice of a verification database checked against the same
// notice in a capture database, through the batch programs.
//
// The tool and the batch programs share only files of the batch folder: the
// tool writes the offload's parameter file, starts the offload-and-convert
// command file, waits for the offload's completion file, then writes the
// verification's parameter file and starts the verification command file
// without waiting for it.  The two databases reach the programs as the
// temporary data sources "CMPVERIF" (verification) and "CMPQXRDB" (capture).
//
// Command files are started as shell scripts, the file's path handed to
// /bin/sh as an argument; nothing typed by the user reaches a command line.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "fixer/core/Question.h"

namespace fixer {

struct Module1;

inline constexpr const char* kVerificationDataSource = "CMPVERIF";
inline constexpr const char* kCaptureDataSourceForCompare = "CMPQXRDB";

// The files of the batch folder, by their names there.
inline constexpr const char* kOffloadParamFile = "qxrpcofl.inp";
inline constexpr const char* kOffloadCommandFile = "ofldcnvx.bat";
inline constexpr const char* kFlagFile = "flag.txt";
inline constexpr const char* kOffloadFile = "qxrpofld.dat";
inline constexpr const char* kConvertedFile = "qxrpoflx.dat";
inline constexpr const char* kVerifyParamFile = "Qxrpcver.inp";
inline constexpr const char* kVerifyCommandFile = "Qxrpcver.bat";

// What Compare needs of the window: its question dialog, and more.
class CompareUser : public Question {
 public:
  // The open-file dialog with `title`; the chosen path, empty when none.
  virtual std::string ChooseDatabase(std::string_view title) = 0;
  // Waits `interval` while the window goes on handling its events; false
  // when the user cancelled the wait.
  virtual bool Pause(std::chrono::milliseconds interval) = 0;
  // The wait for the offload is over, whatever its outcome.
  virtual void WaitEnded() {}
};

struct CompareSettings {
  std::filesystem::path batchFolder;           // where the files and command files are
  std::chrono::milliseconds pause{3000};       // between two looks for the flag file
};

// The batch folder of an installation: $QM_SOFT_HOME/zenfile_v5.
std::filesystem::path DefaultBatchFolder();

// Tools > Compare, every step: the questions, the two databases, the data
// sources, the offload and its wait, the verification.  Every outcome is
// told through the state's messages.  A data source that cannot be
// registered stops it before anything is written or started; a cancelled
// wait ends the offload's command; and while the command of the previous
// Compare still runs (its conversion goes on after the flag), a new Compare
// is refused, so that no old offload can write the flag of a new one.
void RunCompare(Module1& m, CompareUser& user, const CompareSettings& settings);

// The steps one by one, for the window and the tests.

// Whether YYYY, MM and DD name a day of the calendar (from year 1800).
bool IsValidReceiptDate(std::string_view yyyymmdd);
// Deletes the four leftovers of an earlier offload; a name matches without
// regard to case, as the flag file is looked for; errors are ignored.
void DeleteTxtFiles(const std::filesystem::path& folder);
// The offload parameter file: the data-source name, then the id (9
// characters, left-justified) twice and the date, each line ended by CR LF.
void WriteOffloadParameters(const std::filesystem::path& folder, std::string_view id, std::string_view date,
                            std::string_view dataSource);
// The verification parameter file: one line of data-source name, id and
// option, ended by CR LF.
void WriteVerificationParameters(const std::filesystem::path& folder, std::string_view id,
                                 std::string_view dataSource, std::string_view option);
// Whether a file named "flag.txt", in any case, is in the folder.
bool FlagFileExists(const std::filesystem::path& folder);

// A started command file.
class StartedCommand {
 public:
  StartedCommand() = default;
  StartedCommand(StartedCommand&& other) noexcept;
  StartedCommand& operator=(StartedCommand&& other) noexcept;
  ~StartedCommand();
  // Starts `file` with /bin/sh in its folder, in a process group of its own
  // (the programs it runs are in it too); raises an error when it cannot be
  // started.
  static StartedCommand Start(const std::filesystem::path& file);
  // Starts `file` without keeping it: it runs on after the tool has ended.
  static void StartDetached(const std::filesystem::path& file);
  // Whether the command has ended (its status is collected once).
  bool HasEnded();
  // Ends the command and every process of its group (asked to end, then
  // killed when it has not after two seconds) and collects its status.
  void End();

 private:
  int pid_ = -1;
};

enum class FlagWait { Found, EndedWithoutFlag, Cancelled };
// Looks for the flag file after each pause until it is there, the command
// has ended and one last look finds none, or the user cancels.
FlagWait WaitForFlagFile(const std::filesystem::path& folder, StartedCommand& command, CompareUser& user,
                         std::chrono::milliseconds pause);

}  // namespace fixer
