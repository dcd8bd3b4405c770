// Calling programs and library entries by name.
//
// A call names its target and passes its parameters, all by reference: each
// parameter is a byte area the callee may read and change.  The callee's
// 32-bit result becomes the caller's return code.  The first call of a name
// binds it and later calls reuse the binding:
//   1. a program of this executable: each executable registers its programs
//      explicitly when it starts (Run.h);
//   2. an entry of that name in a library file this run has loaded;
//   3. a library file named after it: "lib" and the name in lower case, ".so"
//      (KOVA gives libkova.so), looked for only in the folder that
//      QXR_LIBRARY_DIR names (which must be absolute) and then in the folder of
//      the running executable, never in the current directory or on a search
//      path.  The entry of the name is then looked up in that file.
// A name that none of these binds ends the run with run-time error 173; a
// library file that is there but cannot be loaded with run-time error 198.
// Library entries are C functions returning a 32-bit integer and taking each
// parameter as the address of its area, at most kMaxEntryParameters of them,
// declared with exactly that type (std::int32_t(void*, ...), as kvQuery is):
// an entry called through a pointer of another type is undefined behaviour.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace batchrt {

inline constexpr const char* kLibraryFolderSetting = "QXR_LIBRARY_DIR";
inline constexpr std::size_t kMaxEntryParameters = 4;

using Parameters = std::span<const std::span<char>>;
using Program = std::function<std::int32_t(Parameters)>;

// Makes `program` the target of `name` in this executable, replacing any
// earlier binding of the name.
void RegisterProgram(std::string_view name, Program program);

// Calls the program or entry `name` with `parameters` and returns its result.
std::int32_t Call(std::string_view name,
                  std::initializer_list<std::span<char>> parameters = {});

// Binds `name` without calling it: loads the library file that holds it.
void Resolve(std::string_view name);

// The folder that library files are loaded from before the executable's own;
// nullopt for none.  REQUIRES: an absolute path.
void SetLibraryFolder(std::optional<std::string> folder);

// Reads QXR_LIBRARY_DIR into the library folder; a path that is not absolute
// ends the run (SettingError).
void LoadLibraryFolderSetting();

}  // namespace batchrt
