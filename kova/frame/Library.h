// What the library holds for its whole stay in a process: the NULL value, its
// string table, and the reading of KOVA.INI when it is loaded.
//
// KOVA.INI is a profile file with one section:
//   [DEBUG]
//   State=ON        anything but "OFF" (its first three characters, case kept)
//                   switches the log on
//   Type=STREAM     "STREAM" (a stream log) or "MSG_BOX" (message boxes);
//                   any other value leaves the log off
//   Name=/var/log/kova.log   the stream's file; empty for standard output
// It is looked for where profile::KovaIniFolders says, first found wins.
#pragma once

#include <string>
#include <vector>

#include "profile/KovaIni.h"
#include "values/variant.h"

// The NULL against which column values are tested.
extern const values::Variant g_NullVariant;

// The library's string table: 1 "An unexpected error happened in ",
// 2 "An error occurred in"; any other id gives an empty text.
std::string LoadResString(int id);

// Reads the first KOVA.INI of the folders and switches the log as it says.
void ReadConfig(const std::vector<profile::IniFolder>& folders);

// What the library does when it is loaded: reads KOVA.INI from the folders
// of the environment.  Unloading closes the log (g_Log's destructor writes
// the end banner or box).
void KovaAttach();
