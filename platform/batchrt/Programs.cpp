/*
 * Binds names to callable targets and calls them, keeping registered programs, finished bindings,
 * loaded libraries and the search folder in one process-wide table. Call and Resolve both go
 * through Bind, which tries the cheapest source first and touches the file system last. A
 * registered program is run as a std::function, a library entry through a C function pointer
 * chosen by parameter count. Programs and the library folder have to be set before the first call
 * that depends on them, because a finished binding is reused without a new search.
 */
#include "batchrt/Programs.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <map>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "batchrt/RunEnd.h"

namespace batchrt {
namespace {

constexpr int kNotFound = 173;
constexpr int kLoadFailure = 198;

using Entry0 = std::int32_t (*)();
using Entry1 = std::int32_t (*)(void*);
using Entry2 = std::int32_t (*)(void*, void*);
using Entry3 = std::int32_t (*)(void*, void*, void*);
using Entry4 = std::int32_t (*)(void*, void*, void*, void*);

struct Library {
  std::string path;
  void* handle;
};

// What a name is bound to: a program of this executable or a library entry.
struct Binding {
  Program program;
  void* entry = nullptr;
};

// The state shared by all functions here. std::less<> lets the maps be searched with a string_view
// without building a string, and map nodes stay in place when others are added, so a Binding
// pointer holds until its own name is erased.
struct ProgramTable {
  std::map<std::string, Program, std::less<>> programs;
  std::map<std::string, Binding, std::less<>> bound;
  std::vector<Library> libraries;  // loaded by this run, never unloaded
  std::optional<std::string> library_folder;
};

ProgramTable& Table() {
  // Built on first use, so a registration made during static initialisation finds a constructed
  // table.
  static ProgramTable table;
  return table;
}

// Only plain names can become file names: no path can hide in one.
bool IsPlainName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

std::string LibraryFileName(std::string_view name) {
  std::string file = "lib";
  // Lower-cases A to Z by arithmetic, so the file name does not depend on the locale.
  for (char c : name) file.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  return file + ".so";
}

std::string ExecutableFolder() {
  std::array<char, 4096> path{};
  // readlink writes no terminating zero; the returned count alone gives the length of the path.
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return std::string();
  const std::string exe(path.data(), static_cast<std::size_t>(n));
  // An executable at /opt/app/run gives /opt/app. An empty result, from a failed readlink, makes
  // FindLibraryFile skip this folder.
  return exe.substr(0, exe.find_last_of('/'));
}

bool IsFile(const std::string& path) {
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The library file of `name` in the allowed folders, or empty.
std::string FindLibraryFile(std::string_view name) {
  std::vector<std::string> folders;
  if (Table().library_folder) folders.push_back(*Table().library_folder);
  if (std::string own = ExecutableFolder(); !own.empty()) folders.push_back(own);
  for (const std::string& folder : folders) {
    // The configured folder comes first in the list, so its copy of a library wins over one beside
    // the executable.
    const std::string path = folder + "/" + LibraryFileName(name);
    if (IsFile(path)) return path;
  }
  return std::string();
}

void* LoadLibrary(const std::string& path) {
  // A path loaded before gives its stored handle, so the list holds one record per path and
  // repeated binds do not load again.
  for (const Library& library : Table().libraries)
    if (library.path == path) return library.handle;
  // RTLD_NOW resolves the library's function references here, so a missing one is reported as a
  // load failure and not in the middle of a call. RTLD_LOCAL keeps its symbols from satisfying
  // references of libraries loaded later.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // dlerror clears its message when read, so the text is fetched once and kept.
    const char* why = ::dlerror();
    RuntimeError(kLoadFailure, "cannot load " + path + ": " + (why ? why : "unknown reason"));
  }
  Table().libraries.push_back({path, handle});
  return handle;
}

// The entry `name` defined by the library itself.  dlsym also searches the
// libraries it depends on (the C library among them), whose functions are no
// programs of this system.
void* OwnEntry(void* handle, const std::string& name) {
  void* entry = ::dlsym(handle, name.c_str());
  if (entry == nullptr) return nullptr;
  link_map* map = nullptr;
  Dl_info info{};
  // The entry counts as the library's own when the object dladdr reports for its address has the
  // same file name as the handle's link map. Where either lookup fails, the entry is treated as
  // absent.
  if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr ||
      ::dladdr(entry, &info) == 0 || info.dli_fname == nullptr ||
      std::string_view(info.dli_fname) != map->l_name)
    return nullptr;
  return entry;
}

void* FindLoadedEntry(const std::string& name) {
  // Libraries are searched in load order, so the first one that defines the name wins.
  for (const Library& library : Table().libraries)
    if (void* entry = OwnEntry(library.handle, name)) return entry;
  return nullptr;
}

// Binds `name`.  With `need_entry` false a loaded library file of that name is
// enough, and the binding is left without an entry.
const Binding* Bind(std::string_view name, bool need_entry) {
  ProgramTable& table = Table();
  if (auto it = table.bound.find(name); it != table.bound.end()) return &it->second;
  const std::string key(name);
  // Registered programs are tried before the plain-name check, so they may have names that could
  // not form a file name.
  if (auto it = table.programs.find(name); it != table.programs.end())
    return &table.bound.emplace(key, Binding{it->second, nullptr}).first->second;
  if (!IsPlainName(name)) RuntimeError(kNotFound, "program not found: \"" + key + "\"");
  if (void* entry = FindLoadedEntry(key))
    return &table.bound.emplace(key, Binding{Program(), entry}).first->second;
  const std::string path = FindLibraryFile(name);
  if (path.empty()) RuntimeError(kNotFound, "program not found: " + key);
  void* handle = LoadLibrary(path);
  void* entry = OwnEntry(handle, key);
  if (entry != nullptr)
    return &table.bound.emplace(key, Binding{Program(), entry}).first->second;
  if (need_entry) RuntimeError(kNotFound, "entry " + key + " not found in " + path);
  // Nothing is stored in this case, but the library stays loaded. A later Call of the name
  // searches again, and entries with other names in the library can now be found by
  // FindLoadedEntry.
  return nullptr;
}

std::int32_t CallEntry(void* entry, std::string_view name, Parameters parameters) {
  std::array<void*, kMaxEntryParameters> p{};
  if (parameters.size() > p.size())
    throw std::invalid_argument("library entry " + std::string(name) + " called with " +
                                std::to_string(parameters.size()) + " parameters");
  // Unused slots stay null, and the size check above guarantees that the default case below means
  // exactly four parameters.
  for (std::size_t i = 0; i < parameters.size(); ++i) p[i] = parameters[i].data();
  switch (parameters.size()) {
    case 0: return reinterpret_cast<Entry0>(entry)();
    case 1: return reinterpret_cast<Entry1>(entry)(p[0]);
    case 2: return reinterpret_cast<Entry2>(entry)(p[0], p[1]);
    case 3: return reinterpret_cast<Entry3>(entry)(p[0], p[1], p[2]);
    default: return reinterpret_cast<Entry4>(entry)(p[0], p[1], p[2], p[3]);
  }
}

}  // namespace

void RegisterProgram(std::string_view name, Program program) {
  ProgramTable& table = Table();
  table.programs.insert_or_assign(std::string(name), std::move(program));
  // Dropping the old binding makes the next call bind again and find the new program; without
  // this, Bind would keep returning the earlier target.
  if (auto it = table.bound.find(name); it != table.bound.end()) table.bound.erase(it);
}

std::int32_t Call(std::string_view name, std::initializer_list<std::span<char>> parameters) {
  const Binding* binding = Bind(name, true);
  const Parameters list(parameters.begin(), parameters.size());
  // Copy the program: the callee may register programs while it runs.
  if (binding->program) return Program(binding->program)(list);
  return CallEntry(binding->entry, name, list);
}

void Resolve(std::string_view name) { Bind(name, false); }

void SetLibraryFolder(std::optional<std::string> folder) {
  if (folder && (folder->empty() || folder->front() != '/'))
    throw std::invalid_argument("library folder \"" + *folder + "\" is not absolute");
  // Affects names bound from now on; names already bound and libraries already loaded stay as they
  // are.
  Table().library_folder = std::move(folder);
}

void LoadLibraryFolderSetting() {
  const char* folder = std::getenv(kLibraryFolderSetting);
  if (folder == nullptr || *folder == '\0') {
    // An unset or empty variable clears a folder set earlier, so the setting fully replaces the
    // previous state.
    SetLibraryFolder(std::nullopt);
    return;
  }
  // Tested before SetLibraryFolder, so that a bad environment value is reported as a setting error
  // and not as the invalid_argument meant for callers.
  if (folder[0] != '/')
    SettingError(std::string("the library folder ") + kLibraryFolderSetting + "=\"" +
                 folder + "\" is not an absolute path");
  SetLibraryFolder(std::string(folder));
}

}  // namespace batchrt
