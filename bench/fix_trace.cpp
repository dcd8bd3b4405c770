// The Fix benchmark's recorder: preloaded into MVTFixV7 (LD_PRELOAD), it
// wraps sqlite3_open_v2 and writes every statement that a connection to the
// notice file runs, its parameters bound in place and ended by ";", to the
// file that QM_FIX_TRACE names, so that the sqlite3 shell can replay the
// same work in one transaction: the floor the Fix is measured against.
//
//   QM_FIX_TRACE=statements.sql QM_FIX_TRACE_DB=/abs/notices.db LD_PRELOAD=libfix_trace.so MVTFixV7 auto
//
// The Fix's own transactions are left out (the replay runs inside one);
// its savepoints stay, nested in it.  Statements of other files (the
// reference database) are left out too: what they read reaches the notice
// file as the values bound in its own statements.  Statements run by
// triggers are part of the one above them.
#include <dlfcn.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <strings.h>

namespace {

std::FILE* Out() {
  static std::FILE* out = [] {
    const char* path = std::getenv("QM_FIX_TRACE");
    return path ? std::fopen(path, "w") : nullptr;
  }();
  return out;
}

// Whether `sql` begins, ends or rolls back a whole transaction.
bool IsTransactionControl(const char* sql) {
  while (*sql == ' ' || *sql == '\n' || *sql == '\t') ++sql;
  for (const char* word : {"BEGIN", "COMMIT", "END"})
    if (strncasecmp(sql, word, std::strlen(word)) == 0) return true;
  // "ROLLBACK TO" undoes a savepoint: that one is replayed.
  return strncasecmp(sql, "ROLLBACK", 8) == 0 && strncasecmp(sql + 8, " TO", 3) != 0;
}

int TraceStatement(unsigned type, void*, void* statement, void* text) {
  if (type != SQLITE_TRACE_STMT || Out() == nullptr) return 0;
  const char* sql = static_cast<const char*>(text);
  if (sql[0] == '-' && sql[1] == '-') return 0;  // a trigger's statement
  if (IsTransactionControl(sql)) return 0;
  char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
  std::fprintf(Out(), "%s;\n", expanded ? expanded : sql);
  sqlite3_free(expanded);
  return 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int sqlite3_open_v2(const char* file, sqlite3** db, int flags,
                                                                    const char* vfs) {
  using Open = int (*)(const char*, sqlite3**, int, const char*);
  static const auto open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "sqlite3_open_v2"));
  const int rc = open(file, db, flags, vfs);
  const char* wanted = std::getenv("QM_FIX_TRACE_DB");
  const char* name = rc == SQLITE_OK ? sqlite3_db_filename(*db, "main") : nullptr;
  if (wanted && name && std::strcmp(name, wanted) == 0)
    sqlite3_trace_v2(*db, SQLITE_TRACE_STMT, TraceStatement, nullptr);
  return rc;
}
