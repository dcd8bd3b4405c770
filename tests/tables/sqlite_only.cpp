// A program that uses only SQLite files through libkova.so: it stores and
// reads a notice, and then neither the PostgreSQL engine nor the PostgreSQL
// client may be loaded in it.  Exit status 0 when so, 1 (with the reason on
// standard error) when not.
//
//   sqlite_only FILE    (an empty notice database)
#include <cstdio>
#include <fstream>
#include <string>

#include "Client.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  kovatest::Client c;
  const int32_t id = c.Open(argv[1], false);
  if (id <= 0) return std::fprintf(stderr, "open: %s\n", c.Error().c_str()), 1;
  c.Blank();
  c.Put("notice", 1, {{"ntc_id", kovatest::Value::I(7)}});
  c.Store(id, "notice", false, 1);
  if (c.Query() != 0) return std::fprintf(stderr, "store: %s\n", c.Error().c_str()), 1;
  c.Retrieve(id, "notice");
  if (c.Query() != 0 || c.RawRows() != 1) return std::fprintf(stderr, "retrieve: %s\n", c.Error().c_str()), 1;
  c.Close(id);
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("libpq") != std::string::npos || line.find("libkovapg") != std::string::npos ||
        line.find("soci_postgresql") != std::string::npos)
      return std::fprintf(stderr, "loaded although no PostgreSQL database was opened: %s\n", line.c_str()), 1;
  return 0;
}
