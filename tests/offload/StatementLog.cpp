// A test's window on the statements a program runs against a SQLite file:
// preloaded into the program (LD_PRELOAD), it wraps sqlite3_open_v2 and
// traces every connection the program opens, writing one line per statement
// run to standard error, the parameters bound in place:
//
//   LOG:  statement: SELECT ... WHERE ntc_id = 100001 ...
//
// the form PostgreSQL gives the same statements with log_statement=all and
// client_min_messages=log, so that one reader counts them on both engines.
// Statements run by triggers are left out: they are part of the one above.
#include <dlfcn.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

int TraceStatement(unsigned type, void*, void* statement, void* text) {
  if (type != SQLITE_TRACE_STMT) return 0;
  const char* sql = static_cast<const char*>(text);
  if (sql[0] == '-' && sql[1] == '-') return 0;  // a trigger's statement
  char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
  std::fprintf(stderr, "LOG:  statement: %s\n", expanded ? expanded : sql);
  sqlite3_free(expanded);
  return 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int sqlite3_open_v2(const char* file, sqlite3** db, int flags,
                                                                    const char* vfs) {
  using Open = int (*)(const char*, sqlite3**, int, const char*);
  static const auto open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "sqlite3_open_v2"));
  const int rc = open(file, db, flags, vfs);
  if (rc == SQLITE_OK) sqlite3_trace_v2(*db, SQLITE_TRACE_STMT, TraceStatement, nullptr);
  return rc;
}
