// Loading the PostgreSQL engine, a module of its own (see Engine.h), from the
// folder of the file that holds the component: libkova.so's, or a program's
// that links the component itself.  Never from a search path or the current
// folder: the module is looked for by its full path only.
#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <mutex>

#include "kovacls/Engine.h"
#include "kovacls/Errors.h"

namespace kovacls::detail {

namespace {

constexpr std::string_view kSource = "KOVACLS.Database";

// The folder of the file this code was loaded from.
std::string OwnFolder() {
  Dl_info info{};
  std::string file;
  if (::dladdr(reinterpret_cast<void*>(&OwnFolder), &info) != 0 && info.dli_fname && info.dli_fname[0] == '/')
    file = info.dli_fname;
  if (file.empty()) {
    // The program itself: its name as started need not be a full path.
    std::array<char, 4096> path{};
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n > 0) file.assign(path.data(), static_cast<std::size_t>(n));
  }
  const std::size_t slash = file.find_last_of('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

}  // namespace

const PostgresModule& LoadPostgresModule(const std::string& folder) {
  static std::mutex lock;
  static const PostgresModule* module = nullptr;
  std::lock_guard<std::mutex> guard(lock);
  if (module) return *module;
  const std::string path = (folder.empty() ? OwnFolder() : folder) + "/" + kKovaPgFile;
  // Kept loaded for the life of the process: its sessions and statements
  // may live until the very end.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    Raise(Error::ConnectFailed, kSource,
          "The PostgreSQL engine " + path + " cannot be loaded: " + std::string(why ? why : "unknown reason"));
  }
  using Entry = const PostgresModule* (*)();
  auto entry = reinterpret_cast<Entry>(::dlsym(handle, kKovaPgEntry));
  if (!entry)
    Raise(Error::ConnectFailed, kSource, "The PostgreSQL engine " + path + " has no entry " + kKovaPgEntry);
  module = entry();
  return *module;
}

std::unique_ptr<Engine> MakePostgresEngine() { return LoadPostgresModule().makeEngine(); }

std::unique_ptr<soci::session> ConnectPostgres(const std::string& conninfo, bool readOnly) {
  return LoadPostgresModule().connect(conninfo, readOnly);
}

}  // namespace kovacls::detail
