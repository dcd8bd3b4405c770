// A host program that runs in the locale of its environment, as many do: it
// takes that locale for the C library and for C++ streams alike, then calls
// libkova.so.
//
//   locale_caller DSN VALUE...
//
// It prints the decimal point of its numeric locale first ("point ,").  Each
// VALUE, a number in the C locale's form, becomes one c_pfd row of notice 1:
// freq_min put as that double, pfd as that double (the library makes it a
// single), freq_max as the VALUE's text.  Then it retrieves the notice's rows
// and prints one line per row, "freq_min freq_max pfd|kvGetRowString's
// line", the numbers in the shortest form that reads back as the same value
// (std::to_chars, which no locale changes).  The first failure is printed on
// standard error and ends the program with status 1.
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale>
#include <string>
#include <vector>

#include "Client.h"

using kovatest::Client;
using kovatest::Value;

// The C library keeps the locale path it was given (LOCPATH, for a locale
// built into the test's folder) in a buffer that it never frees; the leak
// checker of the sanitizer build would end the program on it.
extern "C" const char* __lsan_default_suppressions() { return "leak:argz_add_sep\n"; }

namespace {

Client c;

[[noreturn]] void Fail(const std::string& what, int32_t rc) {
  std::fprintf(stderr, "%s failed: %d %s\n", what.c_str(), rc, c.Error().c_str());
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: locale_caller DSN VALUE...\n");
    return 2;
  }
  std::setlocale(LC_ALL, "");
  std::locale::global(std::locale(""));
  std::printf("point %s\n", nl_langinfo(RADIXCHAR));

  const int32_t id = c.Open(argv[1], true);
  if (id <= 0) Fail("open", id);
  const int rows = argc - 2;
  c.Blank();
  int32_t set = 0;
  kvSetNullRow("c_pfd", 1, rows, &set, c.Block());
  for (int i = 0; i < rows; ++i) {
    const char* text = argv[i + 2];
    double v = 0;
    std::from_chars(text, text + std::strlen(text), v);
    const int32_t rc = c.Put("c_pfd", i + 1,
                             {{"ntc_id", Value::I(1)},
                              {"seq_no", Value::N()},
                              {"freq_min", Value::R(v)},
                              {"freq_max", Value::T(text)},
                              {"pfd", Value::R(v)}});
    if (rc != 0) Fail(std::string("putting ") + text, rc);
  }
  c.Store(id, "c_pfd", false, rows);
  if (const int32_t rc = c.Query(); rc != 0) Fail("store", rc);

  c.Blank();
  kvSetNullRow("c_pfd", 1, 1, &set, c.Block());
  if (const int32_t rc = c.Put("c_pfd", 1, {{"ntc_id", Value::I(1)}}); rc != 0) Fail("key", rc);
  c.Retrieve(id, "c_pfd");
  if (const int32_t rc = c.Query(); rc != 0) Fail("retrieval", rc);
  for (int row = 1; row <= c.RawRows(); ++row)
    std::printf("%s %s %s|%s\n", c.Number("c_pfd", row, "freq_min").c_str(), c.Number("c_pfd", row, "freq_max").c_str(),
                c.Number("c_pfd", row, "pfd").c_str(), c.Line("c_pfd", row).c_str());
  c.Close(id);
  return 0;
}
