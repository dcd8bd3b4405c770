// A window on the statements a program runs against a SQLite file:
// preloaded into the program (LD_PRELOAD), it wraps sqlite3_open_v2 and
// traces every connection the program opens, one statement at a time, the
// parameters bound in place.  Two forms:
//
//   (default)                  one line per statement, to standard error:
//                                LOG:  statement: SELECT ... WHERE ntc_id = 100001 ...
//                              the form PostgreSQL gives the same statements
//                              with log_statement=all and
//                              client_min_messages=log, so that one reader
//                              counts them on both engines (the offload tests);
//   QM_STATEMENT_LOG_FORM=sql  each statement ended by ";", without the
//                              statements that begin, end or roll back a whole
//                              transaction (savepoints stay), so that the
//                              sqlite3 shell can replay the work inside one
//                              (the floor of the Fix benchmark).
//
// QM_STATEMENT_LOG names a file to write to instead of standard error;
// QM_STATEMENT_LOG_DB, a database file: only connections to it are traced.
// Statements run by triggers are left out: they are part of the one above.
#include <dlfcn.h>
#include <sqlite3.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

std::FILE* Out() {
  static std::FILE* out = [] {
    const char* path = std::getenv("QM_STATEMENT_LOG");
    return path ? std::fopen(path, "w") : stderr;
  }();
  return out;
}

bool SqlForm() {
  static const bool sql = [] {
    const char* form = std::getenv("QM_STATEMENT_LOG_FORM");
    return form && std::strcmp(form, "sql") == 0;
  }();
  return sql;
}

// Whether `sql` begins, ends or rolls back a whole transaction.
bool IsTransactionControl(const char* sql) {
  while (*sql == ' ' || *sql == '\n' || *sql == '\t') ++sql;
  for (const char* word : {"BEGIN", "COMMIT", "END"})
    if (strncasecmp(sql, word, std::strlen(word)) == 0) return true;
  // "ROLLBACK TO" undoes a savepoint: that one is kept.
  return strncasecmp(sql, "ROLLBACK", 8) == 0 && strncasecmp(sql + 8, " TO", 3) != 0;
}

int TraceStatement(unsigned type, void*, void* statement, void* text) {
  if (type != SQLITE_TRACE_STMT || Out() == nullptr) return 0;
  const char* sql = static_cast<const char*>(text);
  if (sql[0] == '-' && sql[1] == '-') return 0;  // a trigger's statement
  if (SqlForm() && IsTransactionControl(sql)) return 0;
  char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
  std::fprintf(Out(), SqlForm() ? "%s;\n" : "LOG:  statement: %s\n", expanded ? expanded : sql);
  sqlite3_free(expanded);
  return 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int sqlite3_open_v2(const char* file, sqlite3** db, int flags,
                                                                    const char* vfs) {
  using Open = int (*)(const char*, sqlite3**, int, const char*);
  static const auto open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "sqlite3_open_v2"));
  const int rc = open(file, db, flags, vfs);
  if (rc != SQLITE_OK) return rc;
  const char* wanted = std::getenv("QM_STATEMENT_LOG_DB");
  const char* name = sqlite3_db_filename(*db, "main");
  if (!wanted || (name && std::strcmp(name, wanted) == 0))
    sqlite3_trace_v2(*db, SQLITE_TRACE_STMT, TraceStatement, nullptr);
  return rc;
}
